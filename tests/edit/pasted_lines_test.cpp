// A bracketed paste split into the lines that answer the questions.
#include "edit/pasted_lines.h"

#include <gtest/gtest.h>

#include <string_view>

#include "numbers/number_text.h"

namespace calcola {
namespace {

// Each row pastes text after the line typed so far. A CR, an LF, or the pair a terminal sends for
// a Windows line end counts as one line end, and blank pasted lines are dropped.
TEST(pasted_lines_test, each_line_end_is_one_and_no_blank_line_answers) {
  struct row {
    std::string_view what;
    std::string_view so_far;
    std::string_view pasted;
    std::string_view lines;
  };
  const row rows[] = {
      {"a Windows file's CR LF, as the terminal sends it", "", "5\r\r6\r\r", "5\n6\n"},
      {"CR LF as it came", "", "5\r\n6\r\n", "5\n6\n"},
      {"a CR or an LF alone", "", "5\r6\n7", "5\n6\n7"},
      {"blank lines of a Windows file", "", "5\r\r\r\r \t\r\r6\r\r", "5\n6\n"},
      {"blank lines of a Unix file", "", "\r5\r\r\r6\r", "5\n6\n"},
      {"the line typed before the paste ends with its first line end", "x", "\r\r6", "\n6"},
      {"a blank line typed before takes the first pasted line", "  ", "\r\r6\r\r", "6\n"},
      {"blanks before a value stay", "", "  5\r\r", "  5\n"},
      {"no line end: the text alone", "1+", "2\t+3", "2\t+3"},
  };
  for (const row& r : rows) {
    // is_blank tells pasted_lines whether the typed line is blank. After "x", the first line end
    // closes that line, so "\r\r6" gives "\n6". After "  ", the first pasted line takes its place.
    EXPECT_EQ(pasted_lines(r.pasted, is_blank(r.so_far)), r.lines) << r.what;
  }
}

}  // namespace
}  // namespace calcola

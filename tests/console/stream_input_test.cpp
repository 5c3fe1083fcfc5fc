#include "console/stream_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace calcola {
namespace {

// read_line is false only once nothing at all is left: an empty line and a last line without
// its line break are lines.
TEST(stream_input_test, a_line_is_read_until_nothing_is_left) {
  struct read_case {
    const char* typed;
    bool read;
    const char* line;
  };
  const read_case cases[] = {
      {"2+3\nrest", true, "2+3"}, {"\n", true, ""}, {"2+3", true, "2+3"}, {"", false, ""}};
  for (const read_case& c : cases) {
    std::istringstream in(c.typed);
    std::ostringstream out;
    stream_input input(in, out);
    std::string line = "old";
    EXPECT_EQ(input.read_line("x = ", line_kind::value, line), c.read) << c.typed;
    EXPECT_EQ(line, c.line) << c.typed;
    EXPECT_EQ(out.str(), "x = ") << c.typed;
  }
}

TEST(stream_input_test, the_end_of_input_stays) {
  std::istringstream in("2");
  std::ostringstream out;
  stream_input input(in, out);
  std::string line;
  char answer = '\0';
  EXPECT_TRUE(input.read_line("", line_kind::expression, line));
  EXPECT_FALSE(input.read_answer("? ", answer));
  EXPECT_FALSE(input.read_line("> ", line_kind::expression, line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(out.str(), "? > ");
}

}  // namespace
}  // namespace calcola

// The key reader's pure part: a cursor position report found among typed keys.
#ifdef CALCOLA_HAVE_LIBEDIT
#include "edit/reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace calcola {
namespace {

TEST(reader_test, a_cursor_report_is_found_among_the_keys) {
  struct row {
    std::string_view bytes;
    std::optional<cursor_report> report;
  };
  const row rows[] = {
      {"\033[1;1R", cursor_report{0, 6, 0}},
      {"\033[12;80R", cursor_report{0, 8, 11}},
      // Keys typed before it stay where they are.
      {"ab\033[3;5R", cursor_report{2, 6, 2}},
      {"\033[A\033[7;1Rx", cursor_report{3, 6, 6}},
      // Not yet whole, or no report: a key's sequence, no row, row 0, a row too long.
      {"\033[12;8", std::nullopt},
      {"\033[1;5D", std::nullopt},
      {"\033[;5R", std::nullopt},
      {"\033[0;5R", std::nullopt},
      {"\033[12R", std::nullopt},
      {"\033[12345;1R", std::nullopt},
      {"12;5R", std::nullopt},
  };
  for (const row& r : rows) {
    const std::optional<cursor_report> found = find_cursor_report(r.bytes);
    ASSERT_EQ(found.has_value(), r.report.has_value()) << r.bytes.substr(1);
    if (!found) continue;
    EXPECT_EQ(found->offset, r.report->offset) << r.bytes.substr(1);
    EXPECT_EQ(found->length, r.report->length) << r.bytes.substr(1);
    EXPECT_EQ(found->row, r.report->row) << r.bytes.substr(1);
  }
}

}  // namespace
}  // namespace calcola
#endif

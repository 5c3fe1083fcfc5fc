// Windows text mode, tested here on any system: the Windows program runs this very code.
#include "platform/text_mode.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace calcola {
namespace {

// Feeds `reads` one after another as the Windows input does: a carried '\r' goes in front of
// the next read, and the last read is followed by the end of input.
std::string folded_input(const std::vector<std::string>& reads) {
  std::string seen;
  bool carried = false;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    std::string block = (carried ? "\r" : "") + reads[i];
    const text_mode::folded f = text_mode::fold_line_breaks(block, i + 1 < reads.size());
    seen.append(block, 0, f.ready);
    carried = f.carried;
    if (carried) {
      EXPECT_EQ(block[f.ready], '\r');
    }
  }
  EXPECT_FALSE(carried);
  return seen;
}

TEST(text_mode_test, a_carriage_return_before_a_line_break_goes_even_across_reads) {
  struct row {
    std::vector<std::string> reads;
    std::string_view seen;
  };
  const row rows[] = {
      {{"2+3\r\n"}, "2+3\n"},
      {{"a\r\nb\r\n\r\n"}, "a\nb\n\n"},
      {{"a\r", "\nb"}, "a\nb"},
      {{"a\r", "b"}, "a\rb"},        // a '\r' alone stays
      {{"a\r"}, "a\r"},              // also at the end of input
      {{"\r", "\r", "\n"}, "\r\n"},  // the first '\r' is alone, the second ends the line
      {{"a\r\r\n"}, "a\r\n"},
      {{"\n\r\n\n"}, "\n\n\n"},
      {{"x\n", ""}, "x\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.reads));
    EXPECT_EQ(folded_input(r.reads), r.seen);
  }
}

TEST(text_mode_test, every_line_break_is_written_as_cr_lf_whatever_the_staging_room) {
  const std::string_view text = "TEST\nper\n\nil risultato e' : 5\n";
  const std::string want = "TEST\r\nper\r\n\r\nil risultato e' : 5\r\n";
  for (const std::size_t room : {2u, 3u, 5u, 64u}) {
    SCOPED_TRACE(room);
    std::vector<char> staging(room);
    std::string written;
    std::string_view left = text;
    while (!left.empty()) {
      const text_mode::expanded e = text_mode::expand_line_breaks(left, staging);
      ASSERT_GT(e.taken, 0u);
      written.append(staging.data(), e.written);
      left.remove_prefix(e.taken);
    }
    EXPECT_EQ(written, want);
  }
}

TEST(text_mode_test, console_input_ends_at_control_z) {
  EXPECT_EQ(text_mode::console_input_end("\x1a\r\n"), 0u);
  EXPECT_EQ(text_mode::console_input_end("2+3\x1a\r\n"), 3u);
  EXPECT_EQ(text_mode::console_input_end("2+3\r\n"), 5u);
}

}  // namespace
}  // namespace calcola

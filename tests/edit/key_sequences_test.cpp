// The key sequences that the line editor reads whole before readline sees them.
#include "edit/key_sequences.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace calcola {
namespace {

TEST(key_sequences_test, a_sequence_is_read_to_its_final_byte) {
  struct row {
    std::string_view bytes;
    sequence_state state;
    std::size_t length;
  };
  const row rows[] = {
      // xterm's arrows and modified keys, modifyOtherKeys and the CSI u form, bracketed paste.
      {"\x1b[A", sequence_state::complete, 3},
      {"\x1b[1;5Dx", sequence_state::complete, 6},
      {"\x1b[27;5;13~", sequence_state::complete, 10},
      {"\x1b[99;5u", sequence_state::complete, 7},
      {"\x1b[35~12", sequence_state::complete, 5},
      {"\x1b[200~a", sequence_state::complete, 6},
      // SS3, with a parameter as some terminals send F1 with a modifier; rxvt's Ctrl-Up.
      {"\x1bOP", sequence_state::complete, 3},
      {"\x1bO2P", sequence_state::complete, 4},
      {"\x1bOa", sequence_state::complete, 3},
      // The Linux console's F1, rxvt's Shift, Ctrl and Ctrl-Shift forms.
      {"\x1b[[A", sequence_state::complete, 4},
      {"\x1b[34$", sequence_state::complete, 5},
      {"\x1b[34^", sequence_state::complete, 5},
      {"\x1b[34@", sequence_state::complete, 5},
      // After an ESC: Alt with the key.
      {"\x1b\x1b[D", sequence_state::complete, 4},
      {"\x1b\x1bOP", sequence_state::complete, 4},
      // Not yet whole.
      {"\x1b", sequence_state::incomplete, 0},
      {"\x1b[", sequence_state::incomplete, 0},
      {"\x1b[1;5", sequence_state::incomplete, 0},
      {"\x1b[[", sequence_state::incomplete, 0},
      {"\x1b\x1b", sequence_state::incomplete, 0},
      {"\x1b\x1bO", sequence_state::incomplete, 0},
      // No key's sequence: Alt-b, a plain byte, a control character inside.
      {"\x1b"
       "b",
       sequence_state::none, 0},
      {"a\x1b[A", sequence_state::none, 0},
      {"\x1b[1\x03", sequence_state::none, 0},
      {"\x1b\x1b"
       "b",
       sequence_state::none, 0},
  };
  for (const row& r : rows) {
    const sequence_scan scan = scan_key_sequence(r.bytes);
    EXPECT_EQ(scan.state, r.state) << r.bytes.substr(1);
    EXPECT_EQ(scan.length, r.length) << r.bytes.substr(1);
  }
}

TEST(key_sequences_test, alt_is_added_in_xterm_form) {
  struct row {
    std::string_view key;
    std::string_view with_alt;
  };
  const row rows[] = {
      {"\x1b[D", "\x1b[1;3D"},
      {"\x1bOD", "\x1b[1;3D"},
      {"\x1b[1;5D", "\x1b[1;7D"},
      {"\x1b[1;3C", "\x1b[1;3C"},
      {"\x1b[H", "\x1b[1;3H"},
      {"\x1b[3~", "\x1b[3;3~"},
      {"\x1b[5;2~", "\x1b[5;4~"},
      {"\x1bOP", "\x1b[1;3P"},
      // An empty parameter is 1, as for xterm.
      {"\x1b[;5D", "\x1b[1;7D"},
      // No such form: rxvt's keys, the Linux console's F1, an unknown final, a bad modifier.
      {"\x1bOd", ""},
      {"\x1b[34$", ""},
      {"\x1b[[A", ""},
      {"\x1b[99;5u", ""},
      {"\x1b[3;99~", ""},
      {"\x1b[1;0D", ""},
      {"\x1b[1;5;2D", ""},
  };
  for (const row& r : rows) EXPECT_EQ(with_alt(r.key), r.with_alt) << r.key.substr(1);
}

TEST(key_sequences_test, a_cursor_report_is_found_among_the_keys) {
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

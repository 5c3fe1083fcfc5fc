// The line editor's keys without a terminal: which key each sequence is, and what the table
// binds it to.
#include "edit/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace calcola {
namespace {

using enum editor_command;

TEST(key_table_test, each_sequence_is_the_key_a_person_pressed) {
  struct row {
    std::string_view bytes;
    std::string_view key;  // empty: no key's
    bool escape_before;
  };
  const row rows[] = {
      // Arrows and their modifiers: xterm, the form without "1;", SS3, rxvt's.
      {"\033[A", "Up", false},
      {"\033OD", "Left", false},
      {"\033[1;2A", "Shift-Up", false},
      {"\033[1;3D", "Alt-Left", false},
      {"\033[1;3C", "Alt-Right", false},
      {"\033[1;5D", "Ctrl-Left", false},
      {"\033[1;7D", "Ctrl-Alt-Left", false},
      {"\033[1;16B", "Ctrl-Alt-Shift-Meta-Down", false},
      {"\033[5D", "Ctrl-Left", false},
      {"\033[2C", "Shift-Right", false},
      {"\033O5C", "Ctrl-Right", false},
      {"\033O2A", "Shift-Up", false},
      {"\033O8S", "Ctrl-Alt-Shift-F4", false},
      {"\033Od", "Ctrl-Left", false},
      {"\033Oa", "Ctrl-Up", false},
      {"\033[a", "Shift-Up", false},
      {"\033[d", "Shift-Left", false},
      {"\033[H", "Home", false},
      {"\033OF", "End", false},
      {"\033[E", "Begin", false},
      {"\033OP", "F1", false},
      {"\033[S", "F4", false},
      {"\033[Z", "Shift-Tab", false},
      // The numbered keys, both ends of their range, and rxvt's modifiers.
      {"\033[1~", "Home", false},
      {"\033[3~", "Delete", false},
      {"\033[8~", "End", false},
      {"\033[11~", "F1", false},
      {"\033[34~", "F20", false},
      {"\033[3;2~", "Shift-Delete", false},
      {"\033[3;3~", "Alt-Delete", false},
      {"\033[34;16~", "Ctrl-Alt-Shift-Meta-F20", false},
      {"\033[7^", "Ctrl-Home", false},
      {"\033[8$", "Shift-End", false},
      {"\033[2@", "Ctrl-Shift-Insert", false},
      // The Linux console's F1 to F5.
      {"\033[[A", "F1", false},
      {"\033[[E", "F5", false},
      // Alt as an ESC before the sequence, once, beside the other modifiers.
      {"\033\033[D", "Alt-Left", true},
      {"\033\033OH", "Alt-Home", true},
      {"\033\033[1;5D", "Ctrl-Alt-Left", true},
      {"\033\033[1;3D", "Alt-Left", true},
      {"\033\033[3~", "Alt-Delete", true},
      // No key's: the gaps in the numbers, the modifiers out of range, other parameters, a
      // second ESC, a bracketed paste's marks, and what is no sequence at all.
      {"\033[9~", "", false},
      {"\033[35~", "", false},
      {"\033[1;1A", "", false},
      {"\033[1;17A", "", false},
      {"\033O9A", "", false},
      {"\033[2;5A", "", false},
      {"\033[3;5^", "", false},
      {"\033[200~", "", false},
      {"\033\033\033[D", "", false},
      {"\033[", "", false},
      {"\033[[F", "", false},
      {"abc", "", false},
  };
  for (const row& r : rows) {
    const std::optional<pressed_key> key = key_of_sequence(r.bytes);
    if (r.key.empty()) {
      EXPECT_FALSE(key.has_value()) << r.bytes.substr(1) << " is " << key->name;
      continue;
    }
    ASSERT_TRUE(key.has_value()) << r.bytes.substr(1);
    EXPECT_EQ(key->name, r.key) << r.bytes.substr(1);
    EXPECT_EQ(key->escape_before, r.escape_before) << r.bytes.substr(1);
  }
}

TEST(key_table_test, every_sequence_bound_is_a_key_but_the_numbers_that_are_none) {
  const std::set<std::string_view> gaps = {"9", "10", "16", "22", "27", "30"};
  std::set<std::string> seen;
  for (const std::string& bytes : terminal_sequences()) {
    EXPECT_TRUE(seen.insert(bytes).second) << "twice: " << bytes.substr(1);
    if (key_of_sequence(bytes)) continue;
    // "ESC [ number final" or its Alt form, with a number that no key has.
    const std::string_view body = std::string_view(bytes).substr(bytes.find('[') + 1);
    const std::string_view number = body.substr(0, body.find_first_not_of("0123456789"));
    EXPECT_TRUE(gaps.contains(number)) << "no key: " << bytes.substr(1);
  }
}

TEST(key_table_test, the_table_binds_each_key_in_each_mode) {
  struct row {
    std::string_view key;
    bool escape_before;
    key_mode mode;
    std::optional<editor_command> command;
  };
  const row rows[] = {
      {"Left", false, key_mode::emacs, character_back},
      {"Right", false, key_mode::vi_insert, vi_character_forward},
      {"Up", false, key_mode::vi_insert, vi_history_back},
      {"Alt-Left", false, key_mode::emacs, word_back},
      {"Alt-Right", true, key_mode::vi_insert, word_forward},
      {"Ctrl-Left", false, key_mode::vi_insert, word_back},
      // A key sent after an ESC does what it does alone; xterm's own Alt form does nothing.
      {"Alt-Home", true, key_mode::emacs, line_start},
      {"Alt-Delete", true, key_mode::vi_insert, vi_delete_forward},
      {"Alt-Home", false, key_mode::emacs, std::nullopt},
      {"Ctrl-Alt-Left", false, key_mode::emacs, std::nullopt},
      {"Shift-Left", false, key_mode::emacs, std::nullopt},
      {"F5", false, key_mode::emacs, std::nullopt},
      {"Tab", false, key_mode::vi_insert, complete},
      {"Ctrl-R", false, key_mode::emacs, search_history},
      {"Ctrl-L", false, key_mode::emacs, clear_screen},
      {"Alt-x", false, key_mode::emacs, nothing},
      {"Alt-7", false, key_mode::emacs, digit},
  };
  for (const row& r : rows) {
    EXPECT_EQ(command_for({std::string(r.key), r.escape_before}, r.mode), r.command) << r.key;
  }
}

// A name in the table that no sequence gives and that is no plain key would bind nothing.
TEST(key_table_test, every_key_of_the_table_is_one_a_terminal_sends) {
  std::set<std::string> sent;
  for (const std::string& bytes : terminal_sequences()) {
    if (const auto key = key_of_sequence(bytes)) sent.insert(key->name);
  }
  std::set<std::string_view> keys;
  for (const key_binding& binding : key_bindings()) {
    EXPECT_TRUE(keys.insert(binding.key).second) << "twice: " << binding.key;
    EXPECT_TRUE(sent.contains(std::string(binding.key)) || !plain_key_bytes(binding.key).empty())
        << binding.key;
  }
}

TEST(key_table_test, a_plain_key_is_its_bytes) {
  struct row {
    std::string_view key;
    std::string_view bytes;
  };
  const row rows[] = {
      {"Tab", "\t"},
      {"Ctrl-U", "\x15"},
      {"Ctrl-R", "\x12"},
      {"Alt-b", "\033b"},
      {"Alt-X", "\033X"},
      {"Alt-0",
       "\033"
       "0"},
      {"Ctrl-Alt-L", "\033\x0c"},
      {"Left", ""},
      {"Alt-Left", ""},
  };
  for (const row& r : rows) EXPECT_EQ(plain_key_bytes(r.key), r.bytes) << r.key;
}

TEST(key_table_test, each_command_has_a_name_of_its_own) {
  std::set<std::string_view> names;
  for (const key_binding& binding : key_bindings()) {
    for (const editor_command command : {binding.emacs, binding.vi_insert}) {
      names.insert(command_name(command));
    }
  }
  for (int command = static_cast<int>(nothing); command <= static_cast<int>(digit); ++command) {
    names.insert(command_name(static_cast<editor_command>(command)));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(digit) + 1);
}

}  // namespace
}  // namespace calcola

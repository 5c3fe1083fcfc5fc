#include "edit/key_table.h"

#include <array>
#include <charconv>
#include <utility>

namespace calcola {

namespace {

using enum editor_command;

struct command_row {
  editor_command command;
  std::string_view name;
};

constexpr auto command_names = std::to_array<command_row>({
    {nothing, "calcola-ignore"},
    {history_back, "ed-prev-history"},
    {history_forward, "ed-next-history"},
    {vi_history_back, "calcola-vi-prev-history"},
    {vi_history_forward, "calcola-vi-next-history"},
    {character_back, "ed-prev-char"},
    {character_forward, "ed-next-char"},
    {vi_character_forward, "calcola-next-char"},
    {line_start, "ed-move-to-beg"},
    {vi_line_start, "calcola-line-start"},
    {line_end, "ed-move-to-end"},
    {vi_line_end, "calcola-line-end"},
    {delete_forward, "ed-delete-next-char"},
    {vi_delete_forward, "calcola-delete-next"},
    {word_back, "calcola-prev-word"},
    {word_forward, "calcola-next-word"},
    {kill_to_line_start, "vi-kill-line-prev"},
    {complete, "calcola-complete"},
    {search_history, "calcola-search-history"},
    {clear_screen, "calcola-clear-screen"},
    {digit, "ed-digit"},
});

// vi's command mode keeps libedit's keys; in its insert mode libedit's commands for Right, Home,
// End and Delete keep to the command mode's ways (Right and End stop on the last character,
// Delete at the end deletes the one before, Home skips blanks) and Up and Down leave the cursor
// at the start of the line: calcola's own do what emacs mode does.
constexpr auto bindings = std::to_array<key_binding>({
    {"Up", history_back, vi_history_back},
    {"Down", history_forward, vi_history_forward},
    {"Left", character_back, character_back},
    {"Right", character_forward, vi_character_forward},
    {"Home", line_start, vi_line_start},
    {"End", line_end, vi_line_end},
    {"Delete", delete_forward, vi_delete_forward},
    // By word, as in readline; a word is a run of letters and digits.
    {"Ctrl-Left", word_back, word_back},
    {"Ctrl-Right", word_forward, word_forward},
    {"Alt-Left", word_back, word_back},
    {"Alt-Right", word_forward, word_forward},
    {"Alt-b", word_back, word_back},
    {"Alt-B", word_back, word_back},
    {"Alt-f", word_forward, word_forward},
    {"Alt-F", word_forward, word_forward},
    // As in readline: from the cursor back to the start of the line, not the whole line.
    {"Ctrl-U", kill_to_line_start, kill_to_line_start},
    {"Tab", complete, complete},
    // Only the expression prompt has a history to search.
    {"Ctrl-R", search_history, search_history},
    // The screen cleared, and the whole question drawn again with the line.
    {"Ctrl-L", clear_screen, clear_screen},
    {"Ctrl-Alt-L", clear_screen, clear_screen},
    // libedit's command line (":"), where a word can throw the line away or change the mode.
    {"Alt-x", nothing, nothing},
    {"Alt-X", nothing, nothing},
    // libedit starts a repeat count that nothing shows: the digit is typed instead.
    {"Alt-0", digit, digit},
    {"Alt-1", digit, digit},
    {"Alt-2", digit, digit},
    {"Alt-3", digit, digit},
    {"Alt-4", digit, digit},
    {"Alt-5", digit, digit},
    {"Alt-6", digit, digit},
    {"Alt-7", digit, digit},
    {"Alt-8", digit, digit},
    {"Alt-9", digit, digit},
});

constexpr char escape = '\033';
const std::string csi = "\033[";
const std::string ss3 = "\033O";

// xterm's modifier parameter: 1 and the sum of these.
constexpr int shift = 1;
constexpr int alt = 2;
constexpr int ctrl = 4;
constexpr int meta = 8;
constexpr int last_modifier = 16;
// SS3 forms carry the modifiers of Shift, Alt and Ctrl only.
constexpr int last_ss3_modifier = 8;
constexpr int last_key_number = 34;

std::string with_modifiers(int modifiers, std::string_view name) {
  std::string key;
  if ((modifiers & ctrl) != 0) key += "Ctrl-";
  if ((modifiers & alt) != 0) key += "Alt-";
  if ((modifiers & shift) != 0) key += "Shift-";
  if ((modifiers & meta) != 0) key += "Meta-";
  return key.append(name);
}

// The keys that end in a letter, in CSI and SS3 forms alike.
std::string_view lettered_key(char final) {
  switch (final) {
    case 'A':
      return "Up";
    case 'B':
      return "Down";
    case 'C':
      return "Right";
    case 'D':
      return "Left";
    case 'E':
      return "Begin";
    case 'F':
      return "End";
    case 'H':
      return "Home";
    case 'P':
      return "F1";
    case 'Q':
      return "F2";
    case 'R':
      return "F3";
    case 'S':
      return "F4";
    default:
      return {};
  }
}

// rxvt's arrows with a lower-case letter: Shift after CSI, Ctrl after SS3.
std::string_view rxvt_arrow(char final) {
  constexpr std::string_view arrows = "abcd";
  const std::size_t at = arrows.find(final);
  return at == std::string_view::npos ? std::string_view{}
                                      : lettered_key(static_cast<char>('A' + at));
}

// The keys of "CSI number ~" (VT220, xterm, rxvt, the Linux console): the gaps are no key's.
std::string_view numbered_key(int number) {
  constexpr auto names = std::to_array<std::string_view>({
      "",   "Home", "Insert", "Delete", "End", "PageUp", "PageDown", "Home", "End",
      "",   "",     "F1",     "F2",     "F3",  "F4",     "F5",       "",     "F6",
      "F7", "F8",   "F9",     "F10",    "",    "F11",    "F12",      "F13",  "F14",
      "",   "F15",  "F16",    "",       "F17", "F18",    "F19",      "F20",
  });
  if (number < 0 || std::cmp_greater_equal(number, names.size())) return {};
  return names.at(static_cast<std::size_t>(number));
}

// A parameter of one or two digits; nothing for anything else.
std::optional<int> parameter(std::string_view digits) {
  int value = 0;
  constexpr std::size_t longest = 2;
  if (digits.empty() || digits.size() > longest) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The modifier parameter as bits: nothing outside 2 to 16.
std::optional<int> modifier_bits(std::string_view digits, int last) {
  const std::optional<int> value = parameter(digits);
  if (!value || *value < 2 || *value > last) return std::nullopt;
  return *value - 1;
}

std::optional<std::string> key_named(std::string_view name, std::optional<int> modifiers) {
  if (name.empty() || !modifiers) return std::nullopt;
  return with_modifiers(*modifiers, name);
}

// What follows CSI: "A", "1;5A", "5A", "3~", "3;5~", rxvt's "3^", "a", the console's "[A".
std::optional<std::string> csi_key(std::string_view body) {
  if (body.size() == 2 && body[0] == '[') {
    constexpr std::string_view console_keys = "ABCDE";
    const std::size_t at = console_keys.find(body[1]);
    if (at == std::string_view::npos) return std::nullopt;
    std::string key = "F";
    key += static_cast<char>('1' + at);
    return key;
  }
  if (body == "Z") return "Shift-Tab";
  if (body.size() == 1 && !rxvt_arrow(body[0]).empty()) {
    return with_modifiers(shift, rxvt_arrow(body[0]));
  }
  const char final = body.back();
  const std::string_view parameters = body.substr(0, body.size() - 1);
  const std::size_t semicolon = parameters.find(';');
  const std::string_view first = parameters.substr(0, semicolon);
  const std::string_view second =
      semicolon == std::string_view::npos ? std::string_view{} : parameters.substr(semicolon + 1);
  if (!lettered_key(final).empty()) {
    if (parameters.empty()) return std::string(lettered_key(final));
    if (semicolon == std::string_view::npos) {
      return key_named(lettered_key(final), modifier_bits(first, last_modifier));
    }
    if (first != "1") return std::nullopt;
    return key_named(lettered_key(final), modifier_bits(second, last_modifier));
  }
  const std::optional<int> number = parameter(first);
  if (!number) return std::nullopt;
  const std::string_view name = numbered_key(*number);
  if (final == '~') {
    if (semicolon == std::string_view::npos) return key_named(name, 0);
    return key_named(name, modifier_bits(second, last_modifier));
  }
  if (semicolon != std::string_view::npos) return std::nullopt;
  if (final == '^') return key_named(name, ctrl);
  if (final == '$') return key_named(name, shift);
  if (final == '@') return key_named(name, ctrl | shift);
  return std::nullopt;
}

// What follows SS3: "A", "5A", rxvt's "a".
std::optional<std::string> ss3_key(std::string_view body) {
  const char final = body.back();
  if (body.size() == 1 && !rxvt_arrow(final).empty()) {
    return with_modifiers(ctrl, rxvt_arrow(final));
  }
  if (body.size() == 1) return key_named(lettered_key(final), 0);
  return key_named(lettered_key(final),
                   modifier_bits(body.substr(0, body.size() - 1), last_ss3_modifier));
}

// "Alt-" in a key's name: the modifiers come in a fixed order, so its place is known.
std::string without_alt(std::string_view name) {
  std::string key(name);
  if (const std::size_t at = key.find("Alt-"); at != std::string::npos) key.erase(at, 4);
  return key;
}

editor_command in_mode(const key_binding& row, key_mode mode) {
  return mode == key_mode::emacs ? row.emacs : row.vi_insert;
}

std::optional<editor_command> bound(std::string_view key, key_mode mode) {
  for (const key_binding& row : bindings) {
    if (row.key == key) return in_mode(row, mode);
  }
  return std::nullopt;
}

}  // namespace

std::string_view command_name(editor_command command) {
  for (const command_row& row : command_names) {
    if (row.command == command) return row.name;
  }
  return command_names.front().name;
}

std::optional<pressed_key> key_of_sequence(std::string_view bytes) {
  // One ESC before a key's sequence is Alt; a second one makes no key.
  const bool escape_before = bytes.starts_with("\033\033");
  if (escape_before) bytes.remove_prefix(1);
  constexpr std::size_t shortest = 3;
  if (bytes.size() < shortest || bytes[0] != escape) return std::nullopt;
  const std::string_view body = bytes.substr(2);
  std::optional<std::string> name;
  if (bytes[1] == '[') name = csi_key(body);
  if (bytes[1] == 'O') name = ss3_key(body);
  if (!name) return std::nullopt;
  // Alt from the ESC, whatever modifiers the sequence carries, in its place after Ctrl.
  if (!escape_before || name->find("Alt-") != std::string::npos) {
    return pressed_key{*name, escape_before};
  }
  constexpr std::string_view ctrl_name = "Ctrl-";
  const std::size_t after_ctrl = name->starts_with(ctrl_name) ? ctrl_name.size() : 0;
  std::string with_alt = name->substr(0, after_ctrl);
  with_alt.append("Alt-").append(name->substr(after_ctrl));
  return pressed_key{with_alt, true};
}

std::vector<std::string> terminal_sequences() {
  std::vector<std::string> keys;
  for (int number = 1; number <= last_key_number; ++number) {
    const std::string code = csi + std::to_string(number);
    for (const char* final : {"~", "^", "$", "@"}) keys.push_back(code + final);
    for (int modifier = 2; modifier <= last_modifier; ++modifier) {
      keys.push_back(code + ';' + std::to_string(modifier) + '~');
    }
  }
  for (const char final : std::string_view("ABCDEFHPQRS")) {
    keys.push_back(csi + final);
    keys.push_back(ss3 + final);
    for (int modifier = 2; modifier <= last_modifier; ++modifier) {
      keys.push_back(csi + "1;" + std::to_string(modifier) + final);
      // The older form without the "1;", which PuTTY and old xterms send.
      keys.push_back(csi + std::to_string(modifier) + final);
    }
    for (int modifier = 2; modifier <= last_ss3_modifier; ++modifier) {
      keys.push_back(ss3 + std::to_string(modifier) + final);
    }
  }
  for (const char* key : {"Z", "a", "b", "c", "d", "[A", "[B", "[C", "[D", "[E"}) {
    keys.push_back(csi + key);
  }
  for (const char* key : {"a", "b", "c", "d"}) keys.push_back(ss3 + key);
  const std::size_t alone = keys.size();
  for (std::size_t i = 0; i < alone; ++i) {
    std::string with_escape(1, escape);
    keys.push_back(with_escape.append(keys[i]));
  }
  return keys;
}

std::span<const key_binding> key_bindings() { return bindings; }

std::optional<editor_command> command_for(const pressed_key& key, key_mode mode) {
  if (const auto command = bound(key.name, mode)) return command;
  if (key.escape_before) return bound(without_alt(key.name), mode);
  return std::nullopt;
}

std::string plain_key_bytes(std::string_view key) {
  if (key == "Tab") return "\t";
  std::string bytes;
  constexpr std::string_view ctrl_name = "Ctrl-";
  constexpr std::string_view alt_name = "Alt-";
  const bool with_ctrl = key.starts_with(ctrl_name);
  if (with_ctrl) key.remove_prefix(ctrl_name.size());
  if (key.starts_with(alt_name)) {
    bytes += escape;
    key.remove_prefix(alt_name.size());
  }
  if (key.size() != 1) return {};
  constexpr char control_bits = 0x1f;
  bytes += with_ctrl ? static_cast<char>(key[0] & control_bits) : key[0];
  return bytes;
}

}  // namespace calcola

#include "edit/keys.h"

#include <histedit.h>

#include <array>
#include <cstring>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

#include "edit/key_table.h"

namespace calcola {

namespace {

// The other C1 controls of calcola's own. Up and Down in vi mode: libedit's history commands put
// the cursor at the start of the line they bring, as vi's command mode wants; in insert mode it
// goes to the end, as in emacs mode: the keys push a step back or forward and then the cursor's.
constexpr wchar_t history_back_code = L'\x91';
constexpr wchar_t history_forward_code = L'\x92';
constexpr wchar_t history_cursor_code = L'\x93';
constexpr wchar_t search_code = L'\x95';
// The command of a pasted Tab, which no key runs.
constexpr std::string_view insert_tab_command = "calcola-insert-tab";

// A word, for the word-wise moves, is a run of letters and digits: "12+345" has two.
bool in_word(wchar_t c) { return std::iswalnum(static_cast<wint_t>(c)) != 0; }

unsigned char previous_word(editline_handle* editor, int /*key*/) {
  const LineInfoW* line = el_wline(editor);
  const wchar_t* to = line->cursor;
  while (to != line->buffer && !in_word(to[-1])) --to;
  while (to != line->buffer && in_word(to[-1])) --to;
  el_cursor(editor, -static_cast<int>(line->cursor - to));
  return CC_CURSOR;
}

unsigned char next_word(editline_handle* editor, int /*key*/) {
  const LineInfoW* line = el_wline(editor);
  const wchar_t* to = line->cursor;
  while (to != line->lastchar && !in_word(*to)) ++to;
  while (to != line->lastchar && in_word(*to)) ++to;
  el_cursor(editor, static_cast<int>(to - line->cursor));
  return CC_CURSOR;
}

unsigned char ignore_key(editline_handle* /*editor*/, int /*key*/) { return CC_NORM; }

unsigned char line_start(editline_handle* editor, int /*key*/) {
  const LineInfoW* line = el_wline(editor);
  el_cursor(editor, -static_cast<int>(line->cursor - line->buffer));
  return CC_CURSOR;
}

unsigned char line_end(editline_handle* editor, int /*key*/) {
  const LineInfoW* line = el_wline(editor);
  el_cursor(editor, static_cast<int>(line->lastchar - line->cursor));
  return CC_CURSOR;
}

unsigned char next_character(editline_handle* editor, int /*key*/) {
  if (el_wline(editor)->cursor == el_wline(editor)->lastchar) return CC_ERROR;
  el_cursor(editor, 1);
  return CC_CURSOR;
}

unsigned char delete_next_character(editline_handle* editor, int /*key*/) {
  if (el_wline(editor)->cursor == el_wline(editor)->lastchar) return CC_ERROR;
  el_cursor(editor, 1);
  el_wdeletestr(editor, 1);
  return CC_REFRESH;
}

unsigned char vi_history_back(editline_handle* editor, int /*key*/) {
  const std::array<wchar_t, 3> codes = {history_back_code, history_cursor_code, L'\0'};
  el_wpush(editor, codes.data());
  return CC_NORM;
}

unsigned char vi_history_forward(editline_handle* editor, int /*key*/) {
  const std::array<wchar_t, 3> codes = {history_forward_code, history_cursor_code, L'\0'};
  el_wpush(editor, codes.data());
  return CC_NORM;
}

unsigned char insert_tab(editline_handle* editor, int /*key*/) {
  el_winsertstr(editor, L"\t");
  return CC_REFRESH;
}

// libedit's notation for a character below 256, its code in octal after a backslash. (Its
// "\\U+XXXX" swallows the character after it.)
std::string octal_key(wchar_t character) {
  constexpr unsigned int digit_bits = 3;
  constexpr unsigned int digit_mask = 07;
  constexpr std::size_t digits = 3;
  std::string key;
  for (unsigned int code = static_cast<unsigned char>(character); key.size() < digits;
       code >>= digit_bits) {
    key.insert(key.begin(), static_cast<char>('0' + (code & digit_mask)));
  }
  return "\\" + key;
}

// The bytes as libedit's "bind" reads them: "^" and "\" start its notations.
std::string in_bind_notation(std::string_view bytes) {
  std::string keys;
  for (const char c : bytes) {
    if (c == '^' || c == '\\') keys += '\\';
    keys += c;
  }
  return keys;
}

enum class keymap { current, vi_command };

// libedit's "bind", with "-a" for vi's command mode (otherwise emacs's keymap or vi's insert
// mode).
void run_bind(editline_handle* editor, keymap map, const std::string& keys,
              std::string_view command) {
  const std::string name(command);
  std::vector<const char*> words = {"bind"};
  if (map == keymap::vi_command) words.push_back("-a");
  words.push_back(keys.c_str());
  words.push_back(name.c_str());
  words.push_back(nullptr);
  el_parse(editor, static_cast<int>(words.size() - 1), words.data());
}

void bind_sequences(editline_handle* editor, key_mode mode, bool vi) {
  for (const std::string& bytes : terminal_sequences()) {
    const std::optional<pressed_key> key = key_of_sequence(bytes);
    const editor_command command =
        key ? command_for(*key, mode).value_or(editor_command::nothing) : editor_command::nothing;
    const std::string keys = in_bind_notation(bytes);
    run_bind(editor, keymap::current, keys, command_name(command));
    if (vi) run_bind(editor, keymap::vi_command, keys, command_name(command));
  }
}

void bind_plain_keys(editline_handle* editor, key_mode mode) {
  for (const key_binding& row : key_bindings()) {
    const std::string bytes = plain_key_bytes(row.key);
    if (bytes.empty()) continue;
    const editor_command command = mode == key_mode::emacs ? row.emacs : row.vi_insert;
    run_bind(editor, keymap::current, in_bind_notation(bytes), command_name(command));
  }
}

// calcola's own codes, in the current keymap and in vi's command mode.
struct code_binding {
  wchar_t code;
  std::string_view current;
  std::string_view vi_command;
};

constexpr auto own_codes = std::to_array<code_binding>({
    // An Escape alone stays in command mode.
    {lone_escape, "vi-command-mode", "calcola-ignore"},
    {history_back_code, "ed-prev-history", "ed-prev-history"},
    {history_forward_code, "ed-next-history", "ed-next-history"},
    {history_cursor_code, "calcola-line-end", "calcola-ignore"},
    {pasted_tab, insert_tab_command, insert_tab_command},
    {search_code, "em-inc-search-prev", "em-inc-search-prev"},
});

const code_binding* own_code(wchar_t code) {
  for (const code_binding& own : own_codes) {
    if (own.code == code) return &own;
  }
  return nullptr;
}

// U+0080 to U+009F: bytes of their own in an 8-bit character set (Windows-1252's euro sign,
// for one), where libedit's keymaps hold the commands of Meta keys from the days of 8-bit
// terminals. Typed, they are text like the rest; but calcola's own codes stay its own.
void bind_c1_controls(editline_handle* editor, bool vi) {
  constexpr wchar_t first_c1 = 0x80;
  constexpr wchar_t last_c1 = 0x9f;
  for (wchar_t key = first_c1; key <= last_c1; ++key) {
    const code_binding* own = own_code(key);
    run_bind(editor, keymap::current, octal_key(key), own != nullptr ? own->current : "ed-insert");
    if (vi && own != nullptr) run_bind(editor, keymap::vi_command, octal_key(key), own->vi_command);
  }
}

}  // namespace

void add_key_functions(editline_handle* editor, const owner_functions& functions) {
  struct function {
    editor_command command;
    const wchar_t* help;
    key_function run;
  };
  const auto functions_of_commands = std::to_array<function>({
      {editor_command::nothing, L"Do nothing", &ignore_key},
      {editor_command::word_back, L"Move to the start of this or the previous word",
       &previous_word},
      {editor_command::word_forward, L"Move to the end of this or the next word", &next_word},
      {editor_command::vi_line_start, L"Move to the start of the line", &line_start},
      {editor_command::vi_line_end, L"Move to the end of the line", &line_end},
      {editor_command::vi_character_forward, L"Move to the next character", &next_character},
      {editor_command::vi_delete_forward, L"Delete the character under the cursor",
       &delete_next_character},
      {editor_command::vi_history_back, L"Previous line of the history, cursor at its end",
       &vi_history_back},
      {editor_command::vi_history_forward, L"Next line of the history, cursor at its end",
       &vi_history_forward},
      {editor_command::complete, L"Complete a function name", functions.complete},
      {editor_command::search_history, L"Search the history, where the line has one",
       functions.search_history},
      {editor_command::clear_screen, L"Clear the screen and draw the question again",
       functions.clear_screen},
  });
  // The wide form keeps the names as given; the narrow one copies them and never frees them.
  // The names stay for the editor's life: the table's names are static, and widened once here.
  static const std::vector<std::wstring> wide_names = [&] {
    std::vector<std::wstring> names;
    for (const function& f : functions_of_commands) {
      const std::string_view name = command_name(f.command);
      names.emplace_back(name.begin(), name.end());
    }
    names.emplace_back(insert_tab_command.begin(), insert_tab_command.end());
    return names;
  }();
  for (std::size_t i = 0; i < functions_of_commands.size(); ++i) {
    const function& f = functions_of_commands.at(i);
    el_wset(editor, EL_ADDFN, wide_names.at(i).c_str(), f.help, f.run);
  }
  el_wset(editor, EL_ADDFN, wide_names.back().c_str(), L"Insert a Tab", &insert_tab);
}

void start_history_search(editline_handle* editor) {
  const std::array<wchar_t, 2> code = {search_code, L'\0'};
  el_wpush(editor, code.data());
}

void bind_keys(editline_handle* editor) {
  const bool vi = in_vi_mode(editor);
  const key_mode mode = vi ? key_mode::vi_insert : key_mode::emacs;
  bind_sequences(editor, mode, vi);
  bind_plain_keys(editor, mode);
  bind_c1_controls(editor, vi);
}

bool in_vi_mode(editline_handle* editor) {
  const char* mode = nullptr;
  el_get(editor, EL_EDITOR, &mode);
  return mode != nullptr && std::strcmp(mode, "vi") == 0;
}

}  // namespace calcola

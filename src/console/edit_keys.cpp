#include "console/edit_keys.h"

#include <histedit.h>

#include <array>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

namespace calcola {

namespace {

const std::string escape = "\033";
const std::string csi = "\033[";
const std::string ss3 = "\033O";

constexpr const char* ignore = "calcola-ignore";
constexpr const char* previous_word_command = "calcola-prev-word";
constexpr const char* next_word_command = "calcola-next-word";

// A key, as the terminal sends it, and the libedit command it runs.
struct key_binding {
  const char* keys;
  const char* command;
};

// The keys that terminals send as escape sequences, in the encodings of xterm, tmux and screen,
// rxvt and the Linux console.
constexpr auto sequence_keys = std::to_array<key_binding>({
    {"\033[A", "ed-prev-history"},      {"\033OA", "ed-prev-history"},
    {"\033[B", "ed-next-history"},      {"\033OB", "ed-next-history"},
    {"\033[C", "ed-next-char"},         {"\033OC", "ed-next-char"},
    {"\033[D", "ed-prev-char"},         {"\033OD", "ed-prev-char"},
    {"\033[H", "ed-move-to-beg"},       {"\033OH", "ed-move-to-beg"},
    {"\033[1~", "ed-move-to-beg"},      {"\033[7~", "ed-move-to-beg"},
    {"\033[F", "ed-move-to-end"},       {"\033OF", "ed-move-to-end"},
    {"\033[4~", "ed-move-to-end"},      {"\033[8~", "ed-move-to-end"},
    {"\033[3~", "ed-delete-next-char"}, {"\033[1;5D", previous_word_command},
    {"\033[5D", previous_word_command}, {"\033Od", previous_word_command},
    {"\033O5D", previous_word_command}, {"\033[1;5C", next_word_command},
    {"\033[5C", next_word_command},     {"\033Oc", next_word_command},
    {"\033O5C", next_word_command},
});

// Alt-b and Alt-f, as ESC and the letter, and the other keys that are no escape sequence.
constexpr auto plain_keys = std::to_array<key_binding>({
    {"\033b", previous_word_command},
    {"\033B", previous_word_command},
    {"\033f", next_word_command},
    {"\033F", next_word_command},
    // As in readline: from the cursor back to the start of the line, not the whole line.
    {"^U", "vi-kill-line-prev"},
});

// Every escape sequence that the common terminals send for a key: PageUp, Insert, F1 to F20 and
// the rest, alone and with Shift, Alt and Ctrl. libedit drops the character where a sequence
// leaves its bindings and inserts the rest as text ("5D", "~"), so each of these is bound, to
// nothing, before the keys above take theirs.
std::vector<std::string> key_sequences() {
  constexpr int last_key_number = 34;
  constexpr int last_modifier = 16;
  constexpr int last_ss3_modifier = 8;
  std::vector<std::string> keys;
  for (int number = 1; number <= last_key_number; ++number) {
    const std::string code = csi + std::to_string(number);
    // xterm's final "~"; rxvt's for Ctrl, Shift and both ("^" written as libedit reads it).
    for (const char* final : {"~", "\\^", "$", "@"}) keys.push_back(code + final);
    for (int modifier = 2; modifier <= last_modifier; ++modifier) {
      keys.push_back(code + ';' + std::to_string(modifier) + '~');
    }
  }
  for (const char final : std::string_view("ABCDEFHPQRS")) {
    keys.push_back(csi + final);
    keys.push_back(ss3 + final);
    for (int modifier = 2; modifier <= last_modifier; ++modifier) {
      keys.push_back(csi + "1;" + std::to_string(modifier) + final);
    }
    for (int modifier = 2; modifier <= last_ss3_modifier; ++modifier) {
      keys.push_back(ss3 + std::to_string(modifier) + final);
    }
  }
  // Shift-Tab; rxvt's Shift and Ctrl arrows; the Linux console's F1 to F5.
  for (const char* key : {"Z", "a", "b", "c", "d", "[A", "[B", "[C", "[D", "[E"}) {
    keys.push_back(csi + key);
  }
  for (const char* key : {"a", "b", "c", "d"}) keys.push_back(ss3 + key);
  return keys;
}

// A key sent with Alt as an ESC before it (xterm's metaSendsEscape, iTerm2's Esc+): Alt-Left and
// Alt-Right move by word, as in readline; every other key does what it does without Alt.
const char* with_alt(const key_binding& key) {
  if (std::strcmp(key.command, "ed-prev-char") == 0) return previous_word_command;
  if (std::strcmp(key.command, "ed-next-char") == 0) return next_word_command;
  return key.command;
}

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

// `command_map`: vi's command mode ("bind -a"); otherwise emacs's keymap or vi's insert mode.
void bind(editline_handle* editor, bool command_map, const std::string& keys, const char* command) {
  if (command_map) {
    el_set(editor, EL_BIND, "-a", keys.c_str(), command, nullptr);
  } else {
    el_set(editor, EL_BIND, keys.c_str(), command, nullptr);
  }
}

void bind_sequences(editline_handle* editor, bool command_map) {
  for (const std::string& keys : key_sequences()) {
    bind(editor, command_map, keys, ignore);
    bind(editor, command_map, escape + keys, ignore);
  }
  for (const key_binding& key : sequence_keys) {
    bind(editor, command_map, key.keys, key.command);
    bind(editor, command_map, escape + key.keys, with_alt(key));
  }
}

// libedit's own notation for one character, "\\U+" and its code in hexadecimal.
std::string unicode_key(wchar_t character) {
  constexpr unsigned int digit_bits = 4;
  constexpr unsigned int digit_mask = 0xf;
  std::string digits;
  for (auto code = static_cast<unsigned int>(character); digits.size() < 4; code >>= digit_bits) {
    digits.insert(digits.begin(), "0123456789ABCDEF"[code & digit_mask]);
  }
  return "\\U+" + digits;
}

}  // namespace

void add_key_functions(editline_handle* editor, key_function complete) {
  // The wide form keeps the names as given; the narrow one copies them and never frees them.
  el_wset(editor, EL_ADDFN, L"calcola-ignore", L"Do nothing", &ignore_key);
  el_wset(editor, EL_ADDFN, L"calcola-prev-word", L"Move to the start of this or the previous word",
          &previous_word);
  el_wset(editor, EL_ADDFN, L"calcola-next-word", L"Move to the end of this or the next word",
          &next_word);
  el_wset(editor, EL_ADDFN, L"calcola-complete", L"Complete a function name", complete);
}

void bind_keys(editline_handle* editor) {
  bind_sequences(editor, false);
  for (const key_binding& key : plain_keys) bind(editor, false, key.keys, key.command);
  bind(editor, false, "\t", "calcola-complete");
  if (!in_vi_mode(editor)) return;
  // vi's command mode keeps its own keys; the ones that terminals send as sequences act there
  // as in insert mode, and an Escape alone stays in command mode.
  bind_sequences(editor, true);
  bind(editor, false, unicode_key(lone_escape), "vi-command-mode");
  bind(editor, true, unicode_key(lone_escape), ignore);
}

bool in_vi_mode(editline_handle* editor) {
  const char* mode = nullptr;
  el_get(editor, EL_EDITOR, &mode);
  return mode != nullptr && std::strcmp(mode, "vi") == 0;
}

}  // namespace calcola

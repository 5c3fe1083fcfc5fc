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

enum class keymap { emacs, vi_insert, vi_command };

// libedit's commands for these keys keep to vi's command mode in vi's insert mode too: Right and
// End stop on the last character, Delete at the end deletes the one before, Home skips blanks.
// calcola's own do what libedit's do in emacs mode. A sequence runs one command in both of vi's
// modes, so command mode gets them too.
const char* in_vi(const char* command) {
  struct replacement {
    const char* libedits;
    const char* calcolas;
  };
  constexpr auto replacements = std::to_array<replacement>({
      {"ed-next-char", "calcola-next-char"},
      {"ed-move-to-beg", "calcola-line-start"},
      {"ed-move-to-end", "calcola-line-end"},
      {"ed-delete-next-char", "calcola-delete-next"},
  });
  for (const replacement& r : replacements) {
    if (std::strcmp(command, r.libedits) == 0) return r.calcolas;
  }
  return command;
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

// Up and Down in vi mode: libedit's history commands put the cursor at the start of the line
// they bring, as vi's command mode wants; in insert mode it goes to the end, as in emacs mode.
// The keys run a macro of C1 controls that no keyboard sends, each bound in each mode on its own.
constexpr wchar_t history_back = L'\x91';
constexpr wchar_t history_forward = L'\x92';
constexpr wchar_t history_cursor = L'\x93';

// libedit's "bind", with "-a" for vi's command mode (otherwise emacs's keymap or vi's insert
// mode) and "-s" for a macro in place of a command.
void run_bind(editline_handle* editor, bool command_map, bool macro, const std::string& keys,
              const char* target) {
  std::vector<const char*> words = {"bind"};
  if (command_map) words.push_back("-a");
  if (macro) words.push_back("-s");
  words.push_back(keys.c_str());
  words.push_back(target);
  words.push_back(nullptr);
  el_parse(editor, static_cast<int>(words.size() - 1), words.data());
}

void bind(editline_handle* editor, keymap map, const std::string& keys, const char* command) {
  const bool command_map = map == keymap::vi_command;
  const bool back = std::strcmp(command, "ed-prev-history") == 0;
  const bool forward = std::strcmp(command, "ed-next-history") == 0;
  if (map == keymap::emacs) {
    run_bind(editor, false, false, keys, command);
  } else if (back || forward) {
    const std::string macro =
        octal_key(back ? history_back : history_forward) + octal_key(history_cursor);
    run_bind(editor, command_map, true, keys, macro.c_str());
  } else {
    run_bind(editor, command_map, false, keys, in_vi(command));
  }
}

void bind_sequences(editline_handle* editor, keymap map) {
  for (const std::string& keys : key_sequences()) {
    bind(editor, map, keys, ignore);
    bind(editor, map, escape + keys, ignore);
  }
  for (const key_binding& key : sequence_keys) {
    bind(editor, map, key.keys, key.command);
    bind(editor, map, escape + key.keys, with_alt(key));
  }
}

bool is_calcolas_own(wchar_t key) {
  return key == lone_escape || key == history_back || key == history_forward ||
         key == history_cursor;
}

// U+0080 to U+009F: bytes of their own in an 8-bit character set (Windows-1252's euro sign,
// for one), where libedit's keymaps hold the commands of Meta keys from the days of 8-bit
// terminals. Typed, they are text like the rest; but vi mode's own codes stay its own.
void bind_c1_controls(editline_handle* editor, bool vi) {
  constexpr wchar_t first_c1 = 0x80;
  constexpr wchar_t last_c1 = 0x9f;
  for (wchar_t key = first_c1; key <= last_c1; ++key) {
    if (!(vi && is_calcolas_own(key))) run_bind(editor, false, false, octal_key(key), "ed-insert");
  }
}

void bind_vi_controls(editline_handle* editor) {
  struct control {
    wchar_t key;
    const char* insert;
    const char* command;
  };
  // An Escape alone stays in command mode.
  constexpr auto controls = std::to_array<control>({
      {lone_escape, "vi-command-mode", ignore},
      {history_back, "ed-prev-history", "ed-prev-history"},
      {history_forward, "ed-next-history", "ed-next-history"},
      {history_cursor, "calcola-line-end", ignore},
  });
  for (const control& c : controls) {
    run_bind(editor, false, false, octal_key(c.key), c.insert);
    run_bind(editor, true, false, octal_key(c.key), c.command);
  }
}

}  // namespace

void add_key_functions(editline_handle* editor, key_function complete) {
  struct function {
    const wchar_t* name;
    const wchar_t* help;
    key_function run;
  };
  const auto functions = std::to_array<function>({
      {L"calcola-ignore", L"Do nothing", &ignore_key},
      {L"calcola-prev-word", L"Move to the start of this or the previous word", &previous_word},
      {L"calcola-next-word", L"Move to the end of this or the next word", &next_word},
      {L"calcola-line-start", L"Move to the start of the line", &line_start},
      {L"calcola-line-end", L"Move to the end of the line", &line_end},
      {L"calcola-next-char", L"Move to the next character", &next_character},
      {L"calcola-delete-next", L"Delete the character under the cursor", &delete_next_character},
      {L"calcola-complete", L"Complete a function name", complete},
  });
  // The wide form keeps the names as given; the narrow one copies them and never frees them.
  for (const function& f : functions) el_wset(editor, EL_ADDFN, f.name, f.help, f.run);
}

void bind_keys(editline_handle* editor) {
  const bool vi = in_vi_mode(editor);
  bind_sequences(editor, vi ? keymap::vi_insert : keymap::emacs);
  for (const key_binding& key : plain_keys) run_bind(editor, false, false, key.keys, key.command);
  run_bind(editor, false, false, "\t", "calcola-complete");
  bind_c1_controls(editor, vi);
  if (!vi) return;
  // vi's command mode keeps its own keys; the ones that terminals send as sequences act there
  // as in insert mode.
  bind_sequences(editor, keymap::vi_command);
  bind_vi_controls(editor);
}

bool in_vi_mode(editline_handle* editor) {
  const char* mode = nullptr;
  el_get(editor, EL_EDITOR, &mode);
  return mode != nullptr && std::strcmp(mode, "vi") == 0;
}

}  // namespace calcola

#include "console/edit_input.h"

#include <histedit.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <utility>
#include <vector>

#include "model/operation.h"
#include "model/text.h"

namespace calcola {

namespace {

// Expressions this run keeps for the arrow keys; older ones drop out.
constexpr int history_size = 1000;
// libedit's switch for "on" in its int settings.
constexpr int libedit_on = 1;
// EL_GETFP's number for the terminal output.
constexpr int libedit_output = 1;

// Set by Ctrl-C; a read that it interrupts returns, and the line is asked again. A global, as
// the one thing a signal handler can reach.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
volatile std::sig_atomic_t interrupt_seen = 0;

void note_interrupt(int /*signal*/) { interrupt_seen = 1; }

// A key, as the terminal sends it, and the libedit command it runs.
struct key_binding {
  const char* keys;
  const char* command;
};

// The keys that terminals send as escape sequences, in the encodings of xterm, tmux and screen,
// rxvt and the Linux console; Alt-b and Alt-f as ESC and the letter.
constexpr auto sequence_keys = std::to_array<key_binding>({
    {"\033[A", "ed-prev-history"},      {"\033OA", "ed-prev-history"},
    {"\033[B", "ed-next-history"},      {"\033OB", "ed-next-history"},
    {"\033[C", "ed-next-char"},         {"\033OC", "ed-next-char"},
    {"\033[D", "ed-prev-char"},         {"\033OD", "ed-prev-char"},
    {"\033[H", "ed-move-to-beg"},       {"\033OH", "ed-move-to-beg"},
    {"\033[1~", "ed-move-to-beg"},      {"\033[7~", "ed-move-to-beg"},
    {"\033[F", "ed-move-to-end"},       {"\033OF", "ed-move-to-end"},
    {"\033[4~", "ed-move-to-end"},      {"\033[8~", "ed-move-to-end"},
    {"\033[3~", "ed-delete-next-char"}, {"\033[1;5D", "calcola-prev-word"},
    {"\033[5D", "calcola-prev-word"},   {"\033Od", "calcola-prev-word"},
    {"\033O5D", "calcola-prev-word"},   {"\033b", "calcola-prev-word"},
    {"\033B", "calcola-prev-word"},     {"\033[1;5C", "calcola-next-word"},
    {"\033[5C", "calcola-next-word"},   {"\033Oc", "calcola-next-word"},
    {"\033O5C", "calcola-next-word"},   {"\033f", "calcola-next-word"},
    {"\033F", "calcola-next-word"},     {"\t", "calcola-complete"},
});

// Every escape sequence that the common terminals send for a key: PageUp, Insert, F1 to F20 and
// the rest, alone and with Shift, Alt and Ctrl. libedit drops the character where a sequence
// leaves its bindings and inserts the rest as text ("5D", "~"), so each of these is bound, to
// nothing, before the keys above take theirs.
std::vector<std::string> key_sequences() {
  const std::string csi = "\033[";
  const std::string ss3 = "\033O";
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

bool is_utf8_codeset() {
  const char* codeset = nl_langinfo(CODESET);
  return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

}  // namespace

bool use_utf8_characters() {
  // C.UTF-8 first: only the character set matters here, and it has nothing else of its own.
  // The user's own locale next, for a machine without it.
  for (const char* name : {"C.UTF-8", "C.utf8", ""}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && is_utf8_codeset()) return true;
  }
  std::setlocale(LC_CTYPE, "C");
  return false;
}

void editline_closer::operator()(editline_handle* editor) const noexcept { el_end(editor); }

void history_closer::operator()(history_handle* past) const noexcept { history_end(past); }

std::unique_ptr<edit_input> edit_input::open_at_terminal(std::ostream& output) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return nullptr;
  // Without a UTF-8 character set libedit drops every byte above 127; the terminal's own line
  // reading passes them on unchanged.
  if (!use_utf8_characters()) return nullptr;
  std::unique_ptr<history_handle, history_closer> past_lines(history_init());
  if (!past_lines) return nullptr;
  HistEvent event;
  history(past_lines.get(), &event, H_SETSIZE, history_size);
  // Pressing Up and Enter again and again must not fill the history with one line.
  history(past_lines.get(), &event, H_SETUNIQUE, libedit_on);
  // The name is the one that ~/.editrc lines start with ("calcola:bind ...").
  std::unique_ptr<editline_handle, editline_closer> line_editor(
      el_init("calcola", stdin, stdout, stderr));
  if (!line_editor) return nullptr;
  return std::make_unique<edit_input>(opening{}, output, std::move(past_lines),
                                      std::move(line_editor));
}

edit_input::edit_input(opening /*only open_at_terminal*/, std::ostream& output,
                       std::unique_ptr<history_handle, history_closer> past_lines,
                       std::unique_ptr<editline_handle, editline_closer> line_editor)
    : out(output), past(std::move(past_lines)), editor(std::move(line_editor)) {
  el_set(editor.get(), EL_EDITOR, "emacs");
  el_set(editor.get(), EL_CLIENTDATA, static_cast<void*>(this));
  el_set(editor.get(), EL_PROMPT, &edit_input::prompt_of);
  // Ctrl-Z and the signals that end the program must not leave the terminal in libedit's mode;
  // libedit passes each one on to the handler that was there before.
  el_set(editor.get(), EL_SIGNAL, libedit_on);
  bind_keys();
  // The user's own bindings come last, so that they win.
  el_source(editor.get(), nullptr);
  // No SA_RESTART: the read that Ctrl-C interrupts must return.
  struct sigaction on_interrupt {};
  on_interrupt.sa_handler = &note_interrupt;
  sigemptyset(&on_interrupt.sa_mask);
  sigaction(SIGINT, &on_interrupt, &interrupt_before);
}

edit_input::~edit_input() { sigaction(SIGINT, &interrupt_before, nullptr); }

void edit_input::bind_keys() {
  editline_handle* const e = editor.get();
  // The wide form keeps the names as given; the narrow one copies them and never frees them.
  el_wset(e, EL_ADDFN, L"calcola-ignore", L"Do nothing", &ignore_key);
  el_wset(e, EL_ADDFN, L"calcola-prev-word", L"Move to the start of this or the previous word",
          &previous_word);
  el_wset(e, EL_ADDFN, L"calcola-next-word", L"Move to the end of this or the next word",
          &next_word);
  el_wset(e, EL_ADDFN, L"calcola-complete", L"Complete a function name",
          &edit_input::complete_function_name);
  for (const std::string& keys : key_sequences()) {
    el_set(e, EL_BIND, keys.c_str(), "calcola-ignore", nullptr);
  }
  for (const key_binding& key : sequence_keys) el_set(e, EL_BIND, key.keys, key.command, nullptr);
}

edit_input& edit_input::owner(editline_handle* line_editor) {
  void* data = nullptr;
  el_get(line_editor, EL_CLIENTDATA, &data);
  return *static_cast<edit_input*>(data);
}

char* edit_input::prompt_of(editline_handle* line_editor) {
  return owner(line_editor).shown_prompt.data();
}

unsigned char edit_input::complete_function_name(editline_handle* line_editor, int /*key*/) {
  if (owner(line_editor).editing != line_kind::expression) return CC_ERROR;
  const LineInfo* line = el_line(line_editor);
  const char* start = line->cursor;
  while (start != line->buffer && is_letter_or_digit(start[-1])) --start;
  const std::string_view typed(start, static_cast<std::size_t>(line->cursor - start));
  std::vector<std::string_view> names;
  for (const operation& op : operations) {
    if (op.is_function && op.name.starts_with(typed)) names.push_back(op.name);
  }
  if (names.empty()) return CC_ERROR;
  std::string_view common = names.front();
  for (const std::string_view name : names) {
    const auto differ = std::mismatch(common.begin(), common.end(), name.begin(), name.end());
    common = common.substr(0, static_cast<std::size_t>(differ.first - common.begin()));
  }
  if (common.size() > typed.size()) {
    el_insertstr(line_editor, std::string(common.substr(typed.size())).c_str());
    return CC_REFRESH;
  }
  // Nothing more in common: the choices below the line, and the line again under them.
  FILE* terminal = nullptr;
  el_get(line_editor, EL_GETFP, libedit_output, &terminal);
  std::fputc('\n', terminal);
  for (const std::string_view name : names) {
    std::fprintf(terminal, "%.*s  ", static_cast<int>(name.size()), name.data());
  }
  std::fputc('\n', terminal);
  std::fflush(terminal);
  return CC_REDISPLAY;
}

edit_input::outcome edit_input::edit(std::string_view prompt, line_kind kind, std::string& line) {
  // libedit writes to the terminal itself: what the program printed must be there first.
  out.flush();
  shown_prompt.assign(prompt);
  editing = kind;
  // Up and Down walk the expressions only; at a value prompt they would offer expressions.
  if (kind == line_kind::expression) {
    el_set(editor.get(), EL_HIST, history, past.get());
  } else {
    el_set(editor.get(), EL_HIST, history, nullptr);
  }
  line.clear();
  interrupt_seen = 0;
  int count = 0;
  const char* text = el_gets(editor.get(), &count);
  if (text == nullptr && interrupt_seen != 0) {
    show_interrupted_line();
    return outcome::interrupted;
  }
  if (text == nullptr || count <= 0) {
    // Ctrl-D leaves the cursor after the prompt, where Enter would have moved it to a new
    // line; the next text, or the shell's prompt after the program, must not run on from it.
    out << '\n';
    out.flush();
    return outcome::ended;
  }
  line.assign(text, static_cast<std::size_t>(count));
  if (line.back() == '\n') line.pop_back();
  return outcome::line;
}

void edit_input::show_interrupted_line() {
  // The cursor may stand anywhere in the line: writing the rest of it again brings it to the
  // end, over as many screen rows as the line takes, before the mark and the new line.
  const LineInfo* typed = el_line(editor.get());
  out.write(typed->cursor, typed->lastchar - typed->cursor);
  out << "^C\n";
}

bool edit_input::read_line(std::string_view prompt, line_kind kind, std::string& line) {
  // Whole lines of the prompt go out before the editor starts; libedit shows the last,
  // unfinished one itself and draws it again when it must.
  const std::size_t last_line =
      prompt.rfind('\n') == std::string_view::npos ? 0 : prompt.rfind('\n') + 1;
  const std::string_view lines = prompt.substr(0, last_line);
  const std::string_view shown = prompt.substr(last_line);
  for (;;) {
    out << lines;
    if (ended) {
      // As through a pipe the prompts still come, each on a line of its own here.
      if (!shown.empty()) out << shown << '\n';
      line.clear();
      return false;
    }
    const outcome got = edit(shown, kind, line);
    if (got == outcome::ended) ended = true;
    if (got == outcome::interrupted) continue;
    if (got == outcome::line && kind == line_kind::expression && !line.empty()) {
      HistEvent event;
      history(past.get(), &event, H_ENTER, line.c_str());
    }
    return got == outcome::line;
  }
}

bool edit_input::read_answer(std::string_view prompt, char& answer) {
  std::string line;
  for (;;) {
    if (ended) {
      out << prompt << '\n';
      return false;
    }
    const outcome got = edit(prompt, line_kind::value, line);
    if (got == outcome::ended) {
      ended = true;
      return false;
    }
    const auto first = std::find_if(line.begin(), line.end(), [](char c) {
      return std::isspace(static_cast<unsigned char>(c)) == 0;
    });
    if (got == outcome::line && first != line.end()) {
      answer = *first;
      return true;
    }
  }
}

}  // namespace calcola

#include "edit/edit_input.h"

#include <histedit.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <utility>
#include <vector>

#include "edit/editrc.h"
#include "edit/keys.h"
#include "edit/terminfo.h"
#include "model/operation.h"
#include "model/text.h"

namespace calcola {

namespace {

// Expressions this run keeps for the arrow keys; older ones drop out.
constexpr int history_size = 1000;
// libedit's switch for "on" in its int settings.
constexpr int libedit_on = 1;
constexpr int libedit_off = 0;
// EL_GETFP's number for the terminal output.
constexpr int libedit_output = 1;
// The columns that libedit gives a character that it shows as "\U+XXXX", and a control
// character that it shows as "^X".
constexpr std::size_t unprintable_width = 7;
constexpr std::size_t control_width = 2;
constexpr wchar_t first_beyond_latin1 = 0x100;

// The columns a character takes on the screen, as libedit draws it.
std::size_t screen_width(wchar_t c) {
  if (c < first_beyond_latin1 && std::iswcntrl(static_cast<wint_t>(c)) != 0) return control_width;
  if (std::iswprint(static_cast<wint_t>(c)) == 0) return unprintable_width;
  const int width = wcwidth(c);
  return width < 0 ? 1 : static_cast<std::size_t>(width);
}

}  // namespace

void editline_closer::operator()(editline_handle* editor) const noexcept {
  // el_end frees the nodes of the keys' sequences but not the texts of the macros bound to them
  // ("bind -s", and vi mode's Up and Down): new keymaps free them whole first.
  el_set(editor, EL_EDITOR, "emacs");
  el_end(editor);
}

void history_closer::operator()(history_handle* past) const noexcept { history_end(past); }

std::unique_ptr<edit_input> edit_input::open_at_terminal(std::ostream& output) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return nullptr;
  locale_owner character_set = editor_character_set();
  if (!character_set) return nullptr;
  std::unique_ptr<history_handle, history_closer> past_lines(history_init());
  if (!past_lines) return nullptr;
  HistEvent event;
  history(past_lines.get(), &event, H_SETSIZE, history_size);
  // Pressing Up and Enter again and again must not fill the history with one line.
  history(past_lines.get(), &event, H_SETUNIQUE, libedit_on);
  const character_set_scope scope(character_set.get());
  // The name is the one that ~/.editrc lines start with ("calcola:bind ...").
  std::unique_ptr<editline_handle, editline_closer> line_editor(
      el_init("calcola", stdin, stdout, stderr));
  if (!line_editor) return nullptr;
  auto input = std::make_unique<edit_input>(opening{}, output, std::move(character_set),
                                            std::move(past_lines), std::move(line_editor));
  if (!input->signals.ready()) return nullptr;
  return input;
}

edit_input::edit_input(opening /*only open_at_terminal*/, std::ostream& output,
                       locale_owner character_set,
                       std::unique_ptr<history_handle, history_closer> past_lines,
                       std::unique_ptr<editline_handle, editline_closer> line_editor)
    : out(output),
      characters(std::move(character_set)),
      keys(STDIN_FILENO, signals),
      past(std::move(past_lines)),
      editor(std::move(line_editor)) {
  const character_set_scope scope(characters.get());
  editline_handle* const e = editor.get();
  el_set(e, EL_EDITOR, "emacs");
  el_set(e, EL_CLIENTDATA, static_cast<void*>(this));
  el_set(e, EL_PROMPT, &edit_input::prompt_of);
  // calcola reads the keys itself, and handles the signals that come meanwhile: EL_SIGNAL stays
  // off (see edit_signals.h).
  el_wset(e, EL_GETCFN, &edit_input::read_key);
  // The key reader must see a pasted CR LF as sent, to make one line end of it: the terminal's
  // driver would turn the CR into a second LF.
  auto keep_cr = std::to_array<const char*>({"setty", "-d", "-icrnl", "-inlcr", nullptr});
  el_parse(e, static_cast<int>(keep_cr.size() - 1), keep_cr.data());
  add_key_functions(e, {&edit_input::complete_function_name, &edit_input::search_history,
                        &edit_input::clear_screen});
  bind_keys(e);
  // The user's own bindings come last, so that they win.
  read_editrc(e, past.get(), editrc_path(), stderr, &bind_keys);
  paste_on = terminal_capability("BE");
  paste_off = terminal_capability("BD");
  if (paste_on.empty() || paste_off.empty()) {
    paste_on.clear();
    paste_off.clear();
  }
}

edit_input& edit_input::owner(editline_handle* line_editor) {
  void* data = nullptr;
  el_get(line_editor, EL_CLIENTDATA, &data);
  return *static_cast<edit_input*>(data);
}

char* edit_input::prompt_of(editline_handle* line_editor) {
  return owner(line_editor).shown_prompt.data();
}

int edit_input::read_key(editline_handle* line_editor, wchar_t* key) {
  return owner(line_editor).next_key(*key);
}

int edit_input::next_key(wchar_t& key) {
  for (;;) {
    switch (keys.next(in_vi_mode(editor.get()), key)) {
      case key_reader::result::character:
        return 1;
      case key_reader::result::end:
        return 0;
      case key_reader::result::error:
        return -1;
      case key_reader::result::signal:
        if (act_on_signals()) {
          line_interrupted = true;
          errno = EINTR;
          return -1;
        }
        break;
    }
  }
}

bool edit_input::act_on_signals() {
  const signal_news news = signals.take_news();
  if (news.interrupted) return true;
  if (news.stop) {
    stop_and_continue();
  } else if (news.continued) {
    take_terminal_again();
  } else if (news.resized) {
    redraw_after_resize();
  }
  return false;
}

void edit_input::stop_and_continue() {
  // The terminal as the shell gave it, for the shell and for whatever runs while calcola waits.
  el_set(editor.get(), EL_PREP_TERM, libedit_off);
  set_bracketed_paste(false);
  signal_watch::stop_program();
  set_bracketed_paste(true);
  take_terminal_again();
}

void edit_input::set_bracketed_paste(bool on) const {
  if (paste_on.empty()) return;
  std::fflush(stdout);
  put_capability(on ? paste_on : paste_off);
  std::fflush(stdout);
}

// After a stop the shell, or the program run meanwhile, may have changed the terminal's modes
// and its size, and written over the line: libedit takes the modes anew and draws the line again
// where the cursor stands.
void edit_input::take_terminal_again() {
  el_set(editor.get(), EL_PREP_TERM, libedit_off);
  el_set(editor.get(), EL_PREP_TERM, libedit_on);
  el_resize(editor.get());
  el_set(editor.get(), EL_REFRESH);
}

int edit_input::columns() const {
  int count = 0;
  el_get(editor.get(), EL_GETTC, "co", &count, nullptr);
  return count;
}

std::size_t edit_input::cursor_column() const {
  std::size_t column = 0;
  std::mbstate_t state{};
  const char* prompt = shown_prompt.c_str();
  wchar_t c = 0;
  for (std::size_t length = 0; (length = std::mbrtowc(&c, prompt, MB_LEN_MAX, &state)) != 0;) {
    // The prompts are calcola's own texts: ASCII, one column a byte.
    if (length > MB_LEN_MAX) length = 1;
    column += screen_width(c);
    prompt += length;
  }
  const LineInfoW* line = el_wline(editor.get());
  for (const wchar_t* at = line->buffer; at != line->cursor; ++at) column += screen_width(*at);
  return column;
}

// libedit knows the new width, but draws as if its old rows stood where it left them. tmux, and
// most terminals today, lay a wrapped line out again at the new width, cursor and all: the line's
// first row is then as many rows above the cursor as the new width makes. From there the line is
// cleared and drawn anew.
void edit_input::redraw_after_resize() {
  const int before = columns();
  el_resize(editor.get());
  const int after = columns();
  if (after <= 0 || after == before) return;
  const std::size_t rows_above = cursor_column() / static_cast<std::size_t>(after);
  FILE* terminal = nullptr;
  el_get(editor.get(), EL_GETFP, libedit_output, &terminal);
  std::fflush(terminal);
  if (starts_above_screen(rows_above)) {
    refresh_unseen(terminal);
    return;
  }
  char* up = nullptr;
  char* clear_below = nullptr;
  el_get(editor.get(), EL_GETTC, "up", &up, nullptr);
  el_get(editor.get(), EL_GETTC, "cd", &clear_below, nullptr);
  if (up != nullptr && clear_below != nullptr) {
    std::fputc('\r', terminal);
    std::fflush(terminal);
    for (std::size_t rows = rows_above; rows != 0; --rows) put_capability(up);
    put_capability(clear_below);
  } else {
    // A terminal that cannot do that gets the line again on a row of its own.
    std::fputc('\n', terminal);
  }
  std::fflush(terminal);
  el_set(editor.get(), EL_REFRESH);
}

// A narrower window makes a wrapped line taller; tmux, as most terminals, keeps the cursor on its
// row and pushes the rows above into the scrollback, the line's own first rows with them when it
// starts near the top. No cursor movement reaches them there, and a line drawn anew below them
// would leave them behind, to come back as stale rows when the window widens again.
bool edit_input::starts_above_screen(std::size_t rows_above) {
  if (rows_above == 0) return false;
  const std::string ask = terminal_capability("u7");
  if (ask != "\033[6n") return false;
  put_capability(ask);
  std::fflush(stdout);
  const std::optional<int> row = keys.cursor_row();
  return row && static_cast<std::size_t>(*row) < rows_above;
}

// The terminal has laid the line out again already, as one wrapped line with its rows in the
// scrollback: libedit draws it where nothing shows, so that its idea of the screen is the
// terminal's, and the line stays whole for the next resize.
void edit_input::refresh_unseen(FILE* terminal) {
  const std::unique_ptr<FILE, file_closer> nowhere(std::fopen("/dev/null", "w"));
  if (!nowhere) return;
  el_set(editor.get(), EL_SETFP, libedit_output, nowhere.get());
  el_set(editor.get(), EL_REFRESH);
  el_set(editor.get(), EL_SETFP, libedit_output, terminal);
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

unsigned char edit_input::search_history(editline_handle* line_editor, int /*key*/) {
  if (owner(line_editor).editing == line_kind::expression) start_history_search(line_editor);
  return CC_NORM;
}

unsigned char edit_input::clear_screen(editline_handle* line_editor, int /*key*/) {
  const edit_input& input = owner(line_editor);
  FILE* terminal = nullptr;
  el_get(line_editor, EL_GETFP, libedit_output, &terminal);
  std::fflush(terminal);
  put_capability(terminal_capability("clear"));
  std::fputs(input.question_lines.c_str(), terminal);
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
  // Ctrl-C between two lines discards nothing, and libedit measures the window before each line.
  (void)signals.take_news();
  line_interrupted = false;
  const character_set_scope scope(characters.get());
  int count = 0;
  const char* text = nullptr;
  {
    // A signal handler cannot go through terminfo's output routine: a sequence with padding
    // stays unsent there.
    const bool padded = paste_off.find("$<") != std::string::npos;
    const editing_signals watched(STDIN_FILENO, padded ? std::string_view{} : paste_off);
    set_bracketed_paste(true);
    text = el_gets(editor.get(), &count);
    set_bracketed_paste(false);
  }
  if (text == nullptr && line_interrupted) {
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
  question_lines.assign(lines);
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
      remember(line);
    }
    return got == outcome::line;
  }
}

void edit_input::remember(const std::string& line) {
  // libedit takes one blank off the end of a line that it calls back, as if it were the blank
  // that its own completion leaves: a line that ends in one is kept with one more.
  const std::string kept = line.back() == ' ' ? line + ' ' : line;
  HistEvent event;
  history(past.get(), &event, H_ENTER, kept.c_str());
}

bool edit_input::read_answer(std::string_view prompt, char& answer) {
  std::string line;
  question_lines.clear();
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

// The dialogue's lines read at a terminal through GNU readline: the prompts' kinds, this run's
// history, Tab's function names, Ctrl-C and Ctrl-L, pastes line by line, and a resize's redraw.
#include "edit/readline_input.h"

#include <poll.h>
#include <termcap.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <sstream>
#include <utility>

// clang-format off: readline.h needs stdio.h first
#include <readline/history.h>
#include <readline/readline.h>
// clang-format on

#include "edit/keys.h"
#include "edit/line_editor.h"
#include "edit/pasted_lines.h"
#include "model/operation.h"
#include "model/characters.h"
#include "numbers/number_text.h"
#include "wording/exit_status.h"
#include "wording/script_messages.h"

namespace calcola {

namespace {

// readline keeps its state in globals: its hooks reach the one reader through this.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): readline's hooks take none
readline_input* current = nullptr;

// Expressions this run keeps for recall; older ones drop out.
constexpr int history_size = 1000;
constexpr int wait_without_end = -1;
constexpr int microseconds_per_ms = 1000;
// The key that calcola's Ctrl-C pushes to readline, in a keymap of its own, to end the line
// through readline's own accept, which puts back the history lines edited meanwhile.
constexpr int discard_key = '\r';
// What readline writes to turn bracketed paste off, for a signal that ends the program while a
// line is edited.
constexpr std::string_view paste_off = "\x1b[?2004l";
// rl_editing_mode's value in vi mode.
constexpr int vi_editing_mode = 0;
// How a control character shows among the lines of a paste: "^" and the character 64 places on.
constexpr char control_offset = 0x40;
constexpr unsigned char first_printable = 0x20;
constexpr unsigned char delete_character = 0x7f;

// Every ASCII character that cannot be part of a function's name ends the word that Tab
// completes: "2*s" completes "s".
const char* word_breaks() {
  static const std::string breaks = [] {
    std::string characters;
    constexpr char last_ascii = 0x7f;
    for (char c = 1; c != last_ascii; ++c) {
      if (!is_letter_or_digit(c)) characters.push_back(c);
    }
    return characters;
  }();
  return breaks.c_str();
}

int put_byte(int byte) { return std::fputc(byte, rl_outstream); }

// A terminal type that terminfo does not know gets the dumb terminal's behaviour, and says so:
// readline would guess at one.
void choose_terminal() {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') return;
  if (tgetent(nullptr, name) > 0) return;
  // TERM is shown visibly: its bytes could steer the terminal the message is written to.
  std::ostringstream message;
  (void)wording::complain(message, status_answered, wording::unknown_terminal, name,
                          wording::edited_as_dumb);
  std::fputs(message.str().c_str(), stderr);
  rl_terminal_name = "dumb";
}

bool in_c_locale() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// What a terminal answers to "ESC [ 6 n": ESC [ row ; column R, both from 1.
constexpr std::string_view cursor_report_request = "\x1b[6n";
constexpr std::size_t octal_width = 4;
constexpr std::size_t tab_width = 8;
constexpr std::size_t control_width = 2;

// Moves `column` past a character as readline draws it.
void advance(std::size_t& column, wchar_t c) {
  if (c == L'\t') {
    column += tab_width - column % tab_width;
  } else if (std::iswcntrl(static_cast<wint_t>(c)) != 0) {
    column += control_width;
  } else {
    const int width = wcwidth(c);
    column += width < 0 ? octal_width : static_cast<std::size_t>(width);
  }
}

// Ends the line that Ctrl-C discards: the cursor to its end, the mark, and readline's accept. The
// mark goes into the line, which is thrown away, rather than straight to the terminal: readline,
// which takes an empty line on an empty prompt for a row with nothing on it, would draw the next
// question over it.
int end_discarded_line(int /*count*/, int key) {
  rl_point = rl_end;
  rl_insert_text("^C");
  rl_redisplay();
  return rl_newline(1, key);
}

}  // namespace

std::unique_ptr<line_input> open_line_editor(std::ostream& output) {
  return readline_input::open_at_terminal(output);
}

std::unique_ptr<readline_input> readline_input::open_at_terminal(std::ostream& output) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || current != nullptr) {
    return nullptr;
  }
  auto input = std::make_unique<readline_input>(opening{}, output);
  if (!input->signals.ready()) return nullptr;
  input->start_readline();
  return input;
}

readline_input::readline_input(opening /*only open_at_terminal*/, std::ostream& output)
    : out(output) {
  current = this;
}

readline_input::~readline_input() {
  clear_history();
  if (discarding != nullptr) rl_free_keymap(discarding);
  current = nullptr;
}

void readline_input::start_readline() {
  // The name that ~/.inputrc's "$if calcola" tests.
  rl_readline_name = wording::program_name.data();
  rl_instream = stdin;
  rl_outstream = stdout;
  // calcola handles the signals itself (see edit/signals.h), and leaves LINES and COLUMNS alone.
  rl_catch_signals = 0;
  rl_catch_sigwinch = 0;
  rl_change_environment = 0;
  rl_getc_function = &readline_input::read_byte;
  rl_input_available_hook = &readline_input::input_available;
  rl_attempted_completion_function = &readline_input::complete;
  rl_completer_word_break_characters = word_breaks();
  choose_terminal();
  // calcola's own settings and keys, before readline reads ~/.inputrc: the user's win. A history
  // line edited and left is as it was entered again once a line is done.
  rl_variable_bind("revert-all-at-newline", "on");
  bind_keys({&readline_input::clear_screen, &readline_input::paste});
  rl_initialize();
  // readline reads bytes above 127 as Alt and a key in the "C" locale: what is typed is what is
  // read there too, byte for byte.
  if (in_c_locale()) {
    rl_variable_bind("input-meta", "on");
    rl_variable_bind("output-meta", "on");
    rl_variable_bind("convert-meta", "off");
  }
  discarding = rl_make_bare_keymap();
  rl_bind_key_in_map(discard_key, &end_discarded_line, discarding);
  stifle_history(history_size);
}

bool readline_input::read_line(std::string_view prompt, line_kind kind, std::string& line) {
  // Whole lines of the prompt go out before the editor starts; readline shows the last,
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
    if (got == outcome::line && kind == line_kind::expression && !line.empty()) remember(line);
    return got == outcome::line;
  }
}

bool readline_input::read_answer(std::string_view prompt, char& answer) {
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
    const std::size_t first = line.find_first_not_of(" \t\n\v\f\r");
    if (got == outcome::line && first != std::string::npos) {
      answer = line[first];
      return true;
    }
  }
}

void readline_input::remember(const std::string& line) {
  // Up and Enter again and again must not fill the history with one line.
  const HIST_ENTRY* last = history_get(history_base + history_length - 1);
  if (last != nullptr && line == last->line) return;
  add_history(line.c_str());
}

readline_input::outcome readline_input::edit(std::string_view prompt, line_kind kind,
                                             std::string& line) {
  // readline writes to the terminal itself: what the program printed must be there first.
  out.flush();
  editing = kind;
  if (kind == line_kind::expression) return run_editor(prompt, line);
  // Up, Down and the searches walk the expressions only: at a value prompt there is no history.
  const value_keys keys_for_values;
  HISTORY_STATE* expressions = history_get_history_state();
  HISTORY_STATE none{};
  history_set_history_state(&none);
  const outcome got = run_editor(prompt, line);
  history_set_history_state(expressions);
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): readline's
  std::free(expressions);
  return got;
}

readline_input::outcome readline_input::run_editor(std::string_view prompt, std::string& line) {
  line.clear();
  if (std::optional<std::string> pasted_line = next_pasted_line()) {
    show_pasted_line(prompt, *pasted_line);
    line = std::move(*pasted_line);
    return outcome::line;
  }
  // Ctrl-C between two lines discards nothing.
  (void)signals.take_news();
  finished.reset();
  finished_at_end = false;
  bool interrupted = false;
  const std::string shown(prompt);
  {
    // Null from a readline older than bracketed paste (7.0), which knows no such variable.
    const char* const paste = rl_variable_value("enable-bracketed-paste");
    const bool paste_on = paste != nullptr && std::strcmp(paste, "on") == 0;
    const editing_signals watched(STDIN_FILENO, paste_on ? paste_off : std::string_view{});
    rl_callback_handler_install(shown.c_str(), &readline_input::line_done);
    // The last line of a paste, without its line end, is the start of this one.
    if (!pasted.empty()) {
      rl_insert_text(pasted.c_str());
      pasted.clear();
      rl_redisplay();
    }
    while (!finished) {
      if (!wait_for_input()) {
        // The terminal is gone: readline, which ends a line at Ctrl-D itself, never saw the end.
        rl_callback_handler_remove();
        rl_crlf();
        finished_at_end = true;
        break;
      }
      if (act_on_signals()) {
        interrupted = true;
        discard_line();
        break;
      }
      keys.pass_keys_through();
      if (!keys.ready()) continue;
      // readline takes a command that fails at the end of a key's sequence (Delete at the end of
      // the line, as /etc/inputrc binds it) for the end of input, and would then end every later
      // line with one line break too many: only the key read now may say so.
      rl_eof_found = 0;
      rl_callback_read_char();
    }
  }
  std::fflush(rl_outstream);
  if (interrupted) return outcome::interrupted;
  if (finished_at_end) return outcome::ended;
  line = std::move(*finished);
  return outcome::line;
}

bool readline_input::wait_for_input() {
  for (;;) {
    if (keys.ready() || !keys.empty()) return true;
    if (keys.terminal_gone()) return false;
    std::array<pollfd, 2> watched{
        {{STDIN_FILENO, POLLIN, 0}, {signals.wake_descriptor(), POLLIN, 0}}};
    if (poll(watched.data(), watched.size(), wait_without_end) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (watched[1].revents != 0) return true;
    if (watched[0].revents != 0 && !keys.fill(0) && keys.terminal_gone()) return false;
  }
}

bool readline_input::act_on_signals() {
  const signal_news news = signals.take_news();
  if (news.interrupted) return true;
  if (news.stop) {
    stop_and_continue();
  } else if (news.continued) {
    take_terminal_again();
  }
  if (news.resized) redraw_after_resize();
  return false;
}

// Ctrl-C: the line is marked and ended through readline, and the question asked again. A search
// or a key sequence half typed ends first.
void readline_input::discard_line() {
  rl_callback_sigcleanup();
  keys.clear();
  pasted.clear();
  const Keymap editing_keys = rl_get_keymap();
  rl_set_keymap(discarding);
  rl_execute_next(discard_key);
  rl_callback_read_char();
  rl_set_keymap(editing_keys);
  finished.reset();
}

void readline_input::stop_and_continue() {
  // The terminal as the shell gave it, for the shell and for whatever runs while calcola waits.
  (*rl_deprep_term_function)();
  signal_watch::stop_program();
  (*rl_prep_term_function)(1);
  rl_forced_update_display();
}

// After a stop that calcola did not make, the shell, or the program run meanwhile, may have
// changed the terminal's modes and written over the line: readline takes the modes anew and
// draws the line again where the cursor stands.
void readline_input::take_terminal_again() {
  (*rl_deprep_term_function)();
  (*rl_prep_term_function)(1);
  rl_resize_terminal();
  rl_forced_update_display();
}

// readline redraws after a resize as if the line's rows stood where it left them. tmux, and most
// terminals today, lay a wrapped line out again at the new width, cursor and all: the line's
// first row is then as many rows above the cursor as the new width makes. From there the line is
// cleared and drawn anew.
void readline_input::redraw_after_resize() {
  int rows = 0;
  int before = 0;
  rl_get_screen_size(&rows, &before);
  rl_reset_screen_size();
  int after = 0;
  rl_get_screen_size(&rows, &after);
  if (after <= 0 || after == before) return;
  const std::size_t rows_above = columns_to_cursor() / static_cast<std::size_t>(after);
  if (starts_above_screen(rows_above)) {
    redraw_unseen();
    return;
  }
  const char* up = tgetstr("up", nullptr);
  const char* clear_below = tgetstr("cd", nullptr);
  if (up != nullptr && clear_below != nullptr) {
    std::fputc('\r', rl_outstream);
    for (std::size_t row = 0; row != rows_above; ++row) tputs(up, 1, &put_byte);
    tputs(clear_below, 1, &put_byte);
  } else {
    // A terminal that cannot do that gets the line again on a row of its own.
    rl_crlf();
  }
  rl_forced_update_display();
}

// A narrower window makes a wrapped line taller; tmux, as most terminals, keeps the cursor on its
// row and pushes the rows above into the scrollback, the line's own first rows with them when it
// starts near the top. No cursor movement reaches them there, and a line drawn anew below them
// would leave them behind, to come back as stale rows when the window widens again.
bool readline_input::starts_above_screen(std::size_t rows_above) {
  if (rows_above == 0) return false;
  const char* ask = tgetstr("u7", nullptr);
  if (ask == nullptr || std::string_view(ask) != cursor_report_request) return false;
  std::fputs(ask, rl_outstream);
  std::fflush(rl_outstream);
  const std::optional<int> row = keys.cursor_row();
  return row && static_cast<std::size_t>(*row) < rows_above;
}

// The terminal has laid the line out again already, as one wrapped line with its rows in the
// scrollback: readline draws it where nothing shows, so that its idea of the screen is the
// terminal's, and the line stays whole for the next resize.
void readline_input::redraw_unseen() {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): closed below, once readline has drawn
  std::FILE* nowhere = std::fopen("/dev/null", "w");
  if (nowhere == nullptr) return;
  std::FILE* terminal = rl_outstream;
  std::fflush(terminal);
  rl_outstream = nowhere;
  rl_forced_update_display();
  rl_outstream = terminal;
  std::fclose(nowhere);  // NOLINT(cppcoreguidelines-owning-memory): opened just above
}

// Screen columns from the start of the prompt to the cursor, as readline draws the line.
std::size_t readline_input::columns_to_cursor() {
  std::size_t column = 0;
  const auto add = [&column](std::string_view text) {
    std::mbstate_t state{};
    while (!text.empty()) {
      wchar_t c = 0;
      std::size_t length = std::mbrtowc(&c, text.data(), text.size(), &state);
      if (length == 0 || length > text.size()) {
        // readline shows a byte that is no character as "\ooo".
        state = std::mbstate_t{};
        column += octal_width;
        length = 1;
      } else {
        advance(column, c);
      }
      text.remove_prefix(length);
    }
  };
  add(rl_prompt == nullptr ? "" : rl_prompt);
  add(std::string_view(rl_line_buffer, static_cast<std::size_t>(rl_point)));
  return column;
}

std::optional<std::string> readline_input::next_pasted_line() {
  const std::size_t line_end = pasted.find('\n');
  if (line_end == std::string::npos) return std::nullopt;
  std::string line = pasted.substr(0, line_end);
  pasted.erase(0, line_end + 1);
  return line;
}

// A pasted line stands on the screen as if typed and entered; its control characters, which the
// terminal would obey, show as readline shows them ("^[").
void readline_input::show_pasted_line(std::string_view prompt, const std::string& line) {
  out << prompt;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c != '\t' && (byte < first_printable || byte == delete_character)) {
      out << '^' << static_cast<char>(c ^ control_offset);
    } else {
      out << c;
    }
  }
  out << '\n';
  out.flush();
}

int readline_input::read_byte(std::FILE* /*stream*/) { return current->keys.take_byte(); }

// Whether a key is there for readline within its keyboard timeout: bytes that may go to it, or
// new ones that the terminal sends meanwhile.
int readline_input::input_available() {
  const int timeout_us = rl_set_keyboard_input_timeout(0);
  rl_set_keyboard_input_timeout(timeout_us);
  return current->keys.available(timeout_us / microseconds_per_ms) ? 1 : 0;
}

void readline_input::line_done(char* text) {
  rl_callback_handler_remove();
  if (text == nullptr) {
    current->finished_at_end = true;
    current->finished = std::string();
    return;
  }
  current->finished = std::string(text);
  // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): readline's
  std::free(text);
}

char** readline_input::complete(const char* text, int /*start*/, int /*end*/) {
  // Function names alone, never file names; the name brings its "(", and no blank after it.
  rl_attempted_completion_over = 1;
  rl_completion_append_character = '\0';
  if (current->editing != line_kind::expression) return nullptr;
  return rl_completion_matches(text, &readline_input::next_function_name);
}

char* readline_input::next_function_name(const char* text, int state) {
  static std::size_t next = 0;
  if (state == 0) next = 0;
  const std::string_view typed_name(text);
  while (next < operations.size()) {
    const operation& op = operations.at(next++);
    if (!op.is_function || !op.name.starts_with(typed_name)) continue;
    // readline frees each name with free().
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
    auto* name = static_cast<char*>(std::malloc(op.name.size() + 1));
    if (name == nullptr) return nullptr;
    std::memcpy(name, op.name.data(), op.name.size());
    name[op.name.size()] = '\0';
    return name;
  }
  return nullptr;
}

// readline's own Ctrl-L draws the line's last row alone: the question's lines above it would be
// gone.
int readline_input::clear_screen(int /*count*/, int /*key*/) {
  const char* clear = rl_get_termcap("cl");
  if (clear != nullptr && *clear != '\0') {
    tputs(clear, 1, &put_byte);
  } else {
    rl_crlf();
  }
  std::fputs(current->question_lines.c_str(), rl_outstream);
  rl_forced_update_display();
  return 0;
}

// readline's own paste puts every pasted line into the one being edited, line ends and all: here
// the first pasted line ends this one, and each further line answers the next question.
int readline_input::paste(int /*count*/, int /*key*/) {
  constexpr std::string_view paste_end = "\x1b[201~";
  std::string text;
  while (!std::string_view(text).ends_with(paste_end)) {
    const int byte = rl_read_key();
    if (byte < 0) break;
    text.push_back(static_cast<char>(byte));
  }
  if (std::string_view(text).ends_with(paste_end)) text.resize(text.size() - paste_end.size());
  text = pasted_lines(text,
                      is_blank(std::string_view(rl_line_buffer, static_cast<std::size_t>(rl_end))));
  // In vi's command mode a paste is text, not commands.
  if (rl_editing_mode == vi_editing_mode &&
      rl_get_keymap() == static_cast<Keymap>(vi_movement_keymap)) {
    rl_vi_append_mode(1, 'a');
  }
  const std::size_t line_end = text.find('\n');
  rl_insert_text(text.substr(0, line_end).c_str());
  if (line_end == std::string::npos) return 0;
  rl_redisplay();
  current->pasted = text.substr(line_end + 1);
  return rl_newline(1, '\n');
}

}  // namespace calcola

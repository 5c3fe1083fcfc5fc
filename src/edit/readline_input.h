// Lines typed at a terminal, through GNU readline: the user edits them with readline's keys and
// ~/.inputrc, calls back this run's expressions and completes function names with Tab. It names
// readline's types: only edit/ includes it, the console reaches it through edit/line_editor.h.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "edit/keys.h"
#include "edit/line_input.h"
#include "edit/signals.h"
#include "edit/typed_keys.h"

namespace calcola {

class readline_input final : public line_input {
  // Only open_at_terminal builds one: it alone knows whether readline may start.
  struct opening {
    explicit opening() = default;
  };

 public:
  // Null unless standard input and standard output are both terminals; the caller then reads
  // through the plain stream instead. readline is one per program: so is this object.
  static std::unique_ptr<readline_input> open_at_terminal(std::ostream& output);

  // Ctrl-C discards the line being typed and asks again; Ctrl-D on an empty line is the end of
  // input, here and at every later read.
  [[nodiscard]] bool read_line(std::string_view prompt, line_kind kind, std::string& line) override;
  // A blank line, or Ctrl-C, shows the question again.
  [[nodiscard]] bool read_answer(std::string_view prompt, char& answer) override;

  readline_input(opening /*only open_at_terminal*/, std::ostream& output);
  readline_input(const readline_input&) = delete;
  readline_input& operator=(const readline_input&) = delete;
  ~readline_input() override;

 private:
  enum class outcome { line, interrupted, ended };

  void start_readline();
  // One edited line, without its line break.
  outcome edit(std::string_view prompt, line_kind kind, std::string& line);
  outcome run_editor(std::string_view prompt, std::string& line);
  // Waits for a key or a signal; false once the terminal has nothing more to give.
  bool wait_for_input();
  // What the signals that came ask for; true when Ctrl-C discards the line.
  bool act_on_signals();
  void discard_line();
  static void stop_and_continue();
  static void take_terminal_again();
  void redraw_after_resize();
  // Whether the line's first row is no longer on the screen, `rows_above` rows above the
  // cursor's, as the terminal reports the cursor's row; false where it cannot tell.
  [[nodiscard]] bool starts_above_screen(std::size_t rows_above);
  static void redraw_unseen();
  [[nodiscard]] static std::size_t columns_to_cursor();
  // Keeps an expression for recall, as it was entered.
  static void remember(const std::string& line);

  // The next whole line of a paste, which stands for a typed line; the rest of the paste waits.
  std::optional<std::string> next_pasted_line();
  void show_pasted_line(std::string_view prompt, const std::string& line);

  // readline's hooks and calcola's commands, which reach this object through `current`.
  static int read_byte(std::FILE* stream);
  static int input_available();
  static void line_done(char* text);
  static char** complete(const char* text, int start, int end);
  static char* next_function_name(const char* text, int state);
  static int clear_screen(int count, int key);
  static int paste(int count, int key);

  std::ostream& out;
  // The whole lines of the question above the line, which a cleared screen shows again.
  std::string question_lines;
  line_kind editing = line_kind::value;
  // Ctrl-D, or a terminal that is gone: no line will come any more.
  bool ended = false;
  // The line readline handed over, once it has.
  std::optional<std::string> finished;
  bool finished_at_end = false;
  typed_keys keys;
  // The rest of a paste, its line ends as LF.
  std::string pasted;
  signal_watch signals;
  // The one key of discard_line, alone, so that no key typed can reach its command.
  Keymap discarding = nullptr;
};

}  // namespace calcola

// Lines typed at a terminal, through libedit: the user can edit them, call back this run's
// expressions with the arrow keys and complete function names with Tab.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "edit/characters.h"
#include "edit/handles.h"
#include "edit/line_input.h"
#include "edit/reader.h"
#include "edit/signals.h"

namespace calcola {

class edit_input final : public line_input {
  // Only open_at_terminal builds one: it alone knows whether libedit started.
  struct opening {
    explicit opening() = default;
  };

 public:
  // Null unless standard input and standard output are both terminals, a character set is
  // there for libedit (see editor_character_set), and libedit starts on them; the caller then
  // reads through the plain stream instead.
  static std::unique_ptr<edit_input> open_at_terminal(std::ostream& output);

  // Ctrl-C discards the line being typed and asks again; Ctrl-D on an empty line is the end of
  // input, here and at every later read.
  [[nodiscard]] bool read_line(std::string_view prompt, line_kind kind, std::string& line) override;
  // A blank line, or Ctrl-C, shows the question again.
  [[nodiscard]] bool read_answer(std::string_view prompt, char& answer) override;

  edit_input(opening /*only open_at_terminal*/, std::ostream& output, locale_owner character_set,
             std::unique_ptr<history_handle, history_closer> past_lines,
             std::unique_ptr<editline_handle, editline_closer> line_editor);
  // libedit keeps this object's address to ask for the prompt and the keys.
  edit_input(const edit_input&) = delete;
  edit_input& operator=(const edit_input&) = delete;
  ~edit_input() override = default;

 private:
  enum class outcome { line, interrupted, ended };

  // One edited line, without its line break.
  outcome edit(std::string_view prompt, line_kind kind, std::string& line);
  void show_interrupted_line();
  // Keeps an expression for recall, as it was entered.
  void remember(const std::string& line);

  // libedit's reading function: 1 and a character, 0 at the end of input, -1 on an error or
  // when Ctrl-C discards the line.
  int next_key(wchar_t& key);
  // What the signals that came ask for; true when Ctrl-C discards the line.
  bool act_on_signals();
  void stop_and_continue();
  void take_terminal_again();
  void redraw_after_resize();
  // Whether the line's first row is no longer on the screen, `rows_above` rows above the
  // cursor's, as the terminal reports the cursor's row; false where it cannot tell.
  [[nodiscard]] bool starts_above_screen(std::size_t rows_above);
  void refresh_unseen(std::FILE* terminal);
  // Bracketed paste, where the terminal has it: on while a line is edited, off otherwise.
  void set_bracketed_paste(bool on) const;
  [[nodiscard]] int columns() const;
  // Screen columns from the start of the prompt to the cursor.
  [[nodiscard]] std::size_t cursor_column() const;

  static edit_input& owner(editline_handle* line_editor);
  static char* prompt_of(editline_handle* line_editor);
  static int read_key(editline_handle* line_editor, wchar_t* key);
  static unsigned char complete_function_name(editline_handle* line_editor, int key);
  static unsigned char search_history(editline_handle* line_editor, int key);
  static unsigned char clear_screen(editline_handle* line_editor, int key);

  std::ostream& out;
  // What libedit shows before the line; it asks for it again at every redraw.
  std::string shown_prompt;
  // The whole lines of the question above it, which a cleared screen shows again.
  std::string question_lines;
  // The terminal's sequences that turn bracketed paste on and off; empty where it has none.
  std::string paste_on;
  std::string paste_off;
  line_kind editing = line_kind::value;
  // Ctrl-D, or a terminal that is gone: no line will come any more.
  bool ended = false;
  // Ctrl-C came while the line was being typed.
  bool line_interrupted = false;
  locale_owner characters;
  signal_watch signals;
  key_reader keys;
  // Declared before the editor, so that the editor, which refers to it, goes first.
  std::unique_ptr<history_handle, history_closer> past;
  std::unique_ptr<editline_handle, editline_closer> editor;
};

}  // namespace calcola

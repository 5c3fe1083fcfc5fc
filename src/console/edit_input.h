// Lines typed at a terminal, through libedit: the user can edit them, call back this run's
// expressions with the arrow keys and complete function names with Tab.
#pragma once

#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "console/line_input.h"

// libedit's own handles, as histedit.h names them; only edit_input.cpp needs the header.
struct editline;
struct history;

namespace calcola {

// Named here, before histedit.h declares its function `history`, which hides the struct.
using editline_handle = ::editline;
using history_handle = ::history;

struct editline_closer {
  void operator()(editline_handle* editor) const noexcept;
};
struct history_closer {
  void operator()(history_handle* past) const noexcept;
};

// Sets LC_CTYPE, and no other category, to a UTF-8 locale, so that libedit reads, shows and
// hands back every typed character whole; false, with LC_CTYPE back at "C", when the machine
// has none. Only libedit looks at it: the program's own character tests and number
// conversions give the same answers in either.
bool use_utf8_characters();

class edit_input final : public line_input {
  // Only open_at_terminal builds one: it alone knows whether libedit started.
  struct opening {
    explicit opening() = default;
  };

 public:
  // Null unless standard input and standard output are both terminals, a UTF-8 character set
  // is there for libedit, and libedit starts on them; the caller then reads through the plain
  // stream instead.
  static std::unique_ptr<edit_input> open_at_terminal(std::ostream& output);

  // Ctrl-C discards the line being typed and asks again; Ctrl-D on an empty line is the end of
  // input, here and at every later read.
  [[nodiscard]] bool read_line(std::string_view prompt, line_kind kind, std::string& line) override;
  // A blank line, or Ctrl-C, shows the question again.
  [[nodiscard]] bool read_answer(std::string_view prompt, char& answer) override;

  edit_input(opening /*only open_at_terminal*/, std::ostream& output,
             std::unique_ptr<history_handle, history_closer> past_lines,
             std::unique_ptr<editline_handle, editline_closer> line_editor);
  // libedit keeps this object's address to ask for the prompt.
  edit_input(const edit_input&) = delete;
  edit_input& operator=(const edit_input&) = delete;
  ~edit_input() override;

 private:
  enum class outcome { line, interrupted, ended };

  // One edited line, without its line break.
  outcome edit(std::string_view prompt, line_kind kind, std::string& line);
  void bind_keys();
  void show_interrupted_line();

  static edit_input& owner(editline_handle* line_editor);
  static char* prompt_of(editline_handle* line_editor);
  static unsigned char complete_function_name(editline_handle* line_editor, int key);

  std::ostream& out;
  // What libedit shows before the line; it asks for it again at every redraw.
  std::string shown_prompt;
  line_kind editing = line_kind::value;
  // Ctrl-D, or a terminal that is gone: no line will come any more.
  bool ended = false;
  struct sigaction interrupt_before {};
  // Declared before the editor, so that the editor, which refers to it, goes first.
  std::unique_ptr<history_handle, history_closer> past;
  std::unique_ptr<editline_handle, editline_closer> editor;
};

}  // namespace calcola

// Lines typed at a terminal, through libedit: the user can edit them and call back this run's
// expressions with the arrow keys.
#pragma once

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

class edit_input final : public line_input {
  // Only open_at_terminal builds one: it alone knows whether libedit started.
  struct opening {
    explicit opening() = default;
  };

 public:
  // Null unless standard input and standard output are both terminals and libedit starts on
  // them; the caller then reads through the plain stream instead.
  static std::unique_ptr<edit_input> open_at_terminal(std::ostream& output);

  // A line read without a prompt is an expression (its prompt lines are printed before the
  // read) and joins the history when it is not empty; a line read after a prompt answers that
  // prompt, a value, and does not.
  bool read_line(std::string_view prompt, std::string& line) override;
  bool read_answer(std::string_view prompt, char& answer) override;

  edit_input(opening, std::ostream& output,
             std::unique_ptr<history_handle, history_closer> past_lines,
             std::unique_ptr<editline_handle, editline_closer> line_editor);
  // libedit keeps this object's address to ask for the prompt.
  edit_input(const edit_input&) = delete;
  edit_input& operator=(const edit_input&) = delete;

 private:
  // One edited line, without its line break; false at the end of input (Ctrl-D on an empty
  // line), with `line` then holding what was read before it.
  bool edit(std::string_view prompt, bool with_history, std::string& line);

  static char* prompt_of(editline_handle* editor);

  std::ostream& out;
  // What libedit shows before the line; it asks for it again at every redraw.
  std::string shown_prompt;
  // Declared before the editor, so that the editor, which refers to it, goes first.
  std::unique_ptr<history_handle, history_closer> past;
  std::unique_ptr<editline_handle, editline_closer> editor;
};

}  // namespace calcola

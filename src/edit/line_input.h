// Where the console's answers come from: a plain stream (console/stream_input.h), or the line
// editor at a terminal. The interface lives with the editor, which the console sees and which
// must not see the console.
#pragma once

#include <string>
#include <string_view>

namespace calcola {

// What a line answers: an expression, which a line editor keeps for recall and completes
// function names in, or the value of a variable, which it does not.
enum class line_kind { expression, value };

class line_input {
 public:
  virtual ~line_input() = default;

  // Shows `prompt` (whatever stands before the answer: whole lines, or a text that ends
  // without a line break), then reads one line without its line break. False when the input
  // had ended before anything could be read: `line` is then empty. A last line that the end
  // of input cuts short is still a line.
  [[nodiscard]] virtual bool read_line(std::string_view prompt, line_kind kind,
                                       std::string& line) = 0;

  // Shows `prompt`, then takes the first character that is not white space, on this line or a
  // later one, and discards the rest of its line. False at the end of input.
  [[nodiscard]] virtual bool read_answer(std::string_view prompt, char& answer) = 0;
};

}  // namespace calcola

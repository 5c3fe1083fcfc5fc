// Where the console's answers come from: a plain stream, or a line editor at a terminal.
#pragma once

#include <istream>
#include <ostream>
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

// Reads `in` and writes prompts to `out`; whatever is pending on `out` must reach the user
// before each read, which the caller arranges by tying the streams.
class stream_input final : public line_input {
 public:
  stream_input(std::istream& input, std::ostream& output) : in(input), out(output) {}

  [[nodiscard]] bool read_line(std::string_view prompt, line_kind kind, std::string& line) override;
  [[nodiscard]] bool read_answer(std::string_view prompt, char& answer) override;

 private:
  std::istream& in;
  std::ostream& out;
};

}  // namespace calcola

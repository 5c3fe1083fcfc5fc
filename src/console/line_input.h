// Where the console's answers come from: a plain stream, or a line editor at a terminal.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace calcola {

class line_input {
 public:
  virtual ~line_input() = default;

  // Shows `prompt`, a text that ends without a line break and stands before the answer, then
  // reads one line without its line break. False when the input ended before a line break:
  // `line` then holds what was read before the end, possibly nothing.
  virtual bool read_line(std::string_view prompt, std::string& line) = 0;

  // Shows `prompt`, then takes the first character that is not white space, on this line or a
  // later one, and discards the rest of its line. False at the end of input.
  virtual bool read_answer(std::string_view prompt, char& answer) = 0;
};

// Reads `in` and writes prompts to `out`; whatever is pending on `out` must reach the user
// before each read, which the caller arranges by tying the streams.
class stream_input final : public line_input {
 public:
  stream_input(std::istream& input, std::ostream& output) : in(input), out(output) {}

  bool read_line(std::string_view prompt, std::string& line) override;
  bool read_answer(std::string_view prompt, char& answer) override;

 private:
  std::istream& in;
  std::ostream& out;
};

}  // namespace calcola

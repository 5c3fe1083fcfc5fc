// The console's answers from a plain stream: a pipe, a file, or a terminal without the line
// editor.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "edit/line_input.h"

namespace calcola {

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

/*
 * Builds the text inputs the benchmarks feed: one generated arithmetic line, a batch of expression
 * lines for a whole session, and a session that evaluates one line again with new values. Each
 * result is a std::string built by appending, and both session inputs end with the empty line that
 * ends the program.
 */
#include "inputs.h"

namespace calcola::bench {

std::string generated_line(std::size_t tokens) {
  static constexpr char operators[] = {'+', '*', '-', '/'};
  std::string line;
  line.reserve(tokens * 2);
  for (std::size_t i = 0; i < tokens; ++i) {
    if (i % 2 == 0) {
      line += static_cast<char>('1' + (i / 2) % 9);
    } else {
      line += operators[(i / 2) % 4];
    }
  }
  return line;
}

std::string batch_session(std::size_t lines) {
  std::string input;
  for (std::size_t i = 0; i < lines; ++i) {
    input += std::to_string(i % 97) + ".5*sqrt(2.25)+7/2-1.5^2+exp(0.5)\n";
  }
  input += '\n';
  return input;
}

std::string again_session(std::size_t cycles) {
  std::string input = std::string(again_expression) + "\n0.5\n";
  // Each cycle adds at most seven bytes ("y\n", a value of up to four characters, '\n'), and the
  // closing "n\n\n" adds three.
  input.reserve(input.size() + cycles * 7 + 3);
  // Values in turn, so that every cycle prints a different listing and result.
  static constexpr const char* values[] = {"1.25", "-3", "0.75", "2e3"};
  for (std::size_t i = 0; i < cycles; ++i) {
    input += "y\n";
    input += values[i % 4];
    input += '\n';
  }
  input += "n\n\n";
  return input;
}

}  // namespace calcola::bench

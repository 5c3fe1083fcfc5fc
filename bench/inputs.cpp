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

}  // namespace calcola::bench

// One line through translation and evaluation. The input is the line, then a line break, then
// one line per value handed to the line's variables in order (reused when they run out).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/variable_dialogue.h"
#include "evaluate/expression.h"

namespace {

bool known_code(int code) {
  using calcola::infix_reader;
  return code == infix_reader::ok || code == infix_reader::parsing_error ||
         code == infix_reader::parenthesis_error || code == infix_reader::operator_error ||
         code == infix_reader::syntax_error;
}

std::vector<std::string> split_lines(std::string_view rest) {
  std::vector<std::string> lines;
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto line_end = input.find('\n');
  const std::string line(input.substr(0, line_end));
  std::vector<std::string> values;
  if (line_end != std::string_view::npos) values = split_lines(input.substr(line_end + 1));

  calcola::expression e(line.c_str());
  if (!known_code(e.code)) std::abort();
  if (e.code != calcola::infix_reader::ok) return 0;

  std::vector<std::string> names;
  calcola::collect_variable_names(e.registry(), names);
  std::size_t next = 0;
  for (int round = 0; round < 2 && e.code == calcola::infix_reader::ok; ++round) {
    for (const std::string& name : names) {
      std::string text = values.empty() ? std::string() : values[next++ % values.size()];
      e.set_variable(calcola::variable(name, calcola::value_line_number(text)));
    }
    (void)e.evaluate();
    if (e.code != calcola::infix_reader::ok && e.code != calcola::evaluator::evaluation_error) {
      std::abort();
    }
  }
  return 0;
}

// One line through translation and evaluation. The input is the line, then a line break, then
// one line per value handed to the line's variables in order (reused when they run out).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/variable_dialogue.h"
#include "evaluate/expression.h"
#include "numbers/number_text.h"

namespace {

using calcola::expression;

bool known_code(int code) {
  return std::find(expression::codes.begin(), expression::codes.end(), code) !=
         expression::codes.end();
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

  expression e(line.c_str());
  // A translation never fails with the evaluation's code.
  if (!known_code(e.code()) || e.code() == expression::evaluation_error) std::abort();
  if (e.code() != expression::ok) return 0;

  const std::vector<std::string> names = calcola::collect_variable_names(e.registry());
  std::size_t next = 0;
  for (int round = 0; round < 2 && e.code() == expression::ok; ++round) {
    for (const std::string& name : names) {
      // A view of the value itself: `values.empty() ? "" : values[i]` would be a view of a
      // temporary copy, gone before the conversion reads it.
      const std::string_view text =
          values.empty() ? std::string_view{} : std::string_view{values[next++ % values.size()]};
      // A text that is not one number: the dialogue would ask again; here it is 0.
      e.set_variable(calcola::variable(name, calcola::value_line_number(text).value_or(0.0)));
    }
    (void)e.evaluate();
    if (e.code() != expression::ok && e.code() != expression::evaluation_error) std::abort();
  }
  return 0;
}

#include "console/variable_dialogue.h"

#include <algorithm>
#include <cctype>

#include "console/messages.h"
#include "scanner/number_text.h"

namespace calcola {

int collect_variable_names(const variable_registry& registry, std::vector<std::string>& names) {
  for (const auto& [key, v] : registry) {
    if (!v->is_own_holder()) continue;
    std::string name = v->get_name();
    if (name != constant_name) names.push_back(std::move(name));
  }
  return static_cast<int>(names.size());
}

double value_line_number(std::string& line) {
  bool whole = false;
  return value_line_number(line, whole);
}

double value_line_number(std::string& line, bool& whole) {
  // As in the expression itself, so that "2,5" is two and a half, not 2.
  std::replace(line.begin(), line.end(), ',', '.');
  std::size_t start = 0;
  while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])) != 0) ++start;
  const std::string_view rest = std::string_view(line).substr(start);
  std::size_t length = 0;
  const double number = leading_number(rest, length);
  whole = length != 0 && length == rest.size();
  return number;
}

namespace {

bool user_wants_changes(line_input& in) {
  char answer = '\0';
  // The end of input is a no: a yes would ask again and again with nothing left to read.
  if (!in.read_answer(text::change_question, answer)) return false;
  return answer == 'y' || answer == 'Y';
}

}  // namespace

bool ask_variables(expression& e, bool forced, line_input& in, std::ostream& out) {
  std::vector<std::string> names;
  if (collect_variable_names(e.registry(), names) == 0) {
    out << text::no_variables;
    return false;
  }
  if (!forced && !user_wants_changes(in)) return false;
  std::string prompt;
  std::string line;
  for (const std::string& name : names) {
    prompt.assign(name).append(text::value_prompt_suffix);
    // After the end of input every value is 0, as an empty line gives.
    const double number =
        in.read_line(prompt, line_kind::value, line) ? value_line_number(line) : 0.0;
    const variable typed(name, number);
    e.set_variable(typed);
  }
  return true;
}

}  // namespace calcola

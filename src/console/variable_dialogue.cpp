// The questions for the values of a line's variables, and the (y/n) question that repeats them.
#include "console/variable_dialogue.h"

#include <optional>

#include "numbers/number_text.h"
#include "wording/messages.h"

namespace calcola {

namespace {

bool user_wants_changes(line_input& in) {
  char answer = '\0';
  // The end of input is a no: a yes would ask again and again with nothing left to read.
  if (!in.read_answer(wording::change_question, answer)) return false;
  return answer == 'y' || answer == 'Y';
}

// The number typed for one variable, asked again until the line is one number. After the end
// of input every value is 0, as an empty line gives.
double ask_value(std::string_view prompt, line_input& in, std::ostream& out) {
  std::string line;
  while (in.read_line(prompt, line_kind::value, line)) {
    if (const std::optional<double> number = value_line_number(line)) return *number;
    out << wording::not_a_number << '\n';
  }
  return 0.0;
}

}  // namespace

bool ask_variables(expression& e, bool forced, line_input& in, std::ostream& out) {
  const std::vector<std::string> names = collect_variable_names(e.registry());
  if (names.empty()) {
    out << wording::no_variables;
    return false;
  }
  if (!forced && !user_wants_changes(in)) return false;
  std::string prompt;
  for (const std::string& name : names) {
    prompt.assign(name).append(wording::value_prompt_suffix);
    const variable typed(name, ask_value(prompt, in, out));
    e.set_variable(typed);
  }
  return true;
}

}  // namespace calcola

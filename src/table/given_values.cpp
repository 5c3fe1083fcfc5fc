// The values and columns given beside an expression, checked once, before any table is read: the
// command line's one expression and the table mode take them from here.
#include "table/given_values.h"

#include <algorithm>

#include "model/characters.h"
#include "numbers/number_text.h"
#include "wording/exit_status.h"
#include "wording/script_messages.h"
#include "translate/variable_registry.h"

namespace calcola {

std::optional<std::size_t> given_values::index_of(const variable* named) const {
  const auto found = std::find(variables.begin(), variables.end(), named);
  if (named == nullptr || found == variables.end()) return std::nullopt;
  return static_cast<std::size_t>(found - variables.begin());
}

namespace {

// The dialogue's message for a value given as NAME=VALUE that is not one number, and the
// argument.
int refuse_given_value(std::ostream& err, std::string_view given) {
  err << wording::error_prefix << wording::not_a_number << ": ";
  wording::write_visible(err, given);
  err << '\n';
  return status_failed;
}

// The registry keeps names in lower case; a message names a variable as the expression writes
// it (its first spelling there), so that "detN" is found in the command that failed. A run of
// letters and digits is a name when it starts with a letter, and a number, its exponent's
// letter included, when it starts with a digit.
void learn_written_names(std::string_view text, const expression& e, given_values& given) {
  std::vector<bool> taken(given.names.size(), false);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t past = at;
    while (past < text.size() && is_letter_or_digit(text[past])) ++past;
    if (past == at) {
      ++at;
      continue;
    }
    const std::optional<std::size_t> index =
        is_letter(text[at]) ? given.index_of(e.find_variable(text.substr(at, past - at)))
                            : std::nullopt;
    if (index && !taken[*index]) {
      given.names[*index] = text.substr(at, past - at);
      taken[*index] = true;
    }
    at = past;
  }
}

}  // namespace

int give_values(expression& e, std::string_view text, std::span<const std::string_view> assignments,
                given_values& given, std::ostream& err) {
  given.names = collect_variable_names(e.registry());
  given.variables.clear();
  for (const std::string& name : given.names) given.variables.push_back(e.find_variable(name));
  given.arguments.assign(given.names.size(), {});
  learn_written_names(text, e, given);
  for (const std::string_view assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    // A registered name the dialogue does not ask for is none of the expression's variables.
    const std::optional<std::size_t> index =
        given.index_of(e.find_variable(assignment.substr(0, equals)));
    if (!index) {
      return wording::complain(err, status_failed, wording::not_in_expression,
                            assignment.substr(0, equals));
    }
    // As the dialogue reads a value line, but an empty VALUE is no number a script meant.
    const std::string_view value = assignment.substr(equals + 1);
    const std::optional<double> number = value_line_number(value);
    if (!number || is_blank(value)) return refuse_given_value(err, assignment);
    given.variables[*index]->set_value(*number);
    given.arguments[*index] = assignment;
  }
  return status_answered;
}

int check_columns(const expression& e, const given_values& given,
                  std::vector<column_choice>& columns, std::ostream& err) {
  std::vector<column_choice> kept;
  for (const column_choice& choice : columns) {
    const std::optional<std::size_t> index = given.index_of(e.find_variable(choice.name));
    if (!index) return wording::complain(err, status_failed, wording::not_in_expression, choice.name);
    if (!given.arguments[*index].empty()) {
      return wording::complain(err, status_bad_usage, wording::value_for_column, given.arguments[*index],
                            wording::see_help);
    }
    std::erase_if(kept, [&](const column_choice& earlier) {
      return given.index_of(e.find_variable(earlier.name)) == index;
    });
    kept.push_back(choice);
  }
  columns = std::move(kept);
  return status_answered;
}

}  // namespace calcola

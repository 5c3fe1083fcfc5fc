// The checks of what the command line hands the table mode, made in one place for the command
// line, which makes them before any table is read, and for the table mode, which is also driven
// without it.
#include "table/table_options.h"

#include <algorithm>

#include "wording/exit_status.h"
#include "wording/script_messages.h"

namespace calcola {

std::optional<std::size_t> given_values::index_of(const variable* named) const {
  const auto found = std::find(variables.begin(), variables.end(), named);
  if (named == nullptr || found == variables.end()) return std::nullopt;
  return static_cast<std::size_t>(found - variables.begin());
}

std::optional<column_choice_fault> check_column_choice(const expression& e,
                                                       const given_values& given,
                                                       const column_choice& choice) {
  const std::optional<std::size_t> index = given.index_of(e.find_variable(choice.name));
  if (!index) {
    return column_choice_fault{status_failed, wording::not_in_expression, choice.name, {}};
  }
  if (!given.arguments[*index].empty()) {
    return column_choice_fault{status_bad_usage, wording::value_for_column, given.arguments[*index],
                               wording::see_help};
  }
  return std::nullopt;
}

}  // namespace calcola

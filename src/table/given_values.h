// What the command line gives an expression besides a table: the values of NAME=VALUE, and the
// columns of -c, checked against the expression's variables once for every table that follows.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate/expression.h"
#include "model/variable.h"

namespace calcola {

// Every variable the dialogue would ask for, in its order, with its name as the expression writes
// it and the NAME=VALUE argument that gave it its number, or an empty text when none did.
struct given_values {
  std::vector<variable*> variables;  // the expression's own, found through its registry
  std::vector<std::string> names;    // for messages
  std::vector<std::string_view> arguments;

  // Where `named` stands among the variables; nothing for one that is none of them, or null.
  [[nodiscard]] std::optional<std::size_t> index_of(const variable* named) const;
};

// Sets the values of `assignments` (each NAME=VALUE, with a name before its "=") on the
// expression written as `text`, and says in `given` which variable each gave; the last of several
// for one name counts. status_answered, or status_failed after the complaint on `err`.
int give_values(expression& e, std::string_view text, std::span<const std::string_view> assignments,
                given_values& given, std::ostream& err);

// -c NAME=COLUMN as given: a variable's name and a column's header name or number.
struct column_choice {
  std::string_view name;
  std::string_view column;
};

// Each -c names one of the expression's variables, and one that no NAME=VALUE gives a number; of
// several for one variable the last is kept, as of several values. status_answered, or the
// status after the complaint on `err`.
int check_columns(const expression& e, const given_values& given,
                  std::vector<column_choice>& columns, std::ostream& err);

}  // namespace calcola

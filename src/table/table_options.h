// What the command line hands the table mode: the values given beside the table, the columns
// chosen for variables, and how the table is read and its results written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/variable.h"
#include "numbers/number_format.h"

namespace calcola {

// What the command line gave an expression besides the table: every variable the dialogue
// would ask for, in its order, with its name as the expression writes it and the NAME=VALUE
// argument that gave it its number, or an empty text when none did.
struct given_values {
  std::vector<variable*> variables;  // the expression's own, found through its registry
  std::vector<std::string> names;    // for messages
  std::vector<std::string_view> arguments;
};

// -c NAME=COLUMN as given: a variable's name and a column's header name or number.
struct column_choice {
  std::string_view name;
  std::string_view column;
};

// How the table is read and its results written.
struct table_options {
  int digits = default_digits;
  std::vector<column_choice> columns;
  // One character that overrides the header's guess.
  std::optional<char> separator;
  // A header line given in place of the input's first line: every input line is then a row.
  std::optional<std::string_view> header;
  // The name of a last column that holds the result, after each input line as it came.
  std::optional<std::string_view> append;
};

// False for a separator that would cut quoted cells or lines: '"', CR and LF.
[[nodiscard]] bool usable_separator(char separator);

}  // namespace calcola

// What the command line hands the table mode: the values given beside the table, the columns
// chosen for variables, and how the table is read and its results written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate/expression.h"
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

  // Where `named` stands among the variables; nothing for one that is none of them, or null.
  [[nodiscard]] std::optional<std::size_t> index_of(const variable* named) const;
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
  // The cells' one decimal mark ('.' or ','), and the mark between their whole part's groups of
  // three digits (',', '.', '\'', or ' ', which also takes the no-break spaces). Without either,
  // a cell reads as a value line does, but that in a ',' table no ',' is a decimal point.
  std::optional<char> decimal;
  std::optional<char> thousands;
  // Lines that start with this character are no rows, before the header and among the rows.
  std::optional<char> comment;
  // How many lines before the header are not the table's.
  std::size_t skip = 0;
};

// Why a -c cannot stand, as its complaint says it: the status, the message, the input it is
// about and what follows that.
struct column_choice_fault {
  int status;
  std::string_view message;
  std::string_view subject;
  std::string_view hint;
};

// A -c names one of the expression's variables, and one that no NAME=VALUE gives a number.
[[nodiscard]] std::optional<column_choice_fault> check_column_choice(const expression& e,
                                                                     const given_values& given,
                                                                     const column_choice& choice);

// False for a separator that would cut quoted cells or lines: '"', CR and LF.
[[nodiscard]] bool usable_separator(char separator);

}  // namespace calcola

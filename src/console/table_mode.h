// One expression over a table read from a stream, as spreadsheets, R and csv writers save
// tables: a header of names, then one result line for every row, with the expression translated
// once and evaluated for each row.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/number_format.h"
#include "evaluate/expression.h"
#include "model/variable.h"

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

// Reads the table from `in` and writes on `out`, for each row, its result, or an empty line for
// a row that gives none, with the reason on `err`, prefixed by `source` (a file's name; empty
// for standard input); a line with nothing on it is no row and gives an empty line. With
// `append`, each line goes out as it came with the result as one more cell. Every variable needs
// a column or a NAME=VALUE argument, not both. Returns the exit status: a failure before the
// first row, or whether every row gave its result.
int run_table(expression& e, const given_values& given, const table_options& options,
              std::string_view source, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace calcola

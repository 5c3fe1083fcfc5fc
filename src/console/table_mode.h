// One expression over a table read from a stream: a header of names, then one result line for
// every row, with the expression translated once and evaluated for each row.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate/expression.h"

namespace calcola {

// What the command line gave an expression besides the table: for every variable the dialogue
// would ask for, in its order, the NAME=VALUE argument that gave it its number, or an empty
// text when none did.
struct given_values {
  std::vector<std::string> names;
  std::vector<std::string_view> arguments;
};

// Reads the table from `in` and writes on `out`, for each row, its result with `digits`
// significant digits, or an empty line for a row that gives none, with the reason on `err`.
// Every variable needs a column or a NAME=VALUE argument, not both. Returns the exit status:
// a failure before the first row, or whether every row gave its result.
int run_table(expression& e, const given_values& given, int digits, std::istream& in,
              std::ostream& out, std::ostream& err);

}  // namespace calcola

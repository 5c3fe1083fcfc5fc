// One expression over a table read from a stream, as spreadsheets, R and csv writers save
// tables: a header of names, then one result line for every row, with the expression translated
// once and evaluated for each row.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "evaluate/expression.h"
#include "table/table_options.h"

namespace calcola {

// Reads the table from `in` and writes on `out`, for each row, its result, or an empty line for
// a row that gives none, with the reason on `err`, prefixed by `source` (a file's name; empty
// for standard input); a line with nothing on it is no row and gives an empty line. With
// `append`, each line goes out as it came with the result as one more cell. Every variable needs
// a column or a NAME=VALUE argument, not both. Returns the exit status: a failure before the
// first row, or whether every row gave its result.
int run_table(expression& e, const given_values& given, const table_options& options,
              std::string_view source, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace calcola

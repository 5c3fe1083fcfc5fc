// What the command line hands the table mode: the columns chosen for variables, how the table is
// written (its dialect), and how its results are written.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "evaluate/expression.h"
#include "numbers/number_format.h"
#include "table/given_values.h"

namespace calcola {

// How a table is written, all in one place: what parts its cells and lines, where its header is,
// and how its numbers are written. The quote is always '"' (RFC 4180), and the encoding is the
// one the input's first bytes show.
struct table_dialect {
  // One character that overrides the header's guess.
  std::optional<char> separator;
  // A header line given in place of the input's first line: every input line is then a row.
  std::optional<std::string_view> header;
  // The cells' one decimal mark ('.' or ','), and the mark between their whole part's groups of
  // three digits (',', '.', '\'', or ' ', which also takes the no-break spaces). How a cell is
  // read with them or without them is decided in cell_reading.h.
  std::optional<char> decimal;
  std::optional<char> thousands;
  // Lines that start with this character are no rows, before the header and among the rows.
  std::optional<char> comment;
  // How many lines before the header are not the table's.
  std::size_t skip = 0;
  // The texts that mark a missing value besides R's, pandas' and spreadsheets' own (--na): a cell
  // that is one of them, or whose number is one of theirs.
  std::vector<std::string_view> missing;
  // The table has no header: every line is a row, and its columns have numbers, no names.
  bool no_header = false;
};

// What in a dialect cannot be read, as its complaint says it: the message and the input it is
// about.
struct dialect_fault {
  std::string_view message;
  std::string_view subject;  // into the dialect
};

// The dialect's characters each usable, and no mark read two ways.
[[nodiscard]] std::optional<dialect_fault> check_dialect(const table_dialect& dialect);

// False for a separator or comment mark that would cut quoted cells or lines: '"', CR and LF.
[[nodiscard]] bool usable_separator(char separator);

// The size of the pieces a regular file's rows are cut into, for several cores: large enough that
// a piece's own setup (its expression translated, its header bound) is lost in its rows' work.
inline constexpr std::size_t default_piece_size = std::size_t{1} << 20;

// How the table is read and its results written.
struct table_options {
  int digits = default_digits;
  std::vector<column_choice> columns;
  table_dialect dialect;
  // The name of a last column that holds the result, after each input line as it came.
  std::optional<std::string_view> append;
  // How many cores compute a regular file's rows: 0 for every one the process may run on.
  std::size_t jobs = 0;
  // The size of the pieces a file is cut into for them; tests make it tiny, so that the cuts
  // fall inside quoted cells, comment lines and CR LF pairs.
  std::size_t piece_size = default_piece_size;
};

// One expression over tables: everything the table mode needs, from the command line or from a
// test that drives it without one.
struct table_job {
  expression& expr;
  given_values given;
  table_options options;
  std::ostream& out;  // the results
  std::ostream& err;  // the complaints
  // The expression as written, from which each core translates its own; without it, one core.
  std::string_view text{};
};

}  // namespace calcola

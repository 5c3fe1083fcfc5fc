// How a table's cells are read as numbers, decided here alone from the table's dialect and its
// separator: the marks the numbers are written with, and what counts as a missing value.
#pragma once

#include <optional>
#include <string_view>

#include "numbers/number_text.h"
#include "table/table_options.h"
#include "table/table_records.h"

namespace calcola {

// The cell without white space around it. Most cells have none, and every white space byte is
// below '!': the test here spares most cells a call that took the table of C0*exp(n*t) 2.6% more
// instructions (cachegrind, 10^5 rows of 6-digit cells).
inline std::string_view trimmed(std::string_view cell) {
  constexpr char above_white_space = '!';
  if (!cell.empty() && cell.front() >= above_white_space && cell.back() >= above_white_space) {
    return cell;
  }
  return without_white_space_around(cell);
}

// How R, pandas and spreadsheets write a value that is missing.
[[nodiscard]] bool is_missing_marker(std::string_view cell);

// The cells' numbers as --decimal and --thousands mark them, or else as value lines are read,
// but that a ',' is never a decimal point in a ',' table, where it may as well mark the
// thousands: no number is read two ways.
class cell_reading {
 public:
  cell_reading() = default;
  cell_reading(const table_dialect& dialect, cell_separator separator);

  // The trimmed, non-empty cell's number, or nothing.
  [[nodiscard]] std::optional<double> number(std::string_view cell) const {
    if (marks) return marked_cell_number(cell);
    return plain_cell_number(cell);
  }

  // Whether a refused cell's message tells that the ',' in it separates cells.
  [[nodiscard]] bool comma_separates(std::string_view cell) const {
    return comma_table && !marks && cell.find(',') != std::string_view::npos;
  }

  // The decimal mark of the results written back into the table.
  [[nodiscard]] char written_decimal() const { return result_decimal; }

 private:
  [[nodiscard]] std::optional<double> marked_cell_number(std::string_view cell) const;

  // A cell's number, read as a value line is, but a cell is every byte between its separators:
  // one with a zero byte is no number. First as most cells come, a number the conversion takes
  // whole, which can hold no zero byte: a search for one in every row, and a test for blanks
  // before the reading, cost the table of C0*exp(n*t) 6% more instructions (cachegrind, 10^5
  // rows of 6-digit cells), which the rows per second against the one-formula program pay.
  [[nodiscard]] std::optional<double> plain_cell_number(std::string_view cell) const {
    std::size_t length = 0;
    const double number = leading_number(cell, length);
    if (length == cell.size() && cell.back() != ')') return number;
    if (cell.find('\0') != std::string_view::npos) return std::nullopt;
    if (comma_table && cell.find(',') != std::string_view::npos) return std::nullopt;
    return value_line_number(cell);
  }

  std::optional<number_marks> marks;
  // Without --decimal, a cell with a thousands mark of its own (' or a space) may have either.
  bool comma_decimal_too = false;
  bool comma_table = false;
  char result_decimal = '.';
};

}  // namespace calcola

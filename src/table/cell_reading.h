// How a table's cells are read as numbers, decided here alone from the table's dialect, its
// separator and its rows: one decimal mark for the whole table, and what counts as missing.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// What a cell's '.' and ',' say of the decimal mark: nothing (no mark, or no number), that one of
// them is it, or that the cell reads as two numbers (one mark, once, then three digits, after one
// to three that do not start with 0: "1.234").
enum class mark_shown { none, point, comma, point_or_groups, comma_or_groups };
[[nodiscard]] mark_shown mark_in(std::string_view cell);

// The cells' numbers, every one by the table's one decimal mark: given by --decimal (or by a
// --thousands of '.' or ','), '.' in a ',' table, or else settled by the first row that shows
// it, and never guessed for a cell that reads as two numbers.
class cell_reading {
 public:
  cell_reading() = default;
  cell_reading(const table_dialect& dialect, cell_separator separator);

  // Settles the mark by the row's cells, every one of them, when it is not settled yet.
  void settle_by(const std::vector<std::string_view>& cells, std::size_t line) {
    if (!decimal) settle_by_row(cells, line);
  }

  // The trimmed, non-empty cell's number, or nothing.
  [[nodiscard]] std::optional<double> number(std::string_view cell) const {
    if (marks_needed) return marked_cell_number(cell);
    return point_cell_number(cell);
  }

  // Whether the trimmed cell, whose number is `number` when it has one, is a missing value: as R,
  // pandas and spreadsheets write one, or as --na declares it.
  [[nodiscard]] bool is_missing(std::string_view cell, std::optional<double> number) const;
  // Whether some --na declares missing values: only then need a cell with a number be looked at.
  [[nodiscard]] bool declares_missing() const { return !missing_texts.empty(); }

  // After a refused cell's column, inside its brackets: why a number in it is not read, and the
  // option that reads it, when that is what it lacks.
  void explain(std::ostream& err, std::string_view cell) const;

  // The decimal mark of the results written back into the table: the table's own once it is
  // known; before, ',' in a ';' table, as the spreadsheets that write one read it back, or '.'.
  [[nodiscard]] char written_decimal() const {
    return decimal.value_or(semicolon_table ? ',' : '.');
  }

  // The same reading, the mark and where it was settled included.
  bool operator==(const cell_reading&) const = default;

 private:
  [[nodiscard]] std::string_view without_other_groups(std::string_view cell,
                                                      std::string& plain) const;
  void settle_by_row(const std::vector<std::string_view>& cells, std::size_t line);
  void settle(char mark, std::size_t line);
  [[nodiscard]] std::optional<double> marked_cell_number(std::string_view cell) const;

  // A cell's number by the decimal point, as a value line is read but that no ',' is read, and a
  // cell is every byte between its separators: one with a zero byte is no number. Before the mark
  // is settled, a cell with a mark is none: the row that settles it has none. First as most cells
  // come, a number the conversion takes whole, which can hold no zero byte: a search for one in
  // every row, and a test for blanks before the reading, cost the table of C0*exp(n*t) 6% more
  // instructions (cachegrind, 10^5 rows of 6-digit cells), which the rows per second against the
  // one-formula program pay.
  [[nodiscard]] std::optional<double> point_cell_number(std::string_view cell) const {
    std::size_t length = 0;
    const double number = leading_number(cell, length);
    if (decimal && length == cell.size() && cell.back() != ')') return number;
    const std::string_view unread = decimal ? "," : ".,";
    if (cell.find_first_of(unread) != std::string_view::npos) return std::nullopt;
    if (cell.find('\0') != std::string_view::npos) return std::nullopt;
    return value_line_number(cell);
  }

  std::vector<std::string_view> missing_texts;  // --na's, without blanks around
  std::vector<double> missing_numbers;          // the numbers among them
  std::optional<char> decimal;                  // the table's decimal mark, once known
  std::size_t settled_line = 0;   // the row that settled it, or 0 when the options did
  bool decimal_given = false;     // by --decimal
  std::optional<char> thousands;  // --thousands
  bool marks_needed = false;      // a decimal comma or a thousands mark: marked_number reads
  bool comma_table = false;
  bool semicolon_table = false;
};

}  // namespace calcola

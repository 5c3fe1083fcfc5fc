// The reading of a table's numbers that the dialect's marks ask for.
#include "table/cell_reading.h"

#include <algorithm>
#include <array>

namespace calcola {

bool is_missing_marker(std::string_view cell) {
  constexpr std::array<std::string_view, 6> markers = {"NA", "N/A", "#N/A", "NULL", "null", "None"};
  return std::find(markers.begin(), markers.end(), cell) != markers.end();
}

cell_reading::cell_reading(const table_dialect& dialect, cell_separator separator)
    : comma_table(!separator.blank_runs && separator.character == ',') {
  // The spreadsheets that write ';' between cells write decimal commas, and read them back; a
  // table whose decimal mark was named gets its results with it.
  const bool semicolons = !separator.blank_runs && separator.character == ';';
  result_decimal = dialect.decimal.value_or(semicolons ? ',' : '.');
  if (!dialect.decimal && !dialect.thousands) return;
  number_marks given;
  if (dialect.thousands) given.thousands = *dialect.thousands;
  // The one of '.' and ',' that the thousands do not take.
  if (dialect.thousands == '.') given.decimal = ',';
  if (dialect.decimal) given.decimal = *dialect.decimal;
  marks = given;
  comma_decimal_too =
      !dialect.decimal && given.thousands != ',' && given.thousands != '.' && !comma_table;
}

std::optional<double> cell_reading::marked_cell_number(std::string_view cell) const {
  bool is_number = false;
  double number = marked_number(cell, *marks, is_number);
  if (!is_number && comma_decimal_too) {
    number_marks comma = *marks;
    comma.decimal = ',';
    number = marked_number(cell, comma, is_number);
  }
  if (!is_number) return std::nullopt;
  return number;
}

}  // namespace calcola

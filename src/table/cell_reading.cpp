// The reading of a table's numbers by one decimal mark, and the hints for the cells it refuses.
#include "table/cell_reading.h"

#include <algorithm>
#include <array>
#include <string>

#include "table/table_messages.h"

namespace calcola {

namespace {

constexpr std::size_t group = 3;

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits in groups parted by `mark`: a first of one to three, then groups of three.
bool in_groups(std::string_view whole, char mark) {
  const std::size_t first = whole.find(mark);
  if (first == 0 || first > group || !all_digits(whole.substr(0, first))) return false;
  for (std::size_t at = first; at != std::string_view::npos; at = whole.find(mark, at + 1)) {
    const std::string_view rest = whole.substr(at + 1, group);
    const std::size_t past = at + 1 + group;
    if (rest.size() != group || !all_digits(rest) || (past < whole.size() && whole[past] != mark)) {
      return false;
    }
  }
  return true;
}

constexpr char other_mark(char mark) { return mark == '.' ? ',' : '.'; }
constexpr mark_shown decimal_shown(char mark) {
  return mark == '.' ? mark_shown::point : mark_shown::comma;
}

// One mark, once, in a number's digits.
mark_shown one_mark(std::string_view body, std::size_t at, bool exponent) {
  const std::size_t before = at;
  const std::size_t after = body.size() - at - 1;
  if (!exponent && after == group && before >= 1 && before <= group && body.front() != '0') {
    return body[at] == '.' ? mark_shown::point_or_groups : mark_shown::comma_or_groups;
  }
  return decimal_shown(body[at]);
}

}  // namespace

bool is_missing_marker(std::string_view cell) {
  constexpr std::array<std::string_view, 6> markers = {"NA", "N/A", "#N/A", "NULL", "null", "None"};
  return std::find(markers.begin(), markers.end(), cell) != markers.end();
}

mark_shown mark_in(std::string_view cell) {
  if (!cell.empty() && (cell.front() == '-' || cell.front() == '+')) cell.remove_prefix(1);
  const std::size_t exponent_at = cell.find_first_of("eE");
  std::string_view body = cell.substr(0, exponent_at);
  if (exponent_at != std::string_view::npos) {
    std::string_view exponent = cell.substr(exponent_at + 1);
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
      exponent.remove_prefix(1);
    }
    if (exponent.empty() || !all_digits(exponent)) return mark_shown::none;
  }
  if (body.find_first_not_of("0123456789.,") != std::string_view::npos ||
      body.find_first_of("0123456789") == std::string_view::npos) {
    return mark_shown::none;
  }
  const std::size_t last = body.find_last_of(".,");
  if (last == std::string_view::npos) return mark_shown::none;
  const char mark = body[last];
  const std::string_view whole = body.substr(0, last);
  if (!all_digits(body.substr(last + 1))) return mark_shown::none;
  const std::size_t marks_before = whole.find_first_of(".,");
  if (marks_before == std::string_view::npos) {
    return one_mark(body, last, exponent_at != std::string_view::npos);
  }
  // Both marks: the last is the decimal one; or one mark twice or more: it parts groups, and the
  // decimal mark is the other.
  if (whole.find(mark) == std::string_view::npos) {
    return in_groups(whole, other_mark(mark)) ? decimal_shown(mark) : mark_shown::none;
  }
  if (whole.find(other_mark(mark)) != std::string_view::npos || body.size() - last - 1 != group ||
      !in_groups(body, mark)) {
    return mark_shown::none;
  }
  return decimal_shown(other_mark(mark));
}

cell_reading::cell_reading(const table_dialect& dialect, cell_separator separator)
    : thousands(dialect.thousands),
      comma_table(!separator.blank_runs && separator.character == ','),
      semicolon_table(!separator.blank_runs && separator.character == ';') {
  if (dialect.decimal) {
    decimal = dialect.decimal;
    decimal_given = true;
  } else if (thousands == '.' || thousands == ',') {
    decimal = other_mark(*thousands);
  } else if (comma_table) {
    decimal = '.';
  }
  marks_needed = decimal == ',' || thousands.has_value();
  for (const std::string_view text : dialect.missing) {
    const std::string_view bare = without_white_space_around(text);
    missing_texts.push_back(bare);
    // "-1" takes -1.0 and -1.00e+00 as well, as a value line reads it.
    if (const std::optional<double> number = value_line_number(bare); number && !bare.empty()) {
      missing_numbers.push_back(*number);
    }
  }
}

bool cell_reading::is_missing(std::string_view cell, std::optional<double> number) const {
  if (is_missing_marker(cell)) return true;
  if (std::find(missing_texts.begin(), missing_texts.end(), cell) != missing_texts.end()) {
    return true;
  }
  return number && std::find(missing_numbers.begin(), missing_numbers.end(), *number) !=
                       missing_numbers.end();
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the mark, then the row that showed it
void cell_reading::settle(char mark, std::size_t line) {
  decimal = mark;
  settled_line = line;
  marks_needed = mark == ',' || thousands.has_value();
}

// The cell without the marks of a --thousands that is neither '.' nor ',', in `plain`: what its
// '.' and ',' then say.
std::string_view cell_reading::without_other_groups(std::string_view cell,
                                                    std::string& plain) const {
  if (!thousands || *thousands == '.' || *thousands == ',') return cell;
  plain.clear();
  number_marks marks;
  marks.thousands = *thousands;
  for (std::size_t at = 0; at < cell.size();) {
    const std::size_t mark = thousands_mark_length(cell.substr(at), marks);
    if (mark == 0) plain.push_back(cell[at]);
    at += mark == 0 ? 1 : mark;
  }
  return plain;
}

void cell_reading::settle_by_row(const std::vector<std::string_view>& cells, std::size_t line) {
  bool comma_lean = false;
  std::string plain;
  for (const std::string_view cell : cells) {
    if (cell.find_first_of(".,") == std::string_view::npos) continue;
    switch (mark_in(without_other_groups(trimmed(cell), plain))) {
      case mark_shown::point:
        return settle('.', line);
      case mark_shown::comma:
        return settle(',', line);
      case mark_shown::comma_or_groups:
        comma_lean = comma_lean || semicolon_table;
        break;
      case mark_shown::none:
      case mark_shown::point_or_groups:
        break;
    }
  }
  // A ';' table leans to ',', as spreadsheets in decimal-comma locales and R's read.csv2 write it.
  if (comma_lean) settle(',', line);
}

std::optional<double> cell_reading::marked_cell_number(std::string_view cell) const {
  // Before the mark is settled, a cell with a mark is none: the row that settles it has none.
  if (!decimal && cell.find_first_of(".,") != std::string_view::npos) return std::nullopt;
  number_marks marks;
  marks.decimal = decimal.value_or('.');
  if (thousands) marks.thousands = *thousands;
  bool is_number = false;
  const double number = marked_number(cell, marks, is_number);
  if (!is_number) return std::nullopt;
  return number;
}

void cell_reading::explain(std::ostream& err, std::string_view cell) const {
  if (comma_table && !thousands && decimal == '.' && cell.find(',') != std::string_view::npos) {
    err << wording::comma_in_comma_table;
    return;
  }
  std::string plain;
  const mark_shown shown = mark_in(without_other_groups(cell, plain));
  const bool two_ways =
      shown == mark_shown::point_or_groups || shown == mark_shown::comma_or_groups;
  if (!decimal && two_ways) {
    const char mark = shown == mark_shown::point_or_groups ? '.' : ',';
    std::string as_decimal(cell);
    std::replace(as_decimal.begin(), as_decimal.end(), mark, '.');
    std::string in_groups(cell);
    std::erase(in_groups, mark);
    err << wording::two_readings << as_decimal << wording::reading_with << mark << wording::or_reading
        << in_groups << wording::reading_with << other_mark(mark) << wording::and_thousands << mark;
    return;
  }
  if (!decimal) return;
  if (settled_line != 0 && shown == decimal_shown(other_mark(*decimal))) {
    err << wording::decimal_of_table << *decimal << wording::settled_at << settled_line
        << wording::read_with_decimal << other_mark(*decimal);
    return;
  }
  // Groups that only --thousands reads: by the other mark, or, in a ',' table that --decimal did
  // not settle, by '.' with a decimal comma.
  for (const char groups : {other_mark(*decimal), *decimal}) {
    if (cell.find(groups) == std::string_view::npos ||
        (groups == *decimal && (decimal_given || !comma_table))) {
      continue;
    }
    number_marks marks;
    marks.decimal = other_mark(groups);
    marks.thousands = groups;
    bool grouped = false;
    (void)marked_number(cell, marks, grouped);
    if (grouped && thousands != groups) {
      err << wording::read_with_thousands << groups;
      return;
    }
  }
}

}  // namespace calcola

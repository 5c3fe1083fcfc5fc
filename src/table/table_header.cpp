// A table's header: its separator and names, and which column gives each of the expression's
// variables its number, by -c or by the header's own names.
#include "table/table_header.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <span>

#include "model/characters.h"
#include "numbers/number_text.h"
#include "table/nearest_names.h"
#include "wording/exit_status.h"

namespace calcola {

namespace {

// Enough names to find the one meant, few enough to read: a table may have hundreds.
constexpr std::size_t listed_columns = 10;
constexpr std::size_t no_column = static_cast<std::size_t>(-1);
constexpr std::size_t shared_column = no_column - 1;

}  // namespace

// "3 Id, 7 iD": columns by number and name, and how many more the list leaves out.
void table_header::list_columns(std::ostream& err, std::span<const std::size_t> which,
                                std::size_t left_out) const {
  for (std::size_t at = 0; at < which.size(); ++at) {
    if (at != 0) err << wording::column_list_separator;
    err << which[at] + 1 << ' ';
    wording::write_visible(err, column_names[which[at]]);
  }
  if (left_out != 0) err << wording::column_list_separator << wording::and_others << left_out;
}

// The message, then every column in the header's order, or, for a header of many, the ones
// nearest to what was asked.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
int table_header::refuse_column(std::string_view message, std::string_view subject) {
  std::ostream& err = report.start() << message;
  wording::write_visible(err, subject);
  std::vector<std::size_t> which(column_names.size());
  if (which.size() <= listed_columns) {
    std::iota(which.begin(), which.end(), std::size_t{0});
    err << wording::columns_are;
  } else {
    which = nearest_names(column_names, without_white_space_around(subject), listed_columns);
    err << wording::nearest_columns_are;
  }
  list_columns(err, which, column_names.size() - which.size());
  err << '\n';
  return status_failed;
}

// The columns that a name, or a variable, matches, by their numbers.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
int table_header::refuse_matches(std::string_view message, std::string_view subject,
                                 const std::vector<std::size_t>& matches) {
  std::ostream& err = report.start() << message;
  wording::write_visible(err, subject);
  err << wording::matching_columns;
  const std::size_t shown = std::min(matches.size(), listed_columns);
  list_columns(err, std::span(matches).first(shown), matches.size() - shown);
  err << ")\n";
  return status_failed;
}

// The header names that are `wanted` byte for byte, or else those that are it but for case:
// a -c that writes a name as the header does gets that column, whatever other columns differ
// from it only in case. Blanks around `wanted` do not count.
std::vector<std::size_t> table_header::matching(std::string_view wanted) const {
  wanted = without_white_space_around(wanted);
  std::vector<std::size_t> exact;
  std::vector<std::size_t> any_case;
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    if (column_names[column] == wanted) exact.push_back(column);
    if (same_ignoring_case(column_names[column], wanted)) any_case.push_back(column);
  }
  return exact.empty() ? any_case : exact;
}

// A column's number from 1, as written, when the table has that column; no_column otherwise.
std::size_t table_header::numbered_column(std::string_view wanted) const {
  wanted = without_white_space_around(wanted);
  std::size_t number = 0;
  const auto [past, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error != std::errc{} || past != wanted.data() + wanted.size()) return no_column;
  return number >= 1 && number <= column_names.size() ? number - 1 : no_column;
}

// The one column a header name matches; or else a column's number from 1. no_column for
// neither; shared_column for a name that several columns match.
std::size_t table_header::find_column(std::string_view wanted) const {
  const std::vector<std::size_t> found = matching(wanted);
  if (found.size() > 1) return shared_column;
  if (found.size() == 1) return found.front();
  return numbered_column(wanted);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
int table_header::refuse(std::string_view message, std::string_view subject) {
  std::ostream& err = report.start() << message;
  wording::write_visible(err, subject);
  err << wording::see_help << '\n';
  return status_bad_usage;
}

// Every -c, each naming a variable without a NAME=VALUE (the front door checked them).
int table_header::choose_columns(std::vector<std::size_t>& column_of, std::vector<bool>& chosen) {
  for (const column_choice& choice : options.columns) {
    const std::size_t index = *given.index_of(expr.find_variable(choice.name));
    const std::size_t column = find_column(choice.column);
    // "-c v=2" over a header of numbers means the second column, whatever the header says.
    bound_by_name = bound_by_name || (!matching(choice.column).empty() &&
                                      numbered_column(choice.column) == no_column);
    if (column == shared_column) {
      return refuse_matches(wording::ambiguous_column, choice.column, matching(choice.column));
    }
    if (column == no_column) return refuse_column(wording::unknown_column, choice.column);
    column_of[index] = column;
    chosen[index] = true;
  }
  return status_answered;
}

// A variable that more than one header name gives a column, with all of them.
int table_header::refuse_repeated(std::size_t index) {
  std::vector<std::size_t> columns;
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    if (given.index_of(expr.find_variable(column_names[column])) == index) {
      columns.push_back(column);
    }
  }
  return refuse_matches(wording::repeated_column, given.names[index], columns);
}

// The header's own names, for the variables no -c placed.
int table_header::name_columns(std::vector<std::size_t>& column_of,
                               const std::vector<bool>& chosen) {
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    const std::optional<std::size_t> found =
        given.index_of(expr.find_variable(column_names[column]));
    if (!found || chosen[*found]) continue;
    const std::size_t index = *found;
    if (!given.arguments[index].empty()) {
      return refuse(wording::value_for_column, given.arguments[index]);
    }
    if (column_of[index] != no_column) return refuse_repeated(index);
    column_of[index] = column;
    bound_by_name = true;
  }
  return status_answered;
}

int table_header::bind(std::string_view header) {
  const table_dialect& dialect = options.dialect;
  if (dialect.separator) {
    separator_in_use = {*dialect.separator, false};
  } else if (!named) {
    separator_in_use = guess_separator(header);
  }
  std::vector<std::string_view> names;
  std::string unquoted;
  // A header given with a quote left open: the input's own was told with its line already.
  if (!split_quoted(header, separator_in_use, unquoted, names)) {
    return report.say(status_failed, wording::unclosed_quote);
  }
  // Without a header, the first row gives the number of columns, and none has a name.
  for (const std::string_view name : names) {
    column_names.emplace_back(options.dialect.no_header ? std::string_view()
                                                        : without_white_space_around(name));
  }
  if (!options.dialect.no_header && column_names.size() == 1 && column_names.front().empty()) {
    return report.say(status_failed, wording::no_header);
  }
  std::vector<std::size_t> column_of(given.variables.size(), no_column);
  std::vector<bool> chosen(given.variables.size(), false);
  if (const int status = choose_columns(column_of, chosen); status != status_answered) {
    return status;
  }
  if (const int status = name_columns(column_of, chosen); status != status_answered) {
    return status;
  }
  for (std::size_t index = 0; index < column_of.size(); ++index) {
    if (column_of[index] == no_column && given.arguments[index].empty()) {
      return refuse_column(wording::without_value, given.names[index]);
    }
    if (column_of[index] != no_column) {
      column_uses.push_back({column_of[index], given.variables[index], given.names[index]});
    }
  }
  if (!options.dialect.no_header && !options.dialect.header && !bound_by_name &&
      std::all_of(column_names.begin(), column_names.end(), [](const std::string& name) {
        return !is_blank(name) && value_line_number(name).has_value();
      })) {
    return report.say(status_failed, wording::header_is_a_row);
  }
  // The cells in the order the row holds them.
  std::sort(column_uses.begin(), column_uses.end(),
            [](auto& a, auto& b) { return a.column < b.column; });
  return status_answered;
}

}  // namespace calcola

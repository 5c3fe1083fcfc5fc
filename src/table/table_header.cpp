#include "table/table_header.h"

#include <algorithm>
#include <charconv>

#include "model/text.h"
#include "numbers/number_text.h"
#include "text/exit_status.h"

namespace calcola {

namespace {

constexpr std::size_t no_column = static_cast<std::size_t>(-1);
constexpr std::size_t shared_column = no_column - 1;

// Header names in any case, as the names of variables are: the language's own ASCII case.
bool same_ignoring_case(std::string_view one, std::string_view other) {
  return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                    [](char a, char b) { return to_lower(a) == to_lower(b); });
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
int table_header::refuse_column(std::string_view message, std::string_view subject) {
  std::ostream& err = report.start() << message;
  text::write_visible(err, subject);
  err << text::columns_are;
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    if (column != 0) err << text::column_list_separator;
    err << column + 1 << ' ';
    text::write_visible(err, column_names[column]);
  }
  err << '\n';
  return status_failed;
}

// A header name, compared as written but for case and blanks around it; or else a column's
// number from 1. no_column for neither, shared_column for a name that two columns share.
std::size_t table_header::find_column(std::string_view wanted) const {
  wanted = without_white_space_around(wanted);
  std::size_t found = no_column;
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    if (!same_ignoring_case(column_names[column], wanted)) continue;
    if (found != no_column) return shared_column;
    found = column;
  }
  if (found != no_column) return found;
  std::size_t number = 0;
  const auto [past, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error != std::errc{} || past != wanted.data() + wanted.size()) return no_column;
  return number >= 1 && number <= column_names.size() ? number - 1 : no_column;
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
int table_header::refuse(const column_choice_fault& fault) {
  std::ostream& err = report.start() << fault.message;
  text::write_visible(err, fault.subject);
  err << fault.hint << '\n';
  return fault.status;
}

// Every -c, the last for a name counting, as the last NAME=VALUE does.
int table_header::choose_columns(const given_values& given, std::vector<std::size_t>& column_of,
                                 std::vector<bool>& chosen) {
  for (const column_choice& choice : options.columns) {
    if (const auto fault = check_column_choice(expr, given, choice)) return refuse(*fault);
    const std::size_t index = *given.index_of(expr.find_variable(choice.name));
    const std::size_t column = find_column(choice.column);
    if (column == shared_column) return refuse_column(text::ambiguous_column, choice.column);
    if (column == no_column) return refuse_column(text::unknown_column, choice.column);
    column_of[index] = column;
    chosen[index] = true;
  }
  return status_answered;
}

// The header's own names, for the variables no -c placed.
int table_header::name_columns(const given_values& given, std::vector<std::size_t>& column_of,
                               const std::vector<bool>& chosen) {
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    const std::optional<std::size_t> found =
        given.index_of(expr.find_variable(column_names[column]));
    if (!found || chosen[*found]) continue;
    const std::size_t index = *found;
    if (!given.arguments[index].empty()) {
      return refuse(
          {status_bad_usage, text::value_for_column, given.arguments[index], text::see_help});
    }
    if (column_of[index] != no_column) {
      return report.say(status_failed, text::repeated_column, column_names[column]);
    }
    column_of[index] = column;
  }
  return status_answered;
}

int table_header::take(std::string_view header, const given_values& given) {
  separator_in_use =
      options.separator ? cell_separator{*options.separator, false} : guess_separator(header);
  std::vector<std::string_view> names;
  std::string unquoted;
  // A header given with a quote left open: the input's own was told with its line already.
  if (!split_quoted(header, separator_in_use, unquoted, names)) {
    return report.say(status_failed, text::unclosed_quote);
  }
  for (const std::string_view name : names) {
    column_names.emplace_back(without_white_space_around(name));
  }
  if (column_names.size() == 1 && column_names.front().empty()) {
    return report.say(status_failed, text::no_header);
  }
  std::vector<std::size_t> column_of(given.variables.size(), no_column);
  std::vector<bool> chosen(given.variables.size(), false);
  if (const int status = choose_columns(given, column_of, chosen); status != status_answered) {
    return status;
  }
  if (const int status = name_columns(given, column_of, chosen); status != status_answered) {
    return status;
  }
  for (std::size_t index = 0; index < column_of.size(); ++index) {
    if (column_of[index] == no_column && given.arguments[index].empty()) {
      return refuse_column(text::without_value, given.names[index]);
    }
    if (column_of[index] != no_column)
      column_uses.push_back({column_of[index], given.variables[index]});
  }
  // The cells in the order the row holds them.
  std::sort(column_uses.begin(), column_uses.end(),
            [](auto& a, auto& b) { return a.column < b.column; });
  return status_answered;
}

}  // namespace calcola

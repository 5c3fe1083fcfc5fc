// Running what the program's arguments ask for: one expression evaluated for a script with its
// values, or over tables; the arguments themselves are read in arguments.cpp.
#include "console/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/arguments.h"
#include "evaluate/expression.h"
#include "model/characters.h"
#include "numbers/number_format.h"
#include "table/table_mode.h"
#include "wording/script_messages.h"

namespace calcola {

namespace {

int report_code(int code, std::ostream& err) {
  return wording::complain(err, status_failed, wording::script_message_for(code));
}

// A '_' or '.' between letters and digits, in a run of them that starts with a letter: a
// spreadsheet's or R's column name ("body_mass_g", "Sepal.Length") written as a variable.
// The run, or nothing.
std::optional<std::string_view> name_like_run(std::string_view text, std::size_t at) {
  const auto in_run = [](char c) { return is_letter_or_digit(c) || c == '_' || c == '.'; };
  if (at == 0 || at + 1 >= text.size() || (text[at] != '_' && text[at] != '.') ||
      !is_letter_or_digit(text[at - 1]) || !is_letter_or_digit(text[at + 1])) {
    return std::nullopt;
  }
  std::size_t first = at;
  while (first > 0 && in_run(text[first - 1])) --first;
  std::size_t past = at;
  while (past < text.size() && in_run(text[past])) ++past;
  if (!is_letter(text[first])) return std::nullopt;
  return text.substr(first, past - first);
}

// The translation's message, the expression with a mark where it stopped and, for a column's
// name written as a variable, the name it could be and, for a table, the -c for the column.
int report_translation(const expression& e, std::string_view text, bool table, std::ostream& err) {
  err << wording::error_prefix << wording::script_message_for(e.code()) << '\n';
  const std::size_t at = e.translation().reader().stopped_at();
  wording::write_marked(err, text, at);
  const std::optional<std::string_view> run = name_like_run(text, at);
  if (!run) return status_failed;
  std::string name(*run);
  std::erase_if(name, [](char c) { return c == '_' || c == '.'; });
  err << wording::error_prefix << wording::names_are << name;
  if (table) err << wording::the_column << *run << wording::is_bound_with << name << '=' << *run;
  err << '\n';
  return status_failed;
}

// The answer and the complaints go to two streams, as a script expects them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int evaluate_once(expression& e, const given_values& given, int digits, std::ostream& out,
                  std::ostream& err) {
  const auto missing = std::find(given.arguments.begin(), given.arguments.end(), "");
  if (missing != given.arguments.end()) {
    return wording::complain(err, status_failed, wording::without_value,
                          given.names[static_cast<std::size_t>(missing - given.arguments.begin())]);
  }
  const double result = e.evaluate();
  if (e.code() != expression::ok) return report_code(e.code(), err);
  write_number(out, result, digits);
  out << '\n';
  return status_answered;
}

// The expression of a request, evaluated once with its values or over its tables.
int run_request(request& asked, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!asked.table && !asked.table_only.empty()) {
    return wording::complain(err, status_bad_usage, wording::table_only_option, asked.table_only,
                          wording::see_help);
  }
  // After the expression: NAME=VALUE arguments and, for a table, files, in any order; every
  // value holds for every file.
  std::vector<std::string_view> assignments;
  std::vector<std::string_view> files;
  for (const std::string_view operand : std::span(asked.operands).subspan(1)) {
    if (is_assignment(operand)) {
      assignments.push_back(operand);
    } else if (asked.table) {
      files.push_back(operand);
    } else {
      return wording::complain(err, status_bad_usage, wording::not_an_assignment, operand,
                            wording::see_help);
    }
  }
  const std::string_view text = asked.operands.front();
  // Every operand is one of the program's arguments: a C string.
  expression e(text.data());
  if (e.code() != expression::ok) return report_translation(e, text, asked.table, err);
  given_values given;
  int status = give_values(e, text, assignments, given, err);
  if (status != status_answered) return status;
  if (!asked.table) return evaluate_once(e, given, asked.options.digits, out, err);
  table_job job{e, std::move(given), std::move(asked.options), out, err, text};
  return run_tables(job, files, in);
}

}  // namespace

std::optional<int> run_command_line(std::span<const char* const> arguments, std::istream& in,
                                    std::ostream& out, std::ostream& err) {
  request asked;
  if (const int status = read_arguments(arguments, asked, err); status != status_answered) {
    return status;
  }
  if (!asked.shown.empty()) {
    out << asked.shown;
    return status_answered;
  }
  if (asked.operands.empty()) {
    // The options of a script's forms say nothing to the dialogue; "--" alone is no option.
    if (asked.for_script) {
      return wording::complain(err, status_bad_usage, wording::no_expression, {}, wording::see_help);
    }
    return std::nullopt;
  }
  return run_request(asked, in, out, err);
}

}  // namespace calcola

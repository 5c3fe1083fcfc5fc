// Running what the program's arguments ask for: one expression evaluated for a script with its
// values, or over tables; the arguments themselves are read in arguments.cpp.
#include "console/command_line.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/arguments.h"
#include "console/variable_dialogue.h"
#include "evaluate/expression.h"
#include "model/characters.h"
#include "numbers/number_format.h"
#include "numbers/number_text.h"
#include "platform/waiting_file.h"
#include "table/table_mode.h"
#include "wording/script_messages.h"

namespace calcola {

namespace {

constexpr std::string_view standard_input_name = "-";

// The dialogue's message for a value given as NAME=VALUE that is not one number, and the
// argument.
int refuse_given_value(std::ostream& err, std::string_view given) {
  err << wording::error_prefix << wording::not_a_number << ": ";
  wording::write_visible(err, given);
  err << '\n';
  return status_failed;
}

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

// The registry keeps names in lower case; a message names a variable as the expression writes
// it (its first spelling there), so that "detN" is found in the command that failed. A run of
// letters and digits is a name when it starts with a letter, and a number, its exponent's
// letter included, when it starts with a digit.
void take_written_names(std::string_view text, const expression& e, given_values& given) {
  std::vector<bool> taken(given.names.size(), false);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t past = at;
    while (past < text.size() && is_letter_or_digit(text[past])) ++past;
    if (past == at) {
      ++at;
      continue;
    }
    const std::optional<std::size_t> index =
        is_letter(text[at]) ? given.index_of(e.find_variable(text.substr(at, past - at)))
                            : std::nullopt;
    if (index && !taken[*index]) {
      given.names[*index] = text.substr(at, past - at);
      taken[*index] = true;
    }
    at = past;
  }
}

// Every assignment holds a "=" after its name. The names a VALUE may be given for are the ones the
// dialogue would ask for; the last of several values for one name counts.
int give_values(expression& e, std::string_view text, std::span<const std::string_view> assignments,
                given_values& given, std::ostream& err) {
  given.names = collect_variable_names(e.registry());
  given.variables.clear();
  for (const std::string& name : given.names) given.variables.push_back(e.find_variable(name));
  given.arguments.assign(given.names.size(), {});
  take_written_names(text, e, given);
  for (const std::string_view assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    // A registered name the dialogue does not ask for is none of the expression's variables.
    const std::optional<std::size_t> index =
        given.index_of(e.find_variable(assignment.substr(0, equals)));
    if (!index) {
      return wording::complain(err, status_failed, wording::not_in_expression,
                               assignment.substr(0, equals));
    }
    // As the dialogue reads a value line, but an empty VALUE is no number a script meant.
    const std::string_view value = assignment.substr(equals + 1);
    const std::optional<double> number = value_line_number(value);
    if (!number || is_blank(value)) return refuse_given_value(err, assignment);
    given.variables[*index]->set_value(*number);
    given.arguments[*index] = assignment;
  }
  return status_answered;
}

// Each -c names one of the expression's variables, and one that no NAME=VALUE gives a number;
// of several for one variable the last counts, as of several values.
int check_columns(const expression& e, const given_values& given,
                  std::vector<column_choice>& columns, std::ostream& err) {
  std::vector<column_choice> kept;
  for (const column_choice& choice : columns) {
    if (const auto fault = check_column_choice(e, given, choice)) {
      return wording::complain(err, fault->status, fault->message, fault->subject, fault->hint);
    }
    const std::optional<std::size_t> index = given.index_of(e.find_variable(choice.name));
    std::erase_if(kept, [&](const column_choice& earlier) {
      return given.index_of(e.find_variable(earlier.name)) == index;
    });
    kept.push_back(choice);
  }
  columns = std::move(kept);
  return status_answered;
}

// The answer and the complaints go to two streams, as a script expects them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int evaluate_once(expression& e, const given_values& given, int digits, std::ostream& out,
                  std::ostream& err) {
  const auto missing = std::find(given.arguments.begin(), given.arguments.end(), "");
  if (missing != given.arguments.end()) {
    return wording::complain(
        err, status_failed, wording::without_value,
        given.names[static_cast<std::size_t>(missing - given.arguments.begin())]);
  }
  const double result = e.evaluate();
  if (e.code() != expression::ok) return report_code(e.code(), err);
  write_number(out, result, digits);
  out << '\n';
  return status_answered;
}

// The file's name and the system's reason, as other command-line tools give them.
int refuse_file(std::ostream& err, std::string_view file, const std::error_code& reason) {
  return wording::complain(err, status_failed, {}, file, ": " + reason.message());
}

// One table file; "-" is standard input. A folder opens as a file on POSIX systems and fails only
// at its first read, which some C++ libraries take for the end of input: it is refused before.
// A read that fails midway (a device's error) comes, where the library reports it, as the
// stream buffer's exception, with the system's reason.
int read_table_file(expression& e, const given_values& given, const table_options& options,
                    std::string_view file, std::istream& in, std::ostream& out, std::ostream& err) {
  if (file == standard_input_name) return run_table(e, given, options, {}, in, out, err);
  const std::filesystem::path path(file);
  std::error_code not_a_folder;
  if (std::filesystem::is_directory(path, not_a_folder)) {
    return refuse_file(err, file, std::make_error_code(std::errc::is_a_directory));
  }
  std::error_code not_opened;
  if (const auto waiting = waiting_file::open(path, out, &err, not_opened)) {
    std::istream table(waiting->buffer());
    return run_table(e, given, options, file, table, out, err);
  }
  if (not_opened) return refuse_file(err, file, not_opened);
  errno = 0;
  std::ifstream table(path, std::ios::binary);
  if (!table.is_open()) {
    return refuse_file(err, file, std::error_code(errno, std::generic_category()));
  }
  try {
    return run_table(e, given, options, file, table, out, err);
  } catch (const std::ios_base::failure& failure) {
    return refuse_file(err, file, failure.code());
  }
}

// Each file in turn, with its own header; the worst status of them all. Without files, standard
// input.
int read_tables(expression& e, const given_values& given, const table_options& options,
                std::span<const std::string_view> files, std::istream& in, std::ostream& out,
                std::ostream& err) {
  if (files.empty()) return run_table(e, given, options, {}, in, out, err);
  int status = status_answered;
  for (const std::string_view file : files) {
    // Once the results are lost, the next files' would be too.
    if (out.bad()) break;
    status = std::max(status, read_table_file(e, given, options, file, in, out, err));
  }
  return status;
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
  status = check_columns(e, given, asked.options.columns, err);
  if (status != status_answered) return status;
  return read_tables(e, given, asked.options, files, in, out, err);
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
      return wording::complain(err, status_bad_usage, wording::no_expression, {},
                               wording::see_help);
    }
    return std::nullopt;
  }
  return run_request(asked, in, out, err);
}

}  // namespace calcola

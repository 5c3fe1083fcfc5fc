#include "console/command_line.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "console/number_format.h"
#include "console/script_messages.h"
#include "console/table_mode.h"
#include "console/variable_dialogue.h"
#include "evaluate/expression.h"
#include "model/text.h"
#include "scanner/number_text.h"

#ifndef CALCOLA_VERSION
#error "CALCOLA_VERSION: the build passes the project's version"
#endif

namespace calcola {

namespace {

constexpr std::string_view usage =
    "Uso: calcola\n"
    "     calcola [-d N] [--] ESPRESSIONE [NOME=VALORE]...\n"
    "     calcola -t [OPZIONI] [--] ESPRESSIONE [NOME=VALORE]... [FILE]...\n"
    "     calcola --help | --version\n"
    "\n"
    "Senza argomenti calcola chiede un'espressione dopo l'altra e i valori delle\n"
    "sue variabili, e ne stampa il risultato; una riga vuota termina.\n"
    "\n"
    "Con un'ESPRESSIONE la calcola una volta sola con i valori dati e stampa\n"
    "soltanto il risultato. Nei nomi maiuscole e minuscole si equivalgono; un\n"
    "VALORE accetta \".\" o \",\" come separatore decimale.\n"
    "  calcola 'C0*exp(n*t)' c0=2 n=1 t=0,5\n"
    "\n"
    "Con -t legge una tabella da ogni FILE, uno dopo l'altro, o da standard input\n"
    "se non ce n'e' (\"-\" e' lo standard input): la prima riga ha i nomi delle\n"
    "colonne, separati da tabulazioni, \";\", \",\" o spazi; per ogni riga che segue\n"
    "stampa il risultato su una riga. Una cella tra virgolette puo' contenere il\n"
    "separatore. Una variabile prende la colonna del suo nome, quella data con\n"
    "-c, o il valore di NOME=VALORE, che vale per ogni FILE. Una riga che non si\n"
    "puo' calcolare da' una riga vuota e un messaggio col suo numero, e lo stato\n"
    "d'uscita 1.\n"
    "  printf 'c0;n;t\\n2;1;0,5\\n3;0,1;10\\n' | calcola -t 'C0*exp(n*t)'\n"
    "  calcola -t -d 17 'C0*exp(n*t)' dati.tsv\n"
    "  calcola -t 'm*g' g=9,81 -c m='Massa (kg)' -a Peso misure.csv\n"
    "\n"
    "  -t, --table         calcola l'espressione per ogni riga di una tabella\n"
    "  -d, --digits N      risultati con N cifre significative, da 1 a 17 (senza,\n"
    "                      6); con 17 ogni numero si rilegge identico\n"
    "  -c, --column NOME=COLONNA\n"
    "                      la variabile NOME prende i valori della COLONNA: il suo\n"
    "                      nome nell'intestazione o il suo numero, contando da 1\n"
    "  -s, --separator C   il separatore delle celle: un carattere, o tab\n"
    "      --header RIGA   RIGA fa da intestazione, e ogni riga letta e' di valori\n"
    "  -a, --append NOME   riscrive ogni riga letta con il risultato in una\n"
    "                      colonna in piu', di nome NOME\n"
    "  -h, --help          mostra questo aiuto\n"
    "  -V, --version       mostra la versione\n"
    "  --                  fine delle opzioni: l'espressione puo' iniziare con -\n"
    "\n"
    "Le opzioni possono seguire l'espressione; dopo -- nessun argomento e'\n"
    "un'opzione, e un NOME=VALORE non inizia mai con -.\n"
    "\n"
    "Stato d'uscita: 0 se riesce, 1 per un errore nell'espressione, nei valori,\n"
    "in una riga della tabella o in un FILE che non si legge, 2 per un errore\n"
    "nella riga di comando.\n";
constexpr std::string_view version =
    "calcola " CALCOLA_VERSION "\n"
    "Copyright (C) 2026 gli sviluppatori di calcola\n"
    "Licenza GPL-3.0-or-later: GNU GPL versione 3 o successiva\n"
    "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
    "Questo e' software libero: lo si puo' modificare e ridistribuire.\n"
    "Non c'e' ALCUNA GARANZIA, nei limiti permessi dalla legge.\n";

constexpr std::string_view end_of_options = "--";
constexpr std::string_view long_prefix = "--";
constexpr std::size_t short_form_size = 2;  // "-d"
constexpr std::string_view standard_input_name = "-";
constexpr std::string_view tab_name = "tab";
constexpr char long_value_mark = '=';

enum class option_kind { table, digits, column, separator, header, append, help, show_version };

struct option_form {
  std::string_view short_form;  // empty when there is none
  std::string_view long_form;
  bool takes_value;
  option_kind kind;
};

constexpr std::array<option_form, 8> option_forms = {{
    {"-t", "--table", false, option_kind::table},
    {"-d", "--digits", true, option_kind::digits},
    {"-c", "--column", true, option_kind::column},
    {"-s", "--separator", true, option_kind::separator},
    {"", "--header", true, option_kind::header},
    {"-a", "--append", true, option_kind::append},
    {"-h", "--help", false, option_kind::help},
    {"-V", "--version", false, option_kind::show_version},
}};

// What the arguments ask for: the options, and the operands in their order.
struct request {
  bool table = false;
  // An option that only a script's forms take: no dialogue then.
  bool for_script = false;
  table_options options;
  // The first option that only the table mode reads, as written, for the complaint without -t.
  std::string_view table_only;
  std::vector<std::string_view> operands;
};

// One option as written: which it is, and its value when it takes one.
struct option_use {
  const option_form* form = nullptr;
  std::string_view written;  // the option's own part, for messages
  std::optional<std::string_view> value;
};

// Which option `argument` is: its long form alone or with "=VALUE" glued on, or its short form
// alone or with the value glued on ("-d6"). Null when none, or when a flag has a value.
const option_form* form_of(std::string_view argument, std::optional<std::string_view>& glued) {
  const bool long_form = argument.starts_with(long_prefix);
  const std::string_view name = long_form ? argument.substr(0, argument.find(long_value_mark))
                                          : argument.substr(0, short_form_size);
  const auto* const form =
      std::find_if(option_forms.begin(), option_forms.end(), [&](const option_form& known) {
        return name == (long_form ? known.long_form : known.short_form);
      });
  if (form == option_forms.end()) return nullptr;
  if (name.size() < argument.size()) {
    if (!form->takes_value) return nullptr;
    glued = argument.substr(name.size() + (long_form ? 1 : 0));
  }
  return form;
}

// The option at `at`, and its value: glued to it, or the next argument, past which `at` then
// moves. A status when it is unknown or lacks its value.
std::optional<int> take_option(std::span<const char* const> arguments, std::size_t& at,
                               option_use& use, std::ostream& err) {
  const std::string_view argument = arguments[at];
  use.form = form_of(argument, use.value);
  if (use.form == nullptr) {
    return text::complain(err, status_bad_usage, text::unknown_option, argument, text::see_help);
  }
  use.written = argument.starts_with(long_prefix) ? use.form->long_form : use.form->short_form;
  if (use.value || !use.form->takes_value) return std::nullopt;
  if (++at == arguments.size()) {
    return text::complain(err, status_bad_usage, text::missing_argument, argument, text::see_help);
  }
  use.value = arguments[at];
  return std::nullopt;
}

// The value of --digits: decimal digits alone, within the range.
std::optional<int> digit_count(std::string_view text) {
  int count = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, count);
  if (error != std::errc{} || end != last || count < fewest_digits || count > most_digits) {
    return std::nullopt;
  }
  return count;
}

// The value of --separator: one byte, or the word for a tab, which a shell makes hard to type.
std::optional<char> separator_char(std::string_view text) {
  if (text == tab_name) return '\t';
  if (text.size() != 1 || !usable_separator(text.front())) {
    return std::nullopt;
  }
  return text.front();
}

// Every NAME=VALUE and NAME=COLUMN has a name before its "=".
bool is_assignment(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  return equals != 0 && equals != std::string_view::npos;
}

// Puts the value of an option that takes one where the request keeps it; a status when it is
// wrong.
std::optional<int> take_value(const option_use& use, request& asked, std::ostream& err) {
  const std::string_view value = *use.value;
  switch (use.form->kind) {
    case option_kind::digits:
      if (const std::optional<int> count = digit_count(value)) {
        asked.options.digits = *count;
        return std::nullopt;
      }
      return text::complain(err, status_bad_usage, text::bad_digits, value, text::see_help);
    case option_kind::column: {
      const std::size_t equals = value.find('=');
      if (!is_assignment(value) || equals + 1 == value.size()) {
        return text::complain(err, status_bad_usage, text::not_a_column_choice, value,
                              text::see_help);
      }
      asked.options.columns.push_back({value.substr(0, equals), value.substr(equals + 1)});
      return std::nullopt;
    }
    case option_kind::separator:
      if (const std::optional<char> separator = separator_char(value)) {
        asked.options.separator = separator;
        return std::nullopt;
      }
      return text::complain(err, status_bad_usage, text::bad_separator, value, text::see_help);
    case option_kind::header:
      asked.options.header = value;
      return std::nullopt;
    case option_kind::append:
      asked.options.append = value;
      return std::nullopt;
    default:  // the flags, which take no value
      return std::nullopt;
  }
}

// Reads one option into `asked`; a status when the run ends with it: help, version, or a wrong
// option.
std::optional<int> read_option(std::span<const char* const> arguments, std::size_t& at,
                               request& asked,
                               // The answers and the complaints.
                               // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                               std::ostream& out, std::ostream& err) {
  option_use use;
  if (const std::optional<int> wrong = take_option(arguments, at, use, err)) return wrong;
  switch (use.form->kind) {
    case option_kind::help:
      out << usage;
      return status_answered;
    case option_kind::show_version:
      out << version;
      return status_answered;
    case option_kind::table:
      asked.table = true;
      break;
    case option_kind::digits:
      break;
    default:
      if (asked.table_only.empty()) asked.table_only = use.written;
  }
  asked.for_script = true;
  return use.value ? take_value(use, asked, err) : std::nullopt;
}

// Options may stand anywhere, before, among and after the operands, as GNU tools take them; a
// "-" alone is an operand, and after "--" every argument is one. An operand never starts with
// "-" otherwise, so nothing is ambiguous.
std::optional<int> read_arguments(std::span<const char* const> arguments, request& asked,
                                  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                  std::ostream& out, std::ostream& err) {
  bool options_ended = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (!options_ended && argument == end_of_options) {
      options_ended = true;
    } else if (options_ended || argument.size() < 2 || argument.front() != '-') {
      asked.operands.push_back(argument);
    } else if (const std::optional<int> ended = read_option(arguments, at, asked, out, err)) {
      return ended;
    }
  }
  return std::nullopt;
}

// The dialogue's message for a value that is not one number, and what was given.
int refuse_value(std::ostream& err, std::string_view given) {
  err << text::error_prefix << text::not_a_number << ": ";
  text::write_visible(err, given);
  err << '\n';
  return status_failed;
}

int report_code(int code, std::ostream& err) {
  return text::complain(err, status_failed, text::script_message_for(code));
}

// Where `name` stands among the variables the dialogue would ask for; nothing for a name that
// is none of them, registered or not.
std::optional<std::size_t> variable_index(const expression& e, const given_values& given,
                                          std::string_view name) {
  const auto found =
      std::find(given.variables.begin(), given.variables.end(), e.find_variable(name));
  if (found == given.variables.end()) return std::nullopt;
  return static_cast<std::size_t>(found - given.variables.begin());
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
        is_letter(text[at]) ? variable_index(e, given, text.substr(at, past - at)) : std::nullopt;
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
    const std::optional<std::size_t> index = variable_index(e, given, assignment.substr(0, equals));
    if (!index) {
      return text::complain(err, status_failed, text::not_in_expression,
                            assignment.substr(0, equals));
    }
    // As the dialogue reads a value line, but an empty VALUE is no number a script meant.
    const std::string_view value = assignment.substr(equals + 1);
    const std::optional<double> number = value_line_number(value);
    if (!number || is_blank(value)) return refuse_value(err, assignment);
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
    const std::optional<std::size_t> index = variable_index(e, given, choice.name);
    if (!index) return text::complain(err, status_failed, text::not_in_expression, choice.name);
    if (!given.arguments[*index].empty()) {
      return text::complain(err, status_bad_usage, text::value_for_column, given.arguments[*index],
                            text::see_help);
    }
    std::erase_if(kept, [&](const column_choice& earlier) {
      return variable_index(e, given, earlier.name) == index;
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
    return text::complain(err, status_failed, text::without_value,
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
  return text::complain(err, status_failed, {}, file, ": " + reason.message());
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
    status = std::max(status, read_table_file(e, given, options, file, in, out, err));
  }
  return status;
}

int answer(request& asked, std::istream& in, std::ostream& out, std::ostream& err) {
  if (!asked.table && !asked.table_only.empty()) {
    return text::complain(err, status_bad_usage, text::table_only_option, asked.table_only,
                          text::see_help);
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
      return text::complain(err, status_bad_usage, text::not_an_assignment, operand,
                            text::see_help);
    }
  }
  const std::string_view text = asked.operands.front();
  // Every operand is one of the program's arguments: a C string.
  expression e(text.data());
  if (e.code() != expression::ok) return report_code(e.code(), err);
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
  if (const std::optional<int> ended = read_arguments(arguments, asked, out, err)) return ended;
  if (asked.operands.empty()) {
    // The options of a script's forms say nothing to the dialogue; "--" alone is no option.
    if (asked.for_script) {
      return text::complain(err, status_bad_usage, text::no_expression, {}, text::see_help);
    }
    return std::nullopt;
  }
  return answer(asked, in, out, err);
}

}  // namespace calcola

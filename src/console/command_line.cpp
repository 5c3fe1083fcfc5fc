#include "console/command_line.h"

#include <algorithm>
#include <charconv>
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
    "     calcola -t [-d N] [--] ESPRESSIONE [NOME=VALORE]... < TABELLA\n"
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
    "Con -t legge da standard input una tabella: la prima riga ha i nomi delle\n"
    "colonne, separati da tabulazioni, \";\", \",\" o spazi; per ogni riga che segue\n"
    "stampa il risultato su una riga. Le variabili senza colonna prendono il\n"
    "valore da NOME=VALORE. Una riga che non si puo' calcolare da' una riga vuota\n"
    "e un messaggio col suo numero, e lo stato d'uscita 1.\n"
    "  printf 'c0;n;t\\n2;1;0,5\\n3;0,1;10\\n' | calcola -t 'C0*exp(n*t)'\n"
    "  calcola -t -d 17 'C0*exp(n*t)' < dati.tsv      (separati da tabulazioni)\n"
    "\n"
    "  -t, --table      calcola l'espressione per ogni riga di una tabella\n"
    "  -d, --digits N   risultati con N cifre significative, da 1 a 17 (senza,\n"
    "                   6); con 17 ogni numero si rilegge identico\n"
    "  -h, --help       mostra questo aiuto\n"
    "  -V, --version    mostra la versione\n"
    "  --               fine delle opzioni: l'espressione puo' iniziare con -\n"
    "\n"
    "Stato d'uscita: 0 se riesce, 1 per un errore nell'espressione, nei valori o\n"
    "in una riga della tabella, 2 per un errore nella riga di comando.\n";
constexpr std::string_view version = "calcola " CALCOLA_VERSION "\n";

// The digits option and its forms with the value glued on: "--digits=6", "-d6".
constexpr std::string_view digits_option = "--digits";
constexpr std::string_view digits_option_glued = "--digits=";
constexpr std::string_view short_digits_option = "-d";

// What the options ask for, and where the operands start.
struct request {
  bool table = false;
  int digits = default_digits;
  // An option that only a script's forms take: no dialogue then.
  bool for_script = false;
  std::size_t first_operand = 0;
};

bool is_digits_option(std::string_view argument) {
  return argument == digits_option || argument.starts_with(digits_option_glued) ||
         argument.starts_with(short_digits_option);
}

// The value of the digits option at `at`: glued to it, or the next argument, past which `at`
// then moves; nothing when there is none.
std::optional<std::string_view> digits_text(std::span<const char* const> arguments,
                                            std::size_t& at) {
  const std::string_view argument = arguments[at];
  if (argument.starts_with(digits_option_glued)) return argument.substr(digits_option_glued.size());
  if (argument != digits_option && argument != short_digits_option) {
    return argument.substr(short_digits_option.size());
  }
  if (++at == arguments.size()) return std::nullopt;
  return arguments[at];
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

// The digits option at `at` and its value, into `asked`; a status when either is wrong.
std::optional<int> read_digits(std::span<const char* const> arguments, std::size_t& at,
                               request& asked, std::ostream& err) {
  const std::string_view option = arguments[at];
  const std::optional<std::string_view> value = digits_text(arguments, at);
  if (!value) {
    return text::complain(err, status_bad_usage, text::missing_argument, option, text::see_help);
  }
  const std::optional<int> count = digit_count(*value);
  if (!count) {
    return text::complain(err, status_bad_usage, text::bad_digits, *value, text::see_help);
  }
  asked.digits = *count;
  asked.for_script = true;
  return std::nullopt;
}

// Options come first, as in any command; "--" or the first operand ends them. A status when the
// run ends with them: help, version, or a wrong option.
std::optional<int> read_options(std::span<const char* const> arguments, request& asked,
                                // The answers and the complaints.
                                // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                std::ostream& out, std::ostream& err) {
  std::size_t& at = asked.first_operand;
  for (; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    if (argument == "--") {
      ++at;
      break;
    }
    if (argument.size() < 2 || argument.front() != '-') break;
    if (argument == "-h" || argument == "--help") {
      out << usage;
      return status_answered;
    }
    if (argument == "-V" || argument == "--version") {
      out << version;
      return status_answered;
    }
    if (argument == "-t" || argument == "--table") {
      asked.table = true;
      asked.for_script = true;
    } else if (!is_digits_option(argument)) {
      return text::complain(err, status_bad_usage, text::unknown_option, argument, text::see_help);
    } else if (const std::optional<int> wrong = read_digits(arguments, at, asked, err)) {
      return wrong;
    }
  }
  return std::nullopt;
}

// The dialogue's message for a value that is not one number, and what was given.
int refuse_value(std::ostream& err, std::string_view given) {
  err << text::error_prefix << text::not_a_number << ": " << given << '\n';
  return status_failed;
}

int report_code(int code, std::ostream& err) {
  return text::complain(err, status_failed, text::script_message_for(code));
}

// Every assignment holds a "=" after its name. The names a VALUE may be given for are the ones the
// dialogue would ask for; the last of several values for one name counts.
int give_values(expression& e, std::span<const char* const> assignments, given_values& given,
                std::ostream& err) {
  given.names = collect_variable_names(e.registry());
  given.variables.clear();
  for (const std::string& name : given.names) given.variables.push_back(e.find_variable(name));
  given.arguments.assign(given.names.size(), {});
  for (const std::string_view assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    // A registered name the dialogue does not ask for is none of the expression's variables.
    const auto found = std::find(given.variables.begin(), given.variables.end(),
                                 e.find_variable(assignment.substr(0, equals)));
    if (found == given.variables.end()) {
      return text::complain(err, status_failed, text::not_in_expression,
                            assignment.substr(0, equals));
    }
    // As the dialogue reads a value line, but an empty VALUE is no number a script meant.
    const std::string_view value = assignment.substr(equals + 1);
    const std::optional<double> number = value_line_number(value);
    if (!number || is_blank(value)) return refuse_value(err, assignment);
    (*found)->set_value(*number);
    given.arguments[static_cast<std::size_t>(found - given.variables.begin())] = assignment;
  }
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

int answer(const request& asked, std::span<const char* const> operands, std::istream& in,
           std::ostream& out, std::ostream& err) {
  const auto assignments = operands.subspan(1);
  for (const std::string_view assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
      return text::complain(err, status_bad_usage, text::not_an_assignment, assignment,
                            text::see_help);
    }
  }
  expression e(operands.front());
  if (e.code() != expression::ok) return report_code(e.code(), err);
  given_values given;
  const int status = give_values(e, assignments, given, err);
  if (status != status_answered) return status;
  if (asked.table) {
    table_options options;
    options.digits = asked.digits;
    return run_table(e, given, options, {}, in, out, err);
  }
  return evaluate_once(e, given, asked.digits, out, err);
}

}  // namespace

std::optional<int> run_command_line(std::span<const char* const> arguments, std::istream& in,
                                    std::ostream& out, std::ostream& err) {
  request asked;
  if (const std::optional<int> ended = read_options(arguments, asked, out, err)) return ended;
  if (asked.first_operand == arguments.size()) {
    // The options of a script's forms say nothing to the dialogue.
    if (asked.for_script) {
      return text::complain(err, status_bad_usage, text::no_expression, {}, text::see_help);
    }
    return std::nullopt;
  }
  return answer(asked, arguments.subspan(asked.first_operand), in, out, err);
}

}  // namespace calcola

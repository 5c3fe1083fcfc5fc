#include "console/command_line.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "console/messages.h"
#include "console/number_format.h"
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
    "     calcola [--] ESPRESSIONE [NOME=VALORE]...\n"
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
    "  -h, --help     mostra questo aiuto\n"
    "  -V, --version  mostra la versione\n"
    "  --             fine delle opzioni: l'espressione puo' iniziare con -\n"
    "\n"
    "Stato d'uscita: 0 se riesce, 1 per un errore nell'espressione o nei valori,\n"
    "2 per un errore nella riga di comando.\n";
constexpr std::string_view version = "calcola " CALCOLA_VERSION "\n";

constexpr std::string_view error_prefix = "calcola: ";
constexpr std::string_view see_help = " (vedi calcola --help)";
constexpr std::string_view unknown_option = "opzione sconosciuta: ";
constexpr std::string_view not_an_assignment = "non e' nella forma NOME=VALORE: ";
constexpr std::string_view not_in_expression = "variabile assente nell'espressione: ";
constexpr std::string_view without_value = "variabile senza valore: ";
constexpr std::string_view unknown_code = "errore sconosciuto";

int fail(std::ostream& err, int status, std::string_view message, std::string_view subject = {},
         std::string_view hint = {}) {
  err << error_prefix << message << subject << hint << '\n';
  return status;
}

// The dialogue's message for a value that is not one number, and what was given.
int refuse_value(std::ostream& err, std::string_view given) {
  err << error_prefix << text::not_a_number << ": " << given << '\n';
  return status_failed;
}

// The dialogue's message for the code.
int report_code(int code, std::ostream& err) {
  const std::string_view message = text::message_for(code);
  return fail(err, status_failed, message.empty() ? unknown_code : message);
}

// Every assignment holds a "=" after its name. The names a VALUE may be given for are the ones the
// dialogue would ask for; the last of several values for one name counts.
int give_values(expression& e, std::span<const char* const> assignments, std::ostream& err) {
  const std::vector<std::string> names = collect_variable_names(e.registry());
  std::vector<bool> given(names.size(), false);
  for (const std::string_view assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    const std::string name = to_lower(assignment.substr(0, equals));
    // In the registry's order: ascending.
    const auto found = std::lower_bound(names.begin(), names.end(), name);
    if (found == names.end() || *found != name) {
      return fail(err, status_failed, not_in_expression, assignment.substr(0, equals));
    }
    // As the dialogue reads a value line, but an empty VALUE is no number a script meant.
    const std::string_view text = assignment.substr(equals + 1);
    const std::optional<double> number = value_line_number(text);
    if (!number || is_blank(text)) return refuse_value(err, assignment);
    e.find_variable(name)->set_value(*number);
    given[static_cast<std::size_t>(found - names.begin())] = true;
  }
  const auto missing = std::find(given.begin(), given.end(), false);
  if (missing == given.end()) return status_answered;
  return fail(err, status_failed, without_value,
              names[static_cast<std::size_t>(missing - given.begin())]);
}

// The answer and the complaints go to two streams, as a script expects them.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int evaluate_once(const char* text, std::span<const char* const> assignments, std::ostream& out,
                  std::ostream& err) {
  expression e(text);
  if (e.code() != expression::ok) return report_code(e.code(), err);
  const int given = give_values(e, assignments, err);
  if (given != status_answered) return given;
  const double result = e.evaluate();
  if (e.code() != expression::ok) return report_code(e.code(), err);
  write_number(out, result);
  out << '\n';
  return status_answered;
}

}  // namespace

std::optional<int> run_command_line(std::span<const char* const> arguments, std::ostream& out,
                                    std::ostream& err) {
  // Options come first, as in any command; "--" or the first operand ends them.
  std::size_t first_operand = 0;
  for (; first_operand < arguments.size(); ++first_operand) {
    const std::string_view argument = arguments[first_operand];
    if (argument == "--") {
      ++first_operand;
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
    return fail(err, status_bad_usage, unknown_option, argument, see_help);
  }
  if (first_operand == arguments.size()) return std::nullopt;
  const auto assignments = arguments.subspan(first_operand + 1);
  for (const std::string_view assignment : assignments) {
    const std::size_t equals = assignment.find('=');
    if (equals == 0 || equals == std::string_view::npos) {
      return fail(err, status_bad_usage, not_an_assignment, assignment, see_help);
    }
  }
  return evaluate_once(arguments[first_operand], assignments, out, err);
}

}  // namespace calcola

// Reading the program's arguments: which options they give, each with its value checked, and
// the operands, for the command line to run.
#include "console/arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <system_error>

#include "text/exit_status.h"
#include "text/script_messages.h"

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
    "Una cella accetta \".\" o \",\" come separatore decimale, ma in una tabella\n"
    "separata da \",\" la virgola non e' mai decimale: --decimal e --thousands\n"
    "dicono come sono scritti i numeri. Un FILE compresso con gzip si legge\n"
    "cosi' com'e'.\n"
    "  calcola -t --comment '#' 'flux*1e3' spettro.tsv\n"
    "  calcola -t --skip 3 'pop/area' censimento.csv\n"
    "  calcola -t --thousands , 'price*qty' sales_us.csv\n"
    "  calcola -t --decimal , --thousands . 'importo*1.22' fatture.csv\n"
    "  calcola -t 'C0*exp(n*t)' dati.csv.gz\n"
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
    "      --decimal C     il segno decimale delle celle: \".\" o \",\"\n"
    "      --thousands C   il separatore delle migliaia delle celle, tra gruppi di\n"
    "                      tre cifre: \",\", \".\", \"'\" o space (che vale anche per\n"
    "                      U+00A0 e U+202F)\n"
    "      --comment C     salta le righe che iniziano con il carattere C\n"
    "      --skip N        salta N righe prima dell'intestazione\n"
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
    "calcola " CALCOLA_VERSION
    "\n"
    "Copyright (C) 2026 gli sviluppatori di calcola\n"
    "Licenza GPL-3.0-or-later: GNU GPL versione 3 o successiva\n"
    "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
    "Questo e' software libero: lo si puo' modificare e ridistribuire.\n"
    "Non c'e' ALCUNA GARANZIA, nei limiti permessi dalla legge.\n";
static_assert(version.starts_with(text::program_name));

constexpr std::string_view end_of_options = "--";
constexpr std::string_view long_prefix = "--";
constexpr std::size_t short_form_size = 2;  // "-d"
constexpr std::string_view tab_name = "tab";
constexpr std::string_view space_name = "space";
constexpr char long_value_mark = '=';

enum class option_kind {
  table,
  digits,
  column,
  separator,
  header,
  append,
  decimal,
  thousands,
  comment,
  skip,
  help,
  show_version
};

// Whether an option means something without -t.
enum class option_scope { general, table_only };

struct option_form {
  std::string_view short_form;  // empty when there is none
  std::string_view long_form;
  bool takes_value;
  option_kind kind;
  option_scope scope;
};

constexpr std::array<option_form, 12> option_forms = {{
    {"-t", "--table", false, option_kind::table, option_scope::general},
    {"-d", "--digits", true, option_kind::digits, option_scope::general},
    {"-c", "--column", true, option_kind::column, option_scope::table_only},
    {"-s", "--separator", true, option_kind::separator, option_scope::table_only},
    {"", "--header", true, option_kind::header, option_scope::table_only},
    {"-a", "--append", true, option_kind::append, option_scope::table_only},
    {"", "--decimal", true, option_kind::decimal, option_scope::table_only},
    {"", "--thousands", true, option_kind::thousands, option_scope::table_only},
    {"", "--comment", true, option_kind::comment, option_scope::table_only},
    {"", "--skip", true, option_kind::skip, option_scope::table_only},
    {"-h", "--help", false, option_kind::help, option_scope::general},
    {"-V", "--version", false, option_kind::show_version, option_scope::general},
}};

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
// moves; status_bad_usage when it is unknown or lacks its value.
int take_option(std::span<const char* const> arguments, std::size_t& at, option_use& use,
                std::ostream& err) {
  const std::string_view argument = arguments[at];
  use.form = form_of(argument, use.value);
  if (use.form == nullptr) {
    return text::complain(err, status_bad_usage, text::unknown_option, argument, text::see_help);
  }
  use.written = argument.starts_with(long_prefix) ? use.form->long_form : use.form->short_form;
  if (use.value || !use.form->takes_value) return status_answered;
  if (++at == arguments.size()) {
    return text::complain(err, status_bad_usage, text::missing_argument, argument, text::see_help);
  }
  use.value = arguments[at];
  return status_answered;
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

// The value of --decimal: '.' or ','.
std::optional<char> decimal_mark(std::string_view text) {
  if (text != "." && text != ",") return std::nullopt;
  return text.front();
}

// The value of --thousands: ',', '.', '\'', or a space, also written as a word.
std::optional<char> thousands_mark(std::string_view text) {
  if (text == space_name) return ' ';
  if (text.size() != 1 || std::string_view(",.' ").find(text.front()) == std::string_view::npos) {
    return std::nullopt;
  }
  return text.front();
}

// The value of --skip: decimal digits alone.
std::optional<std::size_t> line_count(std::string_view text) {
  std::size_t count = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, count);
  if (error != std::errc{} || end != last) return std::nullopt;
  return count;
}

// Puts the value of a table's reading option; status_bad_usage when it is wrong.
int take_reading_value(const option_use& use, table_options& options, std::ostream& err) {
  const std::string_view value = *use.value;
  std::optional<char> mark;
  std::string_view fault;
  switch (use.form->kind) {
    case option_kind::decimal:
      options.dialect.decimal = mark = decimal_mark(value);
      fault = text::bad_decimal;
      break;
    case option_kind::thousands:
      options.dialect.thousands = mark = thousands_mark(value);
      fault = text::bad_thousands;
      break;
    case option_kind::comment:
      // A comment line is a whole line: no line break or quote marks it.
      if (value.size() == 1 && usable_separator(value.front())) mark = value.front();
      options.dialect.comment = mark;
      fault = text::bad_comment;
      break;
    default:  // --skip
      if (const std::optional<std::size_t> count = line_count(value)) {
        options.dialect.skip = *count;
        return status_answered;
      }
      return text::complain(err, status_bad_usage, text::bad_skip, value, text::see_help);
  }
  if (mark) return status_answered;
  return text::complain(err, status_bad_usage, fault, value, text::see_help);
}

// Puts the value of an option that takes one where the request keeps it; status_bad_usage when
// it is wrong.
int take_value(const option_use& use, request& asked, std::ostream& err) {
  const std::string_view value = *use.value;
  switch (use.form->kind) {
    case option_kind::digits:
      if (const std::optional<int> count = digit_count(value)) {
        asked.options.digits = *count;
        return status_answered;
      }
      return text::complain(err, status_bad_usage, text::bad_digits, value, text::see_help);
    case option_kind::column: {
      const std::size_t equals = value.find('=');
      if (!is_assignment(value) || equals + 1 == value.size()) {
        return text::complain(err, status_bad_usage, text::not_a_column_choice, value,
                              text::see_help);
      }
      asked.options.columns.push_back({value.substr(0, equals), value.substr(equals + 1)});
      return status_answered;
    }
    case option_kind::separator:
      if (const std::optional<char> separator = separator_char(value)) {
        asked.options.dialect.separator = separator;
        return status_answered;
      }
      return text::complain(err, status_bad_usage, text::bad_separator, value, text::see_help);
    case option_kind::header:
      asked.options.dialect.header = value;
      return status_answered;
    case option_kind::append:
      asked.options.append = value;
      return status_answered;
    case option_kind::decimal:
    case option_kind::thousands:
    case option_kind::comment:
    case option_kind::skip:
      return take_reading_value(use, asked.options, err);
    default:  // the flags, which take no value
      return status_answered;
  }
}

// Reads one option into `asked`; status_bad_usage for a wrong one.
int read_option(std::span<const char* const> arguments, std::size_t& at, request& asked,
                std::ostream& err) {
  option_use use;
  if (const int status = take_option(arguments, at, use, err); status != status_answered) {
    return status;
  }
  if (use.form->kind == option_kind::help) asked.shown = usage;
  if (use.form->kind == option_kind::show_version) asked.shown = version;
  if (use.form->kind == option_kind::table) asked.table = true;
  if (use.form->scope == option_scope::table_only && asked.table_only.empty()) {
    asked.table_only = use.written;
  }
  asked.for_script = true;
  return use.value ? take_value(use, asked, err) : status_answered;
}

}  // namespace

// Options may stand anywhere, before, among and after the operands, as GNU tools take them; a
// "-" alone is an operand, and after "--" every argument is one. An operand never starts with
// "-" otherwise, so nothing is ambiguous. Help and the version end the reading: what follows
// them is not looked at.
int read_arguments(std::span<const char* const> arguments, request& asked, std::ostream& err) {
  bool options_ended = false;
  for (std::size_t at = 0; at < arguments.size() && asked.shown.empty(); ++at) {
    const std::string_view argument = arguments[at];
    if (!options_ended && argument == end_of_options) {
      options_ended = true;
    } else if (options_ended || argument.size() < 2 || argument.front() != '-') {
      asked.operands.push_back(argument);
    } else if (const int status = read_option(arguments, at, asked, err);
               status != status_answered) {
      return status;
    }
  }
  if (!asked.shown.empty()) return status_answered;
  if (const std::optional<dialect_fault> fault = check_dialect(asked.options.dialect)) {
    return text::complain(err, status_bad_usage, fault->message,
                          std::string_view(&fault->subject, 1), text::see_help);
  }
  return status_answered;
}

bool is_assignment(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  return equals != 0 && equals != std::string_view::npos;
}

}  // namespace calcola

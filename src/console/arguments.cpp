// Reading the program's arguments: which options they give, each with its value checked, and
// the operands, for the command line to run.
#include "console/arguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "table/table_messages.h"
#include "wording/exit_status.h"
#include "wording/script_messages.h"

#ifndef CALCOLA_VERSION
#error "CALCOLA_VERSION: the build passes the project's version"
#endif

namespace calcola {

namespace {

// The help before the options' lines, which their table makes, and after them.
constexpr std::string_view usage_before_options =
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
    "Ogni cella si legge con il solo segno decimale della tabella: quello di\n"
    "--decimal, il punto in una tabella separata da \",\", o quello della prima\n"
    "riga che lo mostra; un numero come 1.234, che si legge in due modi, non si\n"
    "indovina mai. --thousands dice come sono separate le migliaia, --na quali\n"
    "celle sono valori mancanti, --no-header che la prima riga e' di valori. Un\n"
    "FILE compresso con gzip si legge cosi' com'e'.\n"
    "  calcola -t --comment '#' 'flux*1e3' spettro.tsv\n"
    "  calcola -t --skip 3 'pop/area' censimento.csv\n"
    "  calcola -t --thousands , 'price*qty' sales_us.csv\n"
    "  calcola -t --decimal , --thousands . 'importo*1.22' fatture.csv\n"
    "  calcola -t --na -999 --na n.d. 'P/T' stazione.csv\n"
    "  calcola -t --no-header -c v=2 'v*1000' misure.txt\n"
    "  calcola -t 'C0*exp(n*t)' dati.csv.gz\n"
    "\n";
constexpr std::string_view usage_after_options =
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
static_assert(version.starts_with(wording::program_name));

constexpr std::string_view end_of_options = "--";
constexpr std::string_view long_prefix = "--";
constexpr std::size_t short_form_size = 2;  // "-d"
constexpr std::string_view tab_name = "tab";
constexpr std::string_view space_name = "space";
constexpr char long_value_mark = '=';

// Whether an option means something without -t.
enum class option_scope { general, table_only };

// Where the help's text stands beside an option's name, and how far the lines after the first are
// indented.
constexpr std::size_t help_column = 22;

// Reads an option's value into the request (a flag's value is empty); status_answered, or
// status_bad_usage after the complaint on `err`.
using option_reading = int (*)(std::string_view value, request& asked, std::ostream& err);

// One option: how it is written, what it reads, and its lines of --help. Everything about an
// option is here, so that a new one is one row.
struct option_row {
  std::string_view short_form;  // empty when there is none
  std::string_view long_form;
  std::string_view value_name;  // empty for a flag, which takes no value
  option_scope scope;
  option_reading read;
  std::string_view help;  // its lines, each after the first indented to help_column
};

int bad_value(std::ostream& err, std::string_view message, std::string_view value) {
  return wording::complain(err, status_bad_usage, message, value, wording::see_help);
}

int read_table_flag(std::string_view /*value*/, request& asked, std::ostream& /*err*/) {
  asked.table = true;
  return status_answered;
}

// The value of --digits: decimal digits alone, within the range, or 0 for the fewest that read back.
constexpr bool digits_in_range(int count) {
  return (count >= fewest_digits && count <= most_digits) || count == shortest_digits;
}

int read_digits(std::string_view value, request& asked, std::ostream& err) {
  int count = 0;
  const char* const last = value.data() + value.size();
  const auto [end, error] = std::from_chars(value.data(), last, count);
  if (error != std::errc{} || end != last || !digits_in_range(count)) {
    return bad_value(err, wording::bad_digits, value);
  }
  asked.options.digits = count;
  return status_answered;
}

int read_column(std::string_view value, request& asked, std::ostream& err) {
  const std::size_t equals = value.find('=');
  if (!is_assignment(value) || equals + 1 == value.size()) {
    return bad_value(err, wording::not_a_column_choice, value);
  }
  asked.options.columns.push_back({value.substr(0, equals), value.substr(equals + 1)});
  return status_answered;
}

// One byte, whose use the dialect's check judges.
std::optional<char> one_byte(std::string_view value) {
  if (value.size() != 1) return std::nullopt;
  return value.front();
}

// The value of --separator: one byte, or the word for a tab, which a shell makes hard to type.
int read_separator(std::string_view value, request& asked, std::ostream& err) {
  const std::optional<char> separator = value == tab_name ? '\t' : one_byte(value);
  if (!separator || !usable_separator(*separator)) {
    return bad_value(err, wording::bad_separator, value);
  }
  asked.options.dialect.separator = separator;
  return status_answered;
}

int read_header(std::string_view value, request& asked, std::ostream& /*err*/) {
  asked.options.dialect.header = value;
  return status_answered;
}

int read_append(std::string_view value, request& asked, std::ostream& /*err*/) {
  asked.options.append = value;
  return status_answered;
}

// The value of --decimal: '.' or ','.
int read_decimal(std::string_view value, request& asked, std::ostream& err) {
  if (value != "." && value != ",") return bad_value(err, wording::bad_decimal, value);
  asked.options.dialect.decimal = value.front();
  return status_answered;
}

// The value of --thousands: ',', '.', '\'', or a space, also written as a word.
int read_thousands(std::string_view value, request& asked, std::ostream& err) {
  const std::optional<char> mark = value == space_name ? ' ' : one_byte(value);
  if (!mark || std::string_view(",.' ").find(*mark) == std::string_view::npos) {
    return bad_value(err, wording::bad_thousands, value);
  }
  asked.options.dialect.thousands = mark;
  return status_answered;
}

// The value of --comment: one byte that no line break or quote is.
int read_comment(std::string_view value, request& asked, std::ostream& err) {
  const std::optional<char> mark = one_byte(value);
  if (!mark || !usable_separator(*mark)) return bad_value(err, wording::bad_comment, value);
  asked.options.dialect.comment = mark;
  return status_answered;
}

// The value of --skip: decimal digits alone.
int read_skip(std::string_view value, request& asked, std::ostream& err) {
  std::size_t count = 0;
  const char* const last = value.data() + value.size();
  const auto [end, error] = std::from_chars(value.data(), last, count);
  if (error != std::errc{} || end != last) return bad_value(err, wording::bad_skip, value);
  asked.options.dialect.skip = count;
  return status_answered;
}

// The value of --jobs: a number of cores, from 1.
int read_jobs(std::string_view value, request& asked, std::ostream& err) {
  std::size_t count = 0;
  const char* const last = value.data() + value.size();
  const auto [end, error] = std::from_chars(value.data(), last, count);
  if (error != std::errc{} || end != last || count == 0) {
    return bad_value(err, wording::bad_jobs, value);
  }
  asked.options.jobs = count;
  return status_answered;
}

int read_missing(std::string_view value, request& asked, std::ostream& /*err*/) {
  asked.options.dialect.missing.push_back(value);
  return status_answered;
}

int read_no_header(std::string_view /*value*/, request& asked, std::ostream& /*err*/) {
  asked.options.dialect.no_header = true;
  return status_answered;
}

int read_help(std::string_view value, request& asked, std::ostream& err);

int read_version(std::string_view /*value*/, request& asked, std::ostream& /*err*/) {
  asked.shown = version;
  return status_answered;
}

constexpr std::array<option_row, 15> option_rows = {{
    {"-t", "--table", "", option_scope::general, read_table_flag,
     "calcola l'espressione per ogni riga di una tabella"},
    {"-d", "--digits", "N", option_scope::general, read_digits,
     "risultati con N cifre significative, da 1 a 17 (senza,\n"
     "6); con 17 ogni numero si rilegge identico, con 0 le\n"
     "meno cifre con cui si rilegge identico"},
    {"-c", "--column", "NOME=COLONNA", option_scope::table_only, read_column,
     "la variabile NOME prende i valori della COLONNA: il suo\n"
     "nome nell'intestazione o il suo numero, contando da 1"},
    {"-s", "--separator", "C", option_scope::table_only, read_separator,
     "il separatore delle celle: un carattere, o tab"},
    {"", "--header", "RIGA", option_scope::table_only, read_header,
     "RIGA fa da intestazione, e ogni riga letta e' di valori"},
    {"", "--no-header", "", option_scope::table_only, read_no_header,
     "la tabella non ha intestazione: ogni riga e' di valori,\n"
     "e le colonne si scelgono col numero (-c x=2)"},
    {"-a", "--append", "NOME", option_scope::table_only, read_append,
     "riscrive ogni riga letta con il risultato in una\n"
     "colonna in piu', di nome NOME"},
    {"", "--decimal", "C", option_scope::table_only, read_decimal,
     R"(il segno decimale delle celle: "." o ",")"},
    {"", "--thousands", "C", option_scope::table_only, read_thousands,
     "il separatore delle migliaia delle celle, tra gruppi di\n"
     "tre cifre: \",\", \".\", \"'\" o space (che vale anche per\n"
     "U+00A0 e U+202F)"},
    {"", "--comment", "C", option_scope::table_only, read_comment,
     "salta le righe che iniziano con il carattere C"},
    {"", "--skip", "N", option_scope::table_only, read_skip,
     "salta N righe prima dell'intestazione"},
    {"", "--na", "TESTO", option_scope::table_only, read_missing,
     "una cella uguale a TESTO, o al suo numero, e' un valore\n"
     "mancante, come NA (si puo' ripetere)"},
    {"-j", "--jobs", "N", option_scope::table_only, read_jobs,
     "calcola le righe di un file su N core (senza, su tutti\n"
     "quelli disponibili; con 1, su uno solo)"},
    {"-h", "--help", "", option_scope::general, read_help, "mostra questo aiuto"},
    {"-V", "--version", "", option_scope::general, read_version, "mostra la versione"},
}};

// An option's lines of --help: "  -d, --digits N      risultati ...", its text beside its name,
// or on the next line when the name reaches the text's column.
void write_help_lines(std::string& help, const option_row& row) {
  std::string name = "  ";
  name.append(row.short_form.empty() ? "    " : std::string(row.short_form) + ", ");
  name.append(row.long_form);
  if (!row.value_name.empty()) name.append(" ").append(row.value_name);
  help.append(name);
  if (name.size() < help_column) {
    help.append(help_column - name.size(), ' ');
  } else {
    help.append("\n").append(help_column, ' ');
  }
  std::string_view lines = row.help;
  for (std::size_t end = lines.find('\n'); end != std::string_view::npos; end = lines.find('\n')) {
    help.append(lines.substr(0, end + 1)).append(help_column, ' ');
    lines.remove_prefix(end + 1);
  }
  help.append(lines).append("\n");
}

const std::string& usage() {
  static const std::string help = [] {
    std::string text(usage_before_options);
    for (const option_row& row : option_rows) write_help_lines(text, row);
    return text.append(usage_after_options);
  }();
  return help;
}

int read_help(std::string_view /*value*/, request& asked, std::ostream& /*err*/) {
  asked.shown = usage();
  return status_answered;
}

// One option as written: which it is, and its value when it takes one.
struct option_use {
  const option_row* row = nullptr;
  std::string_view written;  // the option's own part, for messages
  std::optional<std::string_view> value;
};

// Which option `argument` is: its long form alone or with "=VALUE" glued on, or its short form
// alone or with the value glued on ("-d6"). Null when none, or when a flag has a value.
const option_row* row_of(std::string_view argument, std::optional<std::string_view>& glued) {
  const bool long_form = argument.starts_with(long_prefix);
  const std::string_view name = long_form ? argument.substr(0, argument.find(long_value_mark))
                                          : argument.substr(0, short_form_size);
  const auto* const row =
      std::find_if(option_rows.begin(), option_rows.end(), [&](const option_row& known) {
        return name == (long_form ? known.long_form : known.short_form);
      });
  if (row == option_rows.end()) return nullptr;
  if (name.size() < argument.size()) {
    if (row->value_name.empty()) return nullptr;
    glued = argument.substr(name.size() + (long_form ? 1 : 0));
  }
  return row;
}

// The option at `at`, and its value: glued to it, or the next argument, past which `at` then
// moves; status_bad_usage when it is unknown or lacks its value.
int find_option(std::span<const char* const> arguments, std::size_t& at, option_use& use,
                std::ostream& err) {
  const std::string_view argument = arguments[at];
  use.row = row_of(argument, use.value);
  if (use.row == nullptr) {
    return wording::complain(err, status_bad_usage, wording::unknown_option, argument, wording::see_help);
  }
  use.written = argument.starts_with(long_prefix) ? use.row->long_form : use.row->short_form;
  if (use.value || use.row->value_name.empty()) return status_answered;
  if (++at == arguments.size()) {
    return wording::complain(err, status_bad_usage, wording::missing_argument, argument, wording::see_help);
  }
  use.value = arguments[at];
  return status_answered;
}

// Reads one option into `asked`; status_bad_usage for a wrong one.
int read_option(std::span<const char* const> arguments, std::size_t& at, request& asked,
                std::ostream& err) {
  option_use use;
  if (const int status = find_option(arguments, at, use, err); status != status_answered) {
    return status;
  }
  if (use.row->scope == option_scope::table_only && asked.table_only.empty()) {
    asked.table_only = use.written;
  }
  asked.for_script = true;
  return use.row->read(use.value.value_or(std::string_view()), asked, err);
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
    return wording::complain(err, status_bad_usage, fault->message, fault->subject, wording::see_help);
  }
  return status_answered;
}

bool is_assignment(std::string_view argument) {
  const std::size_t equals = argument.find('=');
  return equals != 0 && equals != std::string_view::npos;
}

}  // namespace calcola

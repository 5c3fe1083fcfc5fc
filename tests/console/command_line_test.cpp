// Command lines run through the built program and in-process: what each prints on standard
// output and standard error, and its exit status.
#include "console/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "console/main_loop.h"
#include "numbers/number_text.h"
#include "support/child_process.h"
#include "wording/messages.h"

namespace calcola {
namespace {

using std::string_literals::operator""s;
using testing::child_process;

// What --version prints: the version and the licence.
constexpr const char* version_text =
    "calcola " CALCOLA_VERSION
    "\n"
    "Copyright (C) 2026 gli sviluppatori di calcola\n"
    "Licenza GPL-3.0-or-later: GNU GPL versione 3 o successiva\n"
    "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
    "Questo e' software libero: lo si puo' modificare e ridistribuire.\n"
    "Non c'e' ALCUNA GARANZIA, nei limiti permessi dalla legge.\n";

struct outcome {
  std::string out;
  std::string err;
  int status = -1;
};

constexpr std::chrono::seconds time_to_end{60};

// The built program, reading `input` on its standard input.
outcome run_program(const std::vector<std::string>& arguments, const std::string& input = {}) {
  child_process calcola(CALCOLA_BINARY, arguments);
  outcome result;
  if (!calcola.started()) return result;
  const auto ran = calcola.run_to_end(input, child_process::clock::now() + time_to_end);
  if (!ran) return result;
  result.out = ran->out;
  result.err = ran->err;
  result.status = ran->how.exit_status;
  return result;
}

// What main does with the same arguments, on string streams.
outcome run_in_process(const std::vector<std::string>& arguments, const std::string& input = {}) {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  std::optional<int> status = run_command_line(argv, in, out, err);
  if (!status) status = run_main_loop(in, out);
  return {out.str(), err.str(), *status};
}

// The statuses as a script sees them, whatever the program calls them.
constexpr int succeeded = 0;
constexpr int failed = 1;
constexpr int misused = 2;

struct command_case {
  std::vector<std::string> arguments;
  std::string out;
  std::string err;
  int status;
};

std::string session_at_end_of_input() {
  return std::string(wording::banner).append(wording::expression_prompt);
}

const command_case cases[] = {
    // One evaluation: the result alone, as the dialogue writes numbers.
    {{"2+3"}, "5\n", "", succeeded},
    {{"C0*exp(n*t)", "c0=2", "n=1", "t=0.5"}, "3.29744\n", "", succeeded},
    {{"C0*exp(N*t)", "C0=2", "n=1", "T=0,5"}, "3.29744\n", "", succeeded},
    {{"1/3"}, "0.333333\n", "", succeeded},
    {{"x*1000000", "x=2.5"}, "2.5e+06\n", "", succeeded},
    {{"1/x", "x=0"}, "inf\n", "", succeeded},
    {{"x", "x=2,5"}, "2.5\n", "", succeeded},
    {{"x", "x= -2.5e1"}, "-25\n", "", succeeded},
    {{"x", "x=5."}, "5\n", "", succeeded},
    {{"x", "X=1", "x=2"}, "2\n", "", succeeded},
    // Options.
    {{"-V"}, version_text, "", succeeded},
    {{"--version", "2+3"}, version_text, "", succeeded},
    {{"-x"}, "", "calcola: opzione sconosciuta: -x (vedi calcola --help)\n", misused},
    {{"--versione"},
     "",
     "calcola: opzione sconosciuta: --versione (vedi calcola --help)\n",
     misused},
    {{"-x^2", "x=3"}, "", "calcola: opzione sconosciuta: -x^2 (vedi calcola --help)\n", misused},
    {{"--", "-x^2", "x=3"}, "-9\n", "", succeeded},
    {{"--", "-V"}, "", "calcola: variabile senza valore: V\n", failed},
    // Only "--": no operand, so the session, which finds the end of its input at once.
    {{"--"}, session_at_end_of_input(), "", succeeded},
    // Options anywhere before "--", as GNU tools take them; after the expression, operands are
    // values, or wrong.
    {{"2+3", "4+5"},
     "",
     "calcola: non e' nella forma NOME=VALORE: 4+5 (vedi calcola --help)\n",
     misused},
    {{"x", "x=1", "-V"}, version_text, "", succeeded},
    {{"x/3", "-d", "2", "x=1"}, "0.33\n", "", succeeded},
    {{"x/3", "x=1", "--digits=2"}, "0.33\n", "", succeeded},
    {{"x", "x=1", "-x"}, "", "calcola: opzione sconosciuta: -x (vedi calcola --help)\n", misused},
    {{"x", "--", "x=1", "-d", "2"},
     "",
     "calcola: non e' nella forma NOME=VALORE: -d (vedi calcola --help)\n",
     misused},
    {{"--", "x", "x=-1"}, "-1\n", "", succeeded},
    {{"x", "-"}, "", "calcola: non e' nella forma NOME=VALORE: - (vedi calcola --help)\n", misused},
    // A flag takes no value, glued or not.
    {{"-t1", "x"}, "", "calcola: opzione sconosciuta: -t1 (vedi calcola --help)\n", misused},
    {{"--version=2", "x"},
     "",
     "calcola: opzione sconosciuta: --version=2 (vedi calcola --help)\n",
     misused},
    // The table's own options: their values' forms, and only with -t.
    {{"-c", "x=a", "x", "x=1"},
     "",
     "calcola: opzione solo per le tabelle (-t): -c (vedi calcola --help)\n",
     misused},
    {{"x", "x=1", "--append=r"},
     "",
     "calcola: opzione solo per le tabelle (-t): --append (vedi calcola --help)\n",
     misused},
    {{"-s", "tab", "x", "x=1"},
     "",
     "calcola: opzione solo per le tabelle (-t): -s (vedi calcola --help)\n",
     misused},
    {{"--header", "x", "x", "x=1"},
     "",
     "calcola: opzione solo per le tabelle (-t): --header (vedi calcola --help)\n",
     misused},
    {{"-t", "-c", "x", "x"},
     "",
     "calcola: non e' nella forma NOME=COLONNA: x (vedi calcola --help)\n",
     misused},
    {{"-t", "--column==a", "x"},
     "",
     "calcola: non e' nella forma NOME=COLONNA: =a (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-cx="},
     "",
     "calcola: non e' nella forma NOME=COLONNA: x= (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-c"},
     "",
     "calcola: opzione senza argomento: -c (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-a"},
     "",
     "calcola: opzione senza argomento: -a (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "--header"},
     "",
     "calcola: opzione senza argomento: --header (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-s"},
     "",
     "calcola: opzione senza argomento: -s (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-s", "ab"},
     "",
     "calcola: separatore non valido: ab (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "--separator="},
     "",
     "calcola: separatore non valido:  (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-s", "\""},
     "",
     "calcola: separatore non valido: \" (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-s", "\n"},
     "",
     "calcola: separatore non valido: \\x0a (vedi calcola --help)\n",
     misused},
    {{"-t", "x", "-s", "\xc2\xa7"},
     "",
     "calcola: separatore non valido: \xc2\xa7 (vedi calcola --help)\n",
     misused},
    // A -c is for one of the expression's variables, and for one that no NAME=VALUE gives.
    {{"-t", "x", "-c", "y=1"}, "", "calcola: variabile assente nell'espressione: y\n", failed},
    {{"-t", "x", "-c", "exp=1"}, "", "calcola: variabile assente nell'espressione: exp\n", failed},
    {{"-t", "x*y", "-c", "X=1", "x=2"},
     "",
     "calcola: NOME=VALORE per una colonna della tabella: x=2 (vedi calcola --help)\n",
     misused},
    {{"2+3", "=5"},
     "",
     "calcola: non e' nella forma NOME=VALORE: =5 (vedi calcola --help)\n",
     misused},
    // The expression's own errors, in the dialogue's words, and the expression with a mark
    // under the first character that stops it (past its end when it ends too soon).
    {{"(2+3"}, "", "calcola: bilanciamento di parentesi\n  (2+3\n      ^\n", failed},
    {{"2+-3"}, "", "calcola: uso illecito di operatore\n  2+-3\n    ^\n", failed},
    {{"2x"}, "", "calcola: errore sintattico\n  2x\n   ^\n", failed},
    {{"2e"}, "", "calcola: errore di parsing\n  2e\n    ^\n", failed},
    // Control bytes before the mark take the room write_visible gives them; UTF-8 after it.
    {{"2\t\n3 \xC2\xB0"},
     "",
     "calcola: errore sintattico\n  2\\x09\\x0a3 \xC2\xB0\n           ^\n",
     failed},
    {{"x \xC3\xA8"}, "", "calcola: errore sintattico\n  x \xC3\xA8\n    ^\n", failed},
    // A column's name written as a variable: what a name may hold, and the name it could be.
    {{"a_b*2", "ab=1"},
     "",
     "calcola: errore sintattico\n  a_b*2\n   ^\ncalcola: i nomi sono di sole lettere e cifre: "
     "ab\n",
     failed},
    {{"2_a"}, "", "calcola: errore sintattico\n  2_a\n   ^\n", failed},
    {{"a_"}, "", "calcola: errore sintattico\n  a_\n   ^\n", failed},
    {{"2*"}, "", "calcola: errore generico\n", failed},
    {{""}, "", "calcola: errore generico\n", failed},
    // Values: every variable needs one, and each must be wholly a number.
    {{"x*y", "x=2"}, "", "calcola: variabile senza valore: y\n", failed},
    // A variable is named as the expression first writes it; a number's exponent is no name.
    {{"detN*x+DETN", "x=2"}, "", "calcola: variabile senza valore: detN\n", failed},
    {{"1E2*x+e2", "X=1"}, "", "calcola: variabile senza valore: e2\n", failed},
    {{"1.5E2*x+.5e1+E1", "X=1"}, "", "calcola: variabile senza valore: E1\n", failed},
    // Input quoted in a message shows its control bytes, never sends them to the terminal.
    {{"x", "x=\x1b[2J"}, "", "calcola: valore non numerico: x=\\x1b[2J\n", failed},
    {{"x", "\x1b]0;titolo\x07=1"},
     "",
     "calcola: variabile assente nell'espressione: \\x1b]0;titolo\\x07\n",
     failed},
    {{"-\x7f"}, "", "calcola: opzione sconosciuta: -\\x7f (vedi calcola --help)\n", misused},
    {{"x", "x=abc"}, "", "calcola: valore non numerico: x=abc\n", failed},
    {{"x", "x=1/3"}, "", "calcola: valore non numerico: x=1/3\n", failed},
    {{"x", "x="}, "", "calcola: valore non numerico: x=\n", failed},
    {{"x", "x=1e"}, "", "calcola: valore non numerico: x=1e\n", failed},
    {{"x", "x=-"}, "", "calcola: valore non numerico: x=-\n", failed},
    {{"x", "x=2 3"}, "", "calcola: valore non numerico: x=2 3\n", failed},
    {{"x", "x=0x10"}, "", "calcola: valore non numerico: x=0x10\n", failed},
    {{"x", "x= \t"}, "", "calcola: valore non numerico: x= \\x09\n", failed},
    // White space around the number is allowed, as in a value line.
    {{"x", "x= 2,5\t"}, "2.5\n", "", succeeded},
    {{"x", "y=1"}, "", "calcola: variabile assente nell'espressione: y\n", failed},
    // A name that sorts before every name of the expression.
    {{"y", "x=1"}, "", "calcola: variabile assente nell'espressione: x\n", failed},
    {{"2+3", "X=1"}, "", "calcola: variabile assente nell'espressione: X\n", failed},
    // The dialogue never asks for a variable of this name; neither does the command line.
    {{"costant+1", "costant=2"},
     "",
     "calcola: variabile assente nell'espressione: costant\n",
     failed},
    // A wrong value is found before a missing one, and before the expression fails.
    {{"x*y/", "x=a"}, "", "calcola: valore non numerico: x=a\n", failed},
    // Significant digits: every form of the option, the last one counting; 17 gives back the
    // double itself.
    {{"-d", "1", "2/3"}, "0.7\n", "", succeeded},
    {{"-d3", "x/3", "x=2"}, "0.667\n", "", succeeded},
    {{"--digits", "6", "2/3"}, "0.666667\n", "", succeeded},
    {{"--digits=17", "0.1"}, "0.10000000000000001\n", "", succeeded},
    {{"-d", "17", "-d", "2", "2/3"}, "0.67\n", "", succeeded},
    {{"-d", "17", "1/x", "x=-0"}, "-inf\n", "", succeeded},
    // 0: the fewest digits that read back.
    {{"-d", "0", "2/3"}, "0.6666666666666666\n", "", succeeded},
    {{"--digits=0", "0.1+0.2"}, "0.30000000000000004\n", "", succeeded},
    {{"-d18", "2/3"},
     "",
     "calcola: numero di cifre non valido: 18 (vedi calcola --help)\n",
     misused},
    {{"--digits=", "2/3"},
     "",
     "calcola: numero di cifre non valido:  (vedi calcola --help)\n",
     misused},
    {{"-d", "+5", "2/3"},
     "",
     "calcola: numero di cifre non valido: +5 (vedi calcola --help)\n",
     misused},
    {{"-d", "six", "2/3"},
     "",
     "calcola: numero di cifre non valido: six (vedi calcola --help)\n",
     misused},
    {{"-d"}, "", "calcola: opzione senza argomento: -d (vedi calcola --help)\n", misused},
    // The options of a script's forms, with no expression: not the dialogue.
    {{"-d", "3"}, "", "calcola: manca l'espressione (vedi calcola --help)\n", misused},
    {{"--table", "--"}, "", "calcola: manca l'espressione (vedi calcola --help)\n", misused},
};

struct table_case {
  std::vector<std::string> arguments;
  std::string input;
  std::string out;
  std::string err;
  int status;
};

const table_case table_cases[] = {
    // How the cells write their numbers, and the lines that are not the table's.
    {{"-t", "--thousands", ",", "x*y"}, "x,y\n\"135,450\",2\n", "270900\n", "", succeeded},
    {{"-t", "--decimal", ",", "--thousands", ".", "x*2"},
     "x;n\n1.234,5;a\n",
     "2469\n",
     "",
     succeeded},
    {{"-t", "--thousands=space", "x"},
     "x;n\n1\xC2\xA0"
     "234,5;a\n",
     "1234.5\n",
     "",
     succeeded},
    {{"-t", "--comment", "#", "--skip", "1", "x"},
     "Titolo\n# nota\nx\n1\n# a\n2\n",
     "1\n\n2\n",
     "",
     succeeded},
    {{"-t", "--decimal", ";", "x"},
     "",
     "",
     "calcola: segno decimale non valido: ; (vedi calcola --help)\n",
     misused},
    {{"-t", "--thousands", "_", "x"},
     "",
     "",
     "calcola: separatore delle migliaia non valido: _ (vedi calcola --help)\n",
     misused},
    {{"-t", "--decimal", ".", "--thousands", ".", "x"},
     "",
     "",
     "calcola: --decimal e --thousands con lo stesso segno: . (vedi calcola --help)\n",
     misused},
    {{"-t", "--comment", "", "x"},
     "",
     "",
     "calcola: carattere di commento non valido:  (vedi calcola --help)\n",
     misused},
    {{"-t", "--header", "x", "--no-header", "x"},
     "",
     "",
     "calcola: --header e --no-header insieme (vedi calcola --help)\n",
     misused},
    {{"--na", "-1", "x", "x=1"},
     "",
     "",
     "calcola: opzione solo per le tabelle (-t): --na (vedi calcola --help)\n",
     misused},
    {{"-t", "--na=-1", "--no-header", "-c", "x=1", "x*2"},
     "5\n-1,00e+00\n",
     "10\n\n",
     "calcola: riga 2: valore mancante: x=-1,00e+00 (colonna 1)\n",
     failed},
    {{"-t", "--skip", "due", "x"},
     "",
     "",
     "calcola: numero di righe da saltare non valido: due (vedi calcola --help)\n",
     misused},
    // Each separator, as the header shows it.
    {{"-t", "C0*exp(n*t)"}, "C0\tn\tt\n2\t1\t0.5\n1\t2\t1\n", "3.29744\n7.38906\n", "", succeeded},
    {{"--table", "C0*exp(n*t)"},
     "c0;n;t\n2;1;0,5\n3;0,1;10\n",
     "3.29744\n8.15485\n",
     "",
     succeeded},
    {{"-t", "C0*exp(n*t)"}, "c0,n,t\n2,1,0.5\n", "3.29744\n", "", succeeded},
    {{"-t", "C0*exp(n*t)"}, "  c0   n t\n2 1\t 0.5  \n", "3.29744\n", "", succeeded},
    // A tab decides over ";" and ",", and ";" over ",": commas in the cells are decimal points.
    {{"-t", "a+b"},
     "a;b\tc,d\n1,5;2\t9\n",
     "",
     "calcola: variabile senza valore: a; le colonne sono: 1 a;b, 2 c,d\n",
     failed},
    {{"-t", "a*2"}, "a;b,c\n1,5;x\n", "3\n", "", succeeded},
    // Names in any case, blanks around names and cells, columns the expression does not name.
    {{"-t", "x*Y"}, "nome ; X ; y ; nota\nuno ; 2 ; 3 ; 1/3\n", "6\n", "", succeeded},
    // A UTF-8 header as a spreadsheet saves it, and CR LF line ends.
    {{"-t", "x+y"}, "\xEF\xBB\xBFx;y\r\n1;2\r\n3,5;2\r\n", "3\n5.5\n", "", succeeded},
    // A NAME=VALUE for a variable without a column; not for one with a column.
    {{"-t", "C0*exp(n*t)", "c0=2"}, "n t\n1 0.5\n", "3.29744\n", "", succeeded},
    {{"-t", "x*y", "Y=2"},
     "x;y\n1;2\n",
     "",
     "calcola: NOME=VALORE per una colonna della tabella: Y=2 (vedi calcola --help)\n",
     misused},
    {{"-t", "x*y"},
     "x\n1\n",
     "",
     "calcola: variabile senza valore: y; le colonne sono: 1 x\n",
     failed},
    {{"-t", "x*y"},
     "x;y;X\n1;2;3\n",
     "",
     "calcola: colonna ripetuta: x (colonne 1 x, 3 X)\n",
     failed},
    // A -c that writes a header name as the header does wins over one that differs in case.
    {{"-t", "t", "-c", "t=ID"}, "id,ID,Id\n1,2,3\n", "2\n", "", succeeded},
    {{"-t", "t", "-c", "t=iD"},
     "id,ID,Id\n1,2,3\n",
     "",
     "calcola: piu' colonne con questo nome: iD (colonne 1 id, 2 ID, 3 Id)\n",
     failed},
    {{"-t", "t", "-c", "t=x"},
     "x,x\n1,2\n",
     "",
     "calcola: piu' colonne con questo nome: x (colonne 1 x, 2 x)\n",
     failed},
    {{"-t", "x", "y=1"}, "x\n1\n", "", "calcola: variabile assente nell'espressione: y\n", failed},
    {{"-t", "(x"}, "x\n1\n", "", "calcola: bilanciamento di parentesi\n  (x\n    ^\n", failed},
    // The same in the table mode, with the -c that binds such a column.
    {{"-t", "Sepal.Length*2"},
     "Sepal.Length\n1\n",
     "",
     "calcola: errore sintattico\n  Sepal.Length*2\n       ^\n"
     "calcola: i nomi sono di sole lettere e cifre: SepalLength; la colonna Sepal.Length si lega "
     "con -c SepalLength=Sepal.Length\n",
     failed},
    {{"-t", "ab*c", "-c", "ab=a_b"}, "a_b,c\n1,2\n", "2\n", "", succeeded},
    // A row that gives no result: an empty line, the row's line and the reason, and the rows
    // after it still computed.
    {{"-t", "x*y"},
     "x;y\n1;2\n1;abc\n3;4\n",
     "2\n\n12\n",
     "calcola: riga 3: valore non numerico: y=abc (colonna 2)\n",
     failed},
    {{"-t", "x*y"},
     "x;y\n1\n2;3\n1;2;3\n;\n\n",
     "\n6\n\n\n\n",
     "calcola: riga 2: numero di celle errato: 1 invece di 2\n"
     "calcola: riga 4: numero di celle errato: 3 invece di 2\n"
     "calcola: riga 5: cella vuota: x (colonna 1)\n",
     failed},
    {{"-t", "x*"},
     "x\n1\n2\n",
     "\n\n",
     "calcola: riga 2: errore generico\ncalcola: riga 3: errore generico\n",
     failed},
    // One column: an empty line is no row; a last line without its line break counts.
    {{"-t", "x+1"}, "x\n1\n\n 2 \n3", "2\n\n3\n4\n", "", succeeded},
    // No rows, no columns, no variables.
    {{"-t", "x*y"}, "x;y\n", "", "", succeeded},
    {{"-t", "x*y"}, "x;y", "", "", succeeded},
    {{"-t", "2+3"}, "", "", "calcola: manca l'intestazione della tabella\n", failed},
    {{"-t", "x"}, "", "", "calcola: manca l'intestazione della tabella\n", failed},
    {{"-t", "2+3"}, "a;b\n1;2\nuno;due\n", "5\n5\n", "", succeeded},
    // Options after the expression and its values; "-" is standard input, after "--" too.
    {{"-t", "x", "-d", "17"}, "x\n0.1\n", "0.10000000000000001\n", "", succeeded},
    {{"-t", "x*k", "k=2", "-c", "x=x"}, "x\n3\n", "6\n", "", succeeded},
    // Of two -c for one variable the last counts, as of two values.
    {{"-t", "x", "-c", "x=assente", "-c", "X=x"}, "x\n5\n", "5\n", "", succeeded},
    {{"-t", "-s", "tab", "x*y"}, "x\ty\n2\t3\n", "6\n", "", succeeded},
    {{"x", "--separator=;", "-t"}, "x;y\n2;3\n", "2\n", "", succeeded},
    {{"-t", "x", "-"}, "x\n1\n", "1\n", "", succeeded},
    {{"-t", "x", "--", "-"}, "x\n1\n", "1\n", "", succeeded},
    // Significant digits; infinities and NaNs as in the dialogue.
    {{"-t", "-d", "1", "1/x"}, "x\n3\n", "0.3\n", "", succeeded},
    {{"-d6", "-t", "1/x"}, "x\n3\n", "0.333333\n", "", succeeded},
    {{"-t", "--digits=17", "1/x"},
     "x\n3\n0\n-0\n",
     "0.33333333333333331\ninf\n-inf\n",
     "",
     succeeded},
    {{"-t", "-d", "18", "x"},
     "x\n3\n",
     "",
     "calcola: numero di cifre non valido: 18 (vedi calcola --help)\n",
     misused},
    // Cores: from 1; standard input is read on one, as it comes.
    {{"-t", "-j", "0", "x"},
     "x\n3\n",
     "",
     "calcola: numero di core non valido: 0 (vedi calcola --help)\n",
     misused},
    {{"-t", "--jobs=due", "x"},
     "x\n3\n",
     "",
     "calcola: numero di core non valido: due (vedi calcola --help)\n",
     misused},
    {{"-t", "-j", "3", "x*2"}, "x\n3\n4\n", "6\n8\n", "", succeeded},
    {{"-t", "x"}, "x\nnan\n-NaN\n", "nan\n-nan\n", "", succeeded},
    // A cell is all its bytes: a zero byte makes it no number; and never "nan(...)".
    {{"-t", "x"},
     "x\n7\0abc\n nan(1) \n"s,
     "\n\n",
     "calcola: riga 2: valore non numerico: x=7\\x00abc (colonna 1)\n"
     "calcola: riga 3: valore non numerico: x=nan(1) (colonna 1)\n",
     failed},
};

std::string shown(const std::vector<std::string>& arguments) {
  std::string line = "calcola";
  for (const std::string& argument : arguments) line.append(" '").append(argument).append("'");
  return line;
}

TEST(command_line_test, each_command_line_prints_its_output_and_returns_its_status) {
  for (const command_case& row : cases) {
    SCOPED_TRACE(shown(row.arguments));
    for (const outcome& got : {run_program(row.arguments), run_in_process(row.arguments)}) {
      EXPECT_EQ(got.out, row.out);
      EXPECT_EQ(got.err, row.err);
      EXPECT_EQ(got.status, row.status);
    }
  }
}

TEST(command_line_test, each_table_gives_a_line_for_each_row_and_its_status) {
  for (const table_case& row : table_cases) {
    SCOPED_TRACE(shown(row.arguments) + " < '" + row.input + "'");
    for (const outcome& got :
         {run_program(row.arguments, row.input), run_in_process(row.arguments, row.input)}) {
      EXPECT_EQ(got.out, row.out);
      EXPECT_EQ(got.err, row.err);
      EXPECT_EQ(got.status, row.status);
    }
  }
}

// A folder of its own for a test's files, removed with everything in it at the end.
class scratch_folder {
 public:
  explicit scratch_folder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  ~scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  // Writes `text` into the file `name` here; its path.
  std::string write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path / name;
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  const std::filesystem::path path;
};

// Files after the expression, read in turn, each with its own header; the NAME=VALUE arguments,
// wherever they stand, hold for every file; a file that cannot be read is reported with the
// system's reason, the others are still read, and the worst status counts.
TEST(command_line_test, each_file_is_a_table_of_its_own_read_in_order) {
  const scratch_folder folder("calcola_command_line_test");
  const std::string first = folder.write("primo.csv", "x;k\n1;2\n3;4\n");
  const std::string second = folder.write("secondo.tsv", "nota\tx\nuno\t5\n");
  const std::string bad_row = folder.write("riga.csv", "x\nabc\n7\n");
  const std::string missing = (folder.path / "assente.csv").string();
  // printf 'x;k\n1,5;2\n3;4\n' | gzip -n
  const std::string gzipped(
      "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xab\xb0\xce\xe6\x32\xd4\x31\xb5\x36\xe2\x32\xb6"
      "\x36\xe1\x02\x00\x6a\xdb\xb2\x45\x0e\x00\x00\x00",
      34);
  const std::string gzip_file = folder.write("dati.csv.gz", gzipped);
  const std::string dark = (folder.path / "a\x1b[2Jb").string();
  const std::string shown_dark = (folder.path / "a\\x1b[2Jb").string();
  struct file_case {
    std::vector<std::string> arguments;
    std::string input;
    std::string out;
    std::string err;
    int status;
  };
  const file_case file_cases[] = {
#ifdef CALCOLA_HAVE_ZLIB
      // A gzip'd table as a file and on standard input, written back uncompressed.
      {{"-t", "x*k", gzip_file, "-", "-a", "r"},
       gzipped,
       "x;k;r\n1,5;2;3\n3;4;12\nx;k;r\n1,5;2;3\n3;4;12\n",
       "",
       succeeded},
#endif
      // A NAME=VALUE for one file's column: that file alone is refused, and the worst status
      // counts; options stand between the files too.
      {{"-t", "x*k", first, "-d", "3", second, "k=10"},
       "",
       "50\n",
       "calcola: " + first +
           ": NOME=VALORE per una colonna della tabella: k=10 (vedi calcola --help)\n",
       misused},
      {{"-t", "x+1", first, second, "-", first}, "x\n-1\n", "2\n4\n6\n0\n2\n4\n", "", succeeded},
      {{"-t", "x", missing, second},
       "",
       "5\n",
       "calcola: " + missing + ": No such file or directory\n",
       failed},
      {{"-t", "x", folder.path.string(), second},
       "",
       "5\n",
       "calcola: " + folder.path.string() + ": Is a directory\n",
       failed},
      {{"-t", "x", dark},
       "",
       "",
       "calcola: " + shown_dark + ": No such file or directory\n",
       failed},
      {{"-t", "x*k", "k=3", second, bad_row},
       "",
       "15\n\n21\n",
       "calcola: " + bad_row + ": riga 2: valore non numerico: x=abc (colonna 1)\n",
       failed},
  };
  for (const file_case& row : file_cases) {
    SCOPED_TRACE(shown(row.arguments));
    for (const outcome& got :
         {run_program(row.arguments, row.input), run_in_process(row.arguments, row.input)}) {
      EXPECT_EQ(got.out, row.out);
      EXPECT_EQ(got.err, row.err);
      EXPECT_EQ(got.status, row.status);
    }
  }
}

// Rows that a block's end cuts, a line longer than a block, and rows after it: each read whole.
TEST(command_line_test, a_table_is_read_whole_across_the_blocks_it_comes_in) {
  std::string input = "nome;x;y\n";
  std::string expected;
  for (int row = 0; row < 20'000; ++row) {
    // Rows of varying lengths, so that the block ends fall anywhere in a row.
    input.append("r").append(static_cast<std::size_t>(row % 13), 'o').append(";");
    input.append(std::to_string(row)).append(",5;").append(std::to_string(row % 7)).append("\n");
    expected += std::to_string(row * 2 + 1 + row % 7) + "\n";
  }
  input.append("lunga;").append(200'000, ' ').append("1;2\n3;4;5\n");
  expected += "4\n13\n";
  const std::vector<std::string> arguments = {"-t", "2*x+y"};
  for (const outcome& got : {run_program(arguments, input), run_in_process(arguments, input)}) {
    EXPECT_TRUE(got.out == expected) << "the results differ";
    EXPECT_EQ(got.err, "");
    EXPECT_EQ(got.status, succeeded);
  }
}

// A file of several pieces reads on several cores as on one: R's row names, a decimal comma
// settled a few rows in, quoted cells with line breaks, CR LF, comment lines and a bad cell.
TEST(command_line_test, a_file_on_several_cores_reads_as_on_one) {
  const scratch_folder folder("calcola_cores_test");
  std::string input = "# misure\r\nx;y\r\n";
  for (int row = 0; row < 120'000; ++row) {
    const std::string name = row % 9 == 0 ? "\"r\r\n" + std::to_string(row) + "\"" : "r";
    const std::string x = row < 5 ? std::to_string(row) : std::to_string(row) + ",5";
    input.append(name).append(";").append(row % 10'007 == 3 ? "NA" : x).append(";");
    input.append(std::to_string(row % 7)).append(row % 5'003 == 0 ? "\r\n# nota\r\n" : "\r\n");
  }
  const std::string file = folder.write("misure.csv", input);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--comment", "#"}, {"--comment", "#", "-a", "r"}, {}}) {
    std::vector<std::string> one = {"-t", "-j", "1", "x*y", file};
    one.insert(one.end(), options.begin(), options.end());
    std::vector<std::string> three = one;
    three[2] = "3";
    const outcome expected = run_program(one);
    SCOPED_TRACE(shown(three));
    for (const outcome& got : {run_program(three), run_in_process(three)}) {
      EXPECT_TRUE(got.out == expected.out) << "the results differ";
      EXPECT_EQ(got.err, expected.err);
      EXPECT_EQ(got.status, expected.status);
    }
  }
}

// With 17 digits every result reads back as the very double the expression gave.
TEST(command_line_test, seventeen_digits_read_back_as_the_same_double) {
  std::mt19937_64 bits(20);
  std::string input = "x\n";
  std::vector<double> expected;
  for (int row = 0; row < 2'000; ++row) {
    // Any finite double, from the tiniest subnormal to the largest.
    double x = 0.0;
    do {
      const std::uint64_t pattern = bits();
      std::memcpy(&x, &pattern, sizeof x);
    } while (!std::isfinite(x));
    std::array<char, 40> text{};
    input.append(text.data(),
                 static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%.17g\n", x)));
    expected.push_back(x / 3);
  }
  const std::vector<std::string> arguments = {"-t", "-d", "17", "x/3"};
  for (const outcome& got : {run_program(arguments, input), run_in_process(arguments, input)}) {
    std::istringstream lines(got.out);
    std::string line;
    std::size_t wrong = 0;
    std::size_t row = 0;
    for (; std::getline(lines, line); ++row) {
      const std::optional<double> back = value_line_number(line);
      if (row >= expected.size() || !back ||
          std::memcmp(&*back, &expected[row], sizeof *back) != 0) {
        ++wrong;
      }
    }
    EXPECT_EQ(row, expected.size());
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(got.status, succeeded);
  }
}

TEST(command_line_test, help_goes_to_standard_output_whatever_follows_it) {
  const outcome help = run_program({"--help"});
  EXPECT_TRUE(help.out.starts_with("Uso: calcola\n")) << help.out;
  for (const char* part :
       {"ESPRESSIONE [NOME=VALORE]...", "[FILE]...", "--version", "\n  -- ", "--table",
        "--digits N", "--column NOME=COLONNA", "--separator C", "--header RIGA", "--append NOME"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, succeeded);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"--help", "2+3"}, {"-h", "-x"}, {"--help", "--version"}}) {
    SCOPED_TRACE(shown(arguments));
    for (const outcome& got : {run_program(arguments), run_in_process(arguments)}) {
      EXPECT_EQ(got.out, help.out);
      EXPECT_EQ(got.err, "");
      EXPECT_EQ(got.status, succeeded);
    }
  }
}

}  // namespace
}  // namespace calcola

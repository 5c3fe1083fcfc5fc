// The table mode on tables in the shapes that R, Python and spreadsheets write, called as the
// command line calls it: once per file, with the options already read.
#include "table/table_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_records.h"
#include "wording/exit_status.h"

#ifdef CALCOLA_HAVE_ZLIB
#include "support/gzipped.h"
#endif

namespace calcola {
namespace {

// Hands out its text one byte at a time, as a slow pipe may: every record then falls across the
// ends of what each read returns, quotes and line breaks included.
class byte_by_byte final : public std::streambuf {
 public:
  // Keeps a view only: the text's bytes must outlive the buffer, which holds in run, where c.input
  // outlives the stream built on it.
  explicit byte_by_byte(std::string_view text) : rest(text) {}

 protected:
  // Called whenever the get area is used up, so the reader never gets more than one byte per
  // refill; a record such as a quoted cell with a CR LF inside is then split across as many reads
  // as it has bytes.
  int_type underflow() override {
    // A byte still unread is handed back in place, without moving past it, as underflow must for a
    // peek.
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // Nothing left: end of file, and every later call also answers end of file.
    if (rest.empty()) return traits_type::eof();
    // The get area only hands bytes out; nothing writes through it.
    char* const first = const_cast<char*>(rest.data());
    // The get area spans one byte, so taking it makes the next read call underflow again.
    setg(first, first, first + 1);
    // Dropped from rest at once, so the same byte is never put in the get area twice.
    rest.remove_prefix(1);
    return traits_type::to_int_type(*gptr());
  }

 private:
  // The bytes not yet handed out; shrinks by one per refill until empty.
  std::string_view rest;
};

// One table and all it should give: each option left at its empty default means the option was not
// given, so the table mode uses its own guess or default; a run that answers every row keeps
// status_answered.
struct table_case {
  const char* what;
  const char* expression;
  std::string input;
  std::string expected_out;
  std::string expected_err;
  // The exit status expected: status_failed once any row or the table is refused, status_bad_usage
  // for an option misused, as a -c for a variable that was given a value.
  int status = status_answered;
  // Pairs of variable and column as -c gives them: a header name, or a number counted from 1, as
  // "3" picks 1961 in paese,1960,1961.
  std::vector<column_choice> columns{};
  std::optional<char> separator{};
  std::optional<std::string_view> header{};
  std::optional<std::string_view> append{};
  std::vector<std::string_view> assignments{};
  // Put before the line number in messages, as 'dati.csv: riga 4'; left empty, messages name no
  // file.
  std::string_view source{};
  std::optional<char> decimal{};
  // The character grouping digits; a blank also takes no-break spaces, in UTF-8 or as the
  // Windows-1252 byte.
  std::optional<char> thousands{};
  std::optional<char> comment{};
  // Lines dropped before the header, still counted, so row messages keep the file's line numbers.
  std::size_t skip = 0;
  // Declared missing values: a cell equal to one, by its text or by its number and with blanks
  // around it ignored, is reported as missing.
  std::vector<std::string_view> missing{};
  // Every line a row, columns chosen by number; on an empty input no row and no message.
  bool no_header = false;
};

// What one run wrote to each stream, and the status that run_table or give_values returned.
struct outcome {
  std::string out;
  std::string err;
  int status;
};

// The given values and options as the command line gives them, through the same front door.
// How a case's table is read: as a stream, whole or a byte at a time, or from a regular file on
// some cores, cut into pieces of some bytes.
struct reading {
  // Read only on the single-core path: with jobs above 1 the table always comes from a file.
  bool in_bytes = false;
  std::size_t jobs = 1;
  std::size_t piece_size = default_piece_size;  // with jobs > 1, from a file
};

// Declared ahead so the bool overload can forward to it.
outcome run(const table_case& c, const reading& way);
// A one-core run, whole or a byte at a time, with the default piece size.
outcome run(const table_case& c, bool in_bytes) { return run(c, reading{.in_bytes = in_bytes}); }

// Goes through the command line's own steps: values given with NAME=VALUE first, then the case's
// options copied into table_options, then run_table on a stream or, for several cores, on a file
// written for the run.
outcome run(const table_case& c, const reading& way) {
  const bool in_bytes = way.in_bytes;
  expression e(c.expression);
  std::ostringstream out;
  std::ostringstream err;
  given_values given;
  // A NAME=VALUE that give_values refuses ends the run here, with its message and status and
  // nothing written to out; the table input is never read.
  if (const int status = give_values(e, c.expression, c.assignments, given, err);
      status != status_answered) {
    return {out.str(), err.str(), status};
  }
  table_options options;
  options.columns = c.columns;
  options.append = c.append;
  // The dialect is filled through a reference into options, which is moved into the job below;
  // setting it after that move would not reach the job.
  table_dialect& dialect = options.dialect;
  dialect.separator = c.separator;
  dialect.header = c.header;
  dialect.decimal = c.decimal;
  dialect.thousands = c.thousands;
  dialect.comment = c.comment;
  dialect.skip = c.skip;
  dialect.missing = c.missing;
  dialect.no_header = c.no_header;
  options.jobs = way.jobs;
  options.piece_size = way.piece_size;
  // given and options are moved in; e, out and err are locals of this function and live until it
  // returns, past every use of the job.
  table_job job{e, std::move(given), std::move(options), out, err, c.expression};
  if (way.jobs > 1) {
    // A file of the test's own, and of this run's own: tests and builds run side by side.
    static const std::string run_token = std::to_string(std::random_device{}());
    const std::string path = ::testing::TempDir() + "calcola_pieces_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             run_token + ".csv";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened to read.
    std::ofstream(path, std::ios::binary) << c.input;
    int status = 0;
    {
      // Scoped so the file is closed before it is removed; on Windows an open file cannot be
      // deleted.
      std::ifstream file(path, std::ios::binary);
      // Only this path passes true as the last argument, and only here the input is a regular
      // file, which the several cores cut into pieces of piece_size bytes.
      status = run_table(job, c.source, file, true);
    }
    // Removed whatever the status, before the outcome is returned.
    std::filesystem::remove(path);
    return {out.str(), err.str(), status};
  }
  // Both streams are made but only one is read: in_bytes picks the one-byte buffer over the whole
  // string.
  std::istringstream whole(c.input);
  // Refers to c.input, which lives as long as the case does, past this run.
  byte_by_byte bytes(c.input);
  std::istream pieces(&bytes);
  const int status = run_table(job, c.source, in_bytes ? pieces : whole);
  return {out.str(), err.str(), status};
}

// Several cores give what one gives, whatever the pieces: cuts of a few bytes fall inside quoted
// cells, comment lines, R's row names and CR LF pairs.
const std::vector<reading> readings = {
    {.in_bytes = false},
    {.in_bytes = true},
    {.jobs = 3, .piece_size = 1},
    {.jobs = 2, .piece_size = 3},
    {.jobs = 3, .piece_size = 7},
    {.jobs = 4, .piece_size = 16},
    {.jobs = 2},
};

// Added to the trace to name the reading that failed: with jobs 3 and pieces of 7 it gives ', 3
// cores, pieces of 7'; a whole stream adds nothing.
std::string described(const reading& way) {
  if (way.jobs > 1) {
    return ", " + std::to_string(way.jobs) + " cores, pieces of " + std::to_string(way.piece_size);
  }
  return way.in_bytes ? ", a byte at a time" : "";
}

// Each case runs under each of the seven readings and must give the same out, err and status in
// all of them, since a case holds only one expected outcome.
void expect_cases(const std::vector<table_case>& cases) {
  for (const table_case& c : cases) {
    for (const reading& way : readings) {
      // The trace carries the case and its reading, so a failure under one reading alone is told
      // apart.
      SCOPED_TRACE(std::string(c.what) + described(way));
      const outcome got = run(c, way);
      EXPECT_EQ(got.out, c.expected_out);
      EXPECT_EQ(got.err, c.expected_err);
      EXPECT_EQ(got.status, c.status);
    }
  }
}

// Each row after the header gives one line of output, empty when the row has no result, so output
// lines stay aligned with input rows: the NA row of the R table gives the empty second line.
TEST(table_mode_test, reads_the_shapes_real_files_have) {
  expect_cases({
      {.what = "R's write.table: quoted names, blanks between cells, row names, NA",
       .expression = "mpg*cyl",
       .input = "\"mpg\" \"cyl\"\n\"Mazda RX4\" 21 6\n\"Datsun 710\" 22.8 NA\n\"Valiant\" 18.1 6\n",
       .expected_out = "126\n\n108.6\n",
       .expected_err = "calcola: riga 3: valore mancante: cyl=NA (colonna 2)\n",
       .status = status_failed},
      {.what = "R's write.csv: an empty name over the row names",
       .expression = "mpg*cyl",
       .input = "\"\",\"mpg\",\"cyl\"\n\"Mazda RX4\",21,6\n",
       .expected_out = "126\n",
       .expected_err = ""},
      {.what = "a spreadsheet's ';' table: BOM, CRLF, decimal commas, quoted notes holding ';'",
       .expression = "p*3",
       .input = "\xEF\xBB\xBF"
                "Data;Pioggia (mm);Note\r\n01/03/2024;2,5;\"pioggia forte; allerta\"\r\n"
                "02/03/2024;\"1,5\";\r\n",
       .expected_out = "7.5\n4.5\n",
       .expected_err = "",
       .columns = {{"p", "pioggia (MM)"}}},
      {.what = "a header with units, spaces and a degree sign",
       .expression = "massima-minima",
       .input = "Citta,Temp. max (\xC2\xB0"
                "C), Temp. min (\xC2\xB0"
                "C) \nRoma,14.5,6.1\n",
       .expected_out = "8.4\n",
       .expected_err = "",
       .columns = {{"massima",
                    " temp. MAX (\xC2\xB0"
                    "c)"},
                   {"minima",
                    "Temp. min (\xC2\xB0"
                    "C)"}}},
      {.what = "years as column names, and a column by its number",
       .expression = "b-a",
       .input = "paese,1960,1961\nItalia,50.2,50.5\n",
       .expected_out = "0.3\n",
       .expected_err = "",
       .columns = {{"a", "1960"}, {"b", "3"}}},
      {.what = "a quoted cell holding a line break: a row's line is where it starts",
       .expression = "x",
       .input = "id,nota,x\n1,\"riga uno\nriga due\",5\n2,,7\n3,nota, \n",
       .expected_out = "5\n7\n\n",
       .expected_err = "calcola: riga 5: cella vuota: x (colonna 3)\n",
       .status = status_failed},
      {.what = "a quoted header name holding the separator, and doubled quotes",
       .expression = "v+c",
       .input = "\"a,b\",c,\"d \"\"x\"\"\"\n1,2,\"\"\"3\"\"\"\n",
       .expected_out = "3\n",
       .expected_err = "",
       .columns = {{"v", "a,b"}}},
      {.what = "a quote inside a cell is a character of it",
       .expression = "x",
       .input = "tubo,x\n5\" acciaio,2\n",
       .expected_out = "2\n",
       .expected_err = ""},
  });
}

// Blank lines are no rows and raise no message, yet each still gives an empty output line, so in
// the first case four lines after the header give 1, two empty lines and 2.
TEST(table_mode_test, rows_without_a_number_give_no_result) {
  expect_cases({
      {.what = "lines with nothing on them, a lone CR too, are no rows",
       .expression = "x",
       .input = "x\n1\n\n\r\n2",
       .expected_out = "1\n\n\n2\n",
       .expected_err = ""},
      {.what = "an empty cell in a used column; an empty one in an unused column is no matter",
       .expression = "x+y",
       .input = "x;y;z\n1;;\n 1 ; 2 ;\n",
       .expected_out = "\n3\n",
       .expected_err = "calcola: riga 2: cella vuota: y (colonna 2)\n",
       .status = status_failed},
      {.what = "a zero byte, and control bytes shown in the message",
       .expression = "x",
       .input = std::string("x\n5\0abc\n3\x1b[D9\n7\n", 16),
       .expected_out = "\n\n7\n",
       .expected_err = "calcola: riga 2: valore non numerico: x=5\\x00abc (colonna 1)\n"
                       "calcola: riga 3: valore non numerico: x=3\\x1b[D9 (colonna 1)\n",
       .status = status_failed},
      {.what = "a quote never closed: the line where it opened, in the file",
       .expression = "a+b",
       .input = "a,b,c\n1,2,3\n\"x\ny\",2,\"3\n4,5,6\n",
       .expected_out = "3\n\n",
       .expected_err = "calcola: dati.csv: riga 4: virgolette aperte e mai chiuse\n",
       .status = status_failed,
       .source = "dati.csv"},
      {.what = "a row with too few cells; infinities are results",
       .expression = "ln(x)",
       .input = "x,y\n1\n0,1\n",
       .expected_out = "\n-inf\n",
       .expected_err = "calcola: riga 2: numero di celle errato: 1 invece di 2\n",
       .status = status_failed},
  });
}

TEST(table_mode_test, says_what_is_wrong_with_a_table_before_its_rows) {
  // The listing every header message ends with: numbered names, the escape byte of the third shown
  // as \x1b, and the degree sign kept in UTF-8.
  const std::string columns =
      "; le colonne sono: 1 anno, 2 Temp. max (\xC2\xB0"
      "C), 3 \\x1b]0\n";
  // A third name starting with an escape byte, to see it shown escaped rather than raw.
  const std::string header =
      "anno,Temp. max (\xC2\xB0"
      "C),\x1b]0\n1,2,3\n";
  // These fail on the header, before any row: out stays empty although the header is followed by
  // the row 1,2,3, and no row is reported.
  expect_cases({
      {.what = "a variable without column or value, named as written",
       .expression = "detN+1",
       .input = header,
       .expected_out = "",
       .expected_err = "calcola: variabile senza valore: detN" + columns,
       .status = status_failed},
      {.what = "a column that is neither a name nor a number",
       .expression = "t",
       .input = header,
       .expected_out = "",
       .expected_err = "calcola: colonna non trovata: 4" + columns,
       .status = status_failed,
       .columns = {{"t", "4"}}},
      {.what = "a column name that two columns match but for case, neither as written",
       .expression = "t",
       .input = "Id,iD\n1,2\n",
       .expected_out = "",
       .expected_err = "calcola: piu' colonne con questo nome: id (colonne 1 Id, 2 iD)\n",
       .status = status_failed,
       .columns = {{"t", "id"}}},
      {.what = "a column for a name that is no variable of the expression",
       .expression = "t",
       .input = header,
       .expected_out = "",
       .expected_err = "calcola: variabile assente nell'espressione: q\n",
       .status = status_failed,
       .columns = {{"q", "anno"}, {"t", "anno"}}},
      {.what = "a column for a variable that has a value",
       .expression = "t*k",
       .input = header,
       .expected_out = "",
       .expected_err =
           "calcola: NOME=VALORE per una colonna della tabella: k=2 (vedi calcola --help)\n",
       .status = status_bad_usage,
       .columns = {{"k", "anno"}, {"t", "anno"}},
       .assignments = {"k=2"}},
      {.what = "no header at all",
       .expression = "x",
       .input = "",
       .expected_out = "",
       .expected_err = "calcola: dati.csv: manca l'intestazione della tabella\n",
       .status = status_failed,
       .source = "dati.csv"},
      {.what = "a first line with nothing on it",
       .expression = "x",
       .input = "\r\nx\n1\n",
       .expected_out = "",
       .expected_err = "calcola: manca l'intestazione della tabella\n",
       .status = status_failed},
      {.what = "a separator that would cut quotes",
       .expression = "x",
       .input = "x\n1\n",
       .expected_out = "",
       .expected_err = "calcola: separatore non valido: \" (vedi calcola --help)\n",
       .status = status_bad_usage,
       .separator = '"'},
  });
}

// A -c name matches ignoring case and blanks around it, and the last -c for a variable, t or T
// alike, wins: {t,a} then {T, B } reads b, and 2 times 2 gives 4.
TEST(table_mode_test, options_choose_separator_header_and_columns) {
  expect_cases({
      {.what = "a separator by hand overrides the header's guess",
       .expression = "x",
       .input = "id,nome;alias,x\n1,a;b,4\n",
       .expected_out = "4\n",
       .expected_err = "",
       .separator = ','},
      {.what = "a tab by hand, the header's names matching by themselves beside a column chosen",
       .expression = "x+y",
       .input = "x\tY\tz\n1\t2\t3\n",
       .expected_out = "5\n",
       .expected_err = "",
       .columns = {{"x", "z"}},
       .separator = '\t'},
      {.what = "the last column chosen for a name counts, as the last value does",
       .expression = "t*2",
       .input = "a,b\n1,2\n",
       .expected_out = "4\n",
       .expected_err = "",
       .columns = {{"t", "a"}, {"T", " B "}}},
      {.what = "a header given: every line is a row, from line 1",
       .expression = "a*b",
       .input = "2,3\n4,x\n",
       .expected_out = "6\n\n",
       .expected_err = "calcola: riga 2: valore non numerico: b=x (colonna 2)\n",
       .status = status_failed,
       .header = "a,b"},
      {.what = "a header given with a quote left open",
       .expression = "a",
       .input = "1\n",
       .expected_out = "",
       .expected_err = "calcola: virgolette aperte e mai chiuse\n",
       .status = status_failed,
       .header = "\"a"},
      {.what = "a header given, with rows that start with their names",
       .expression = "a*b",
       .input = "\"uno\" 2 3\n",
       .expected_out = "6\n",
       .expected_err = "",
       .header = "\"a\" \"b\""},
  });
}

// A header of `count` names, c1 to c`count`, and one row of ones.
std::string wide_table(std::size_t count) {
  // wide_table(3) gives c1,c2,c3 then 1,1,1, each line ending in a line break.
  std::string header;
  std::string row;
  for (std::size_t column = 1; column <= count; ++column) {
    // A comma before every name but the first, so the row matches the header cell for cell.
    header += (column == 1 ? "c" : ",c") + std::to_string(column);
    row += column == 1 ? "1" : ",1";
  }
  return header + "\n" + row + "\n";
}

// Messages name a column by its number and, when -c chose it by name, its header name; lists of
// similar names stop at 10 and count the rest.
TEST(table_mode_test, messages_lead_to_the_column_at_fault) {
  std::vector<table_case> cases = {
      {.what = "an unnamed column: the variable and the column's number",
       .expression = "n*2",
       .input = "id,,z\n1,,3\n",
       .expected_out = "\n",
       .expected_err = "calcola: riga 2: cella vuota: n (colonna 2)\n",
       .status = status_failed,
       .columns = {{"n", "2"}}},
      {.what = "a column chosen by -c: its header name after its number",
       .expression = "m/1000",
       .input = "specie,body_mass_g\nAdelie,3750 g\n",
       .expected_out = "\n",
       .expected_err = "calcola: riga 2: valore non numerico: m=3750 g (colonna 2, body_mass_g)\n",
       .status = status_failed,
       .columns = {{"m", "body_mass_g"}}},
      {.what = "a header name holding a doubled quote, bound with -c",
       .expression = "s*x",
       .input = "\"say \"\"hi\"\"\",x\n2,3\n",
       .expected_out = "6\n",
       .expected_err = "",
       .columns = {{"s", "say \"hi\""}}},
      {.what = "a -c as the header writes it wins over names that differ in case",
       .expression = "t",
       .input = "id,ID,Id\n1,2,3\n",
       .expected_out = "3\n",
       .expected_err = "",
       .columns = {{"t", "Id"}}},
      {.what = "R's row names: a row one cell short says why",
       .expression = "a+b",
       .input = "\"a\" \"b\"\n\"r1\" 1 2\n3 4\n\"r3\" 5\n",
       .expected_out = "3\n\n\n",
       .expected_err =
           "calcola: riga 3: numero di celle errato: 2 invece di 3 (la prima cella e' il "
           "nome della riga, come nella riga 2, che ha una cella piu' "
           "dell'intestazione)\n"
           "calcola: riga 4: numero di celle errato: 2 invece di 3 (la prima cella e' il "
           "nome della riga, come nella riga 2, che ha una cella piu' "
           "dell'intestazione)\n",
       .status = status_failed},
      {.what = "a row two cells short in the same table is only miscounted",
       .expression = "a+b",
       .input = "a b\nr1 1 2\n3\n",
       .expected_out = "3\n\n",
       .expected_err = "calcola: riga 3: numero di celle errato: 1 invece di 3\n",
       .status = status_failed},
      {.what = "300 columns: the 10 nearest to the name asked, and how many are left out",
       .expression = "t",
       .input = wide_table(300),
       .expected_out = "",
       .expected_err = "calcola: colonna non trovata: c3x; le colonne piu' simili sono: 3 c3, "
                       "30 c30, 31 c31, 32 c32, 33 c33, 34 c34, 35 c35, 36 c36, 37 c37, 38 c38, "
                       "e altre 290\n",
       .status = status_failed,
       .columns = {{"t", "c3x"}}},
      {.what = "11 columns: no longer listed all",
       .expression = "c12",
       .input = wide_table(11),
       .expected_out = "",
       .expected_err = "calcola: variabile senza valore: c12; le colonne piu' simili sono: 1 c1, "
                       "2 c2, 10 c10, 11 c11, 3 c3, 4 c4, 5 c5, 6 c6, 7 c7, 8 c8, e altre 1\n",
       .status = status_failed},
  };
  // Missing values as R, pandas and spreadsheets write them, and two that are not.
  for (const char* marker : {"NA", "N/A", "#N/A", "NULL", "null", "None"}) {
    // Each of these six spellings is a missing value, reported as 'valore mancante' with the cell
    // as written.
    cases.push_back({.what = marker,
                     .expression = "x",
                     .input = std::string("x\n") + marker + "\n",
                     .expected_out = "\n",
                     .expected_err = std::string("calcola: riga 2: valore mancante: x=") + marker +
                                     " (colonna 1)\n",
                     .status = status_failed});
  }
  // Lowercase na and n/a are no markers: they are refused as text that is no number, so markers
  // match with their case.
  for (const char* word : {"na", "n/a"}) {
    cases.push_back({.what = word,
                     .expression = "x",
                     .input = std::string("x\n") + word + "\n",
                     .expected_out = "\n",
                     .expected_err = std::string("calcola: riga 2: valore non numerico: x=") +
                                     word + " (colonna 1)\n",
                     .status = status_failed});
  }
  // The cases above and the eight added by the two loops, each under every reading.
  expect_cases(cases);
}

// With -a each line goes back byte for byte with the table's separator and the result after it: a
// refused row keeps an empty cell (Verdi,no,), an empty line stays empty, a CR LF stays, and a
// last line without a break gets one.
TEST(table_mode_test, appends_the_result_to_each_line_as_it_came) {
  expect_cases({
      {.what = "a ',' table: quotes, empty lines and a row without result kept",
       .expression = "x*2",
       .input = "nome,x\n\"Rossi, \"\"Mario\"\"\",1.25\n\n  \"Bianchi\" ,\"2\"\r\nVerdi,no",
       .expected_out =
           "nome,x,doppio\n\"Rossi, \"\"Mario\"\"\",1.25,2.5\n\n  \"Bianchi\" ,\"2\",4\r\n"
           "Verdi,no,\n",
       .expected_err = "calcola: riga 5: valore non numerico: x=no (colonna 2)\n",
       .status = status_failed,
       .append = "doppio"},
      {.what = "a ';' table writes decimal commas, and quotes a name holding ';'",
       .expression = "x/4",
       .input = "x;nota\r\n1;\"a\r\nb\"\r\n\r\n",
       .expected_out = "x;nota;\"x/4; \"\"r\"\"\"\r\n1;\"a\r\nb\";0,25\r\n\r\n",
       .expected_err = "",
       .append = "x/4; \"r\""},
      {.what = "a spreadsheet's table keeps its byte order mark",
       .expression = "p*3",
       .input = "\xEF\xBB\xBF"
                "Data;Pioggia (mm)\r\n01/03;2,5\r\n",
       .expected_out = "\xEF\xBB\xBF"
                       "Data;Pioggia (mm);r\r\n01/03;2,5;7,5\r\n",
       .expected_err = "",
       .columns = {{"p", "Pioggia (mm)"}},
       .append = "r"},
      {.what = "a quote left open runs to the end, which ends its line",
       .expression = "x",
       .input = "x,y\n1,\"a\nb\n",
       .expected_out = "x,y,r\n1,\"a\nb,\n",
       .expected_err = "calcola: riga 2: virgolette aperte e mai chiuse\n",
       .status = status_failed,
       .append = "r"},
      {.what = "runs of blanks get one blank; a header given is not written",
       .expression = "x+1",
       .input = "1   \"a b\"\n",
       .expected_out = "1   \"a b\" 2\n",
       .expected_err = "",
       .header = "x nome",
       .append = "r"},
  });
}

TEST(table_mode_test, reads_every_number_one_way) {
  // The hint added when a ',' table's cell holds a comma and neither option was given, naming both
  // ways to read it.
  const std::string comma_hint =
      " (colonna 1; la virgola separa le celle: --thousands , o --decimal , la leggono nel "
      "numero)\n";
  // With --thousands given as a blank, a plain blank and no-break spaces written in UTF-8 all
  // group digits, as the French and Swiss rows show: 1 000 000 doubles to 2e+06.
  expect_cases({
      {.what = "a US export: in a ',' table a ',' in a quoted cell is no decimal point",
       .expression = "x*y",
       .input = "x,y\n\"135,450\",2\n\"1,5\",2\n3,2\n",
       .expected_out = "\n\n6\n",
       .expected_err = "calcola: riga 2: valore non numerico: x=135,450" + comma_hint +
                       "calcola: riga 3: valore non numerico: x=1,5" + comma_hint,
       .status = status_failed},
      {.what = "the same with --thousands ,: groups of three digits, and no other",
       .expression = "x*y",
       .input = "x,y\n\"135,450\",2\n\"1,234,567.5\",2\n\"1,23\",2\n\"1234,567\",2\n-7,2\n",
       .expected_out = "270900\n2.46914e+06\n\n\n-14\n",
       .expected_err = "calcola: riga 4: valore non numerico: x=1,23 (colonna 1)\n"
                       "calcola: riga 5: valore non numerico: x=1234,567 (colonna 1)\n",
       .status = status_failed,
       .thousands = ','},
      {.what = "an Italian spreadsheet's: --thousands . --decimal ,",
       .expression = "x*2",
       .input = "x;n\n1.234,5;a\n-0,25;b\n1.5;c\n2e3;d\n",
       .expected_out = "2469\n-0.5\n\n4000\n",
       .expected_err = "calcola: riga 4: valore non numerico: x=1.5 (colonna 1)\n",
       .status = status_failed,
       .decimal = ',',
       .thousands = '.'},
      {.what = "a French one: no-break spaces and a decimal comma; a Swiss one's apostrophes",
       .expression = "x*2",
       .input = "x;n\n1\xC2\xA0"
                "234,5;a\n1\xE2\x80\xAF"
                "000;b\n1 000 000;c\n12,5;d\n",
       .expected_out = "2469\n2000\n2e+06\n25\n",
       .expected_err = "",
       .thousands = ' '},
      {.what = "--decimal , in a ',' table reads quoted decimal commas, and no point",
       .expression = "x*y",
       .input = "x,y\n\"2,5\",2\n2.5,2\n",
       .expected_out = "5\n\n",
       .expected_err = "calcola: riga 3: valore non numerico: x=2.5 (colonna 1)\n",
       .status = status_failed,
       .decimal = ','},
      {.what = "--thousands ' reads 1'234.5",
       .expression = "x",
       .input = "x\tn\n1'234.5\ta\n",
       .expected_out = "1234.5\n",
       .expected_err = "",
       .thousands = '\''},
      {.what = "with -a the results take the decimal mark given, quoted in a ',' table",
       .expression = "x/4",
       .input = "x,y\n\"1,5\",2\n\"4\",3\n",
       .expected_out = "x,y,r\n\"1,5\",2,\"0,375\"\n\"4\",3,1\n",
       .expected_err = "",
       .append = "r",
       .decimal = ','},
      {.what = "a ';' table given --decimal . writes points",
       .expression = "x/4",
       .input = "x;y\n1.5;2\n",
       .expected_out = "x;y;r\n1.5;2;0.375\n",
       .expected_err = "",
       .append = "r",
       .decimal = '.'},
  });
}

// Every cell of a table by one decimal mark: the first row that shows it settles it, and a cell
// that reads as two numbers is never guessed.
TEST(table_mode_test, settles_one_decimal_mark_per_table) {
  // For a cell that reads as 1.234 or as 1234 while no earlier row has settled the mark: it is
  // refused and both readings named.
  const std::string two_ways =
      " (colonna 1; due letture: 1.234 con --decimal . o 1234 con --decimal , --thousands .)\n";
  // For a cell with '.' between groups of three digits once ',' is the table's mark, as 1.234
  // after row 3 and 8.425.333.
  const std::string groups = " (colonna 1; le migliaia si leggono con --thousands .)\n";
  // Traced on the first case: row 2's 1.234 could be either and is refused, row 3's 3,5 settles
  // ',' and gives 7, rows 4 to 6 then hold groups, and row 7's 2.5 is refused naming row 3 and
  // --decimal .
  expect_cases({
      {.what = "a ';' table: 1.234 before and after a row that settles ','",
       .expression = "x*y",
       .input = "x;y\n1.234;2\n3,5;2\n1.234;2\n8.425.333;1\n120.447;1\n2.5;1\n",
       .expected_out = "\n7\n\n\n\n\n",
       .expected_err = "calcola: riga 2: valore non numerico: x=1.234" + two_ways +
                       "calcola: riga 4: valore non numerico: x=1.234" + groups +
                       "calcola: riga 5: valore non numerico: x=8.425.333" + groups +
                       "calcola: riga 6: valore non numerico: x=120.447" + groups +
                       "calcola: riga 7: valore non numerico: x=2.5 (colonna 1; il segno decimale "
                       "della tabella e' , dalla riga 3, questa cella si legge con --decimal .)\n",
       .status = status_failed},
      {.what = "the same column with --thousands .: one reading for all",
       .expression = "x*y",
       .input = "x;y\n1.234;2\n3,5;2\n8.425.333;1\n120.447;1\n",
       .expected_out = "2468\n7\n8.42533e+06\n120447\n",
       .expected_err = "",
       .thousands = '.'},
      {.what = "a ';' table leans to ',' for 293,465, unless its row shows a decimal point",
       .expression = "x+y",
       .input = "x;y\n293,465;0\n1,5;1\n",
       .expected_out = "293.465\n2.5\n",
       .expected_err = ""},
      {.what = "a ';' row whose other cell shows '.' settles '.': 293,465 is then in groups",
       .expression = "x+y",
       .input = "x;y\n293,465;0.5\n",
       .expected_out = "\n",
       .expected_err = "calcola: riga 2: valore non numerico: x=293,465 (colonna 1; le migliaia si "
                       "leggono con --thousands ,)\n",
       .status = status_failed},
      {.what = "a tab table: a cell the expression does not use settles the mark too",
       .expression = "x",
       .input = "x\tnote\n1,234\t0,5\n1,234\tz\n9.867,08\tz\n",
       .expected_out = "1.234\n1.234\n9867.08\n",
       .expected_err = "",
       .thousands = '.'},
      {.what = "a tab table: both marks show the last as decimal; a mark twice marks groups",
       .expression = "x",
       .input = "x\ty\n1,234.5\t1\n3.14\t1\n1,234\t1\n0,5\t1\n",
       .expected_out = "\n3.14\n\n\n",
       .expected_err = "calcola: riga 2: valore non numerico: x=1,234.5 (colonna 1; le migliaia si "
                       "leggono con --thousands ,)\n"
                       "calcola: riga 4: valore non numerico: x=1,234 (colonna 1; le migliaia si "
                       "leggono con --thousands ,)\n"
                       "calcola: riga 5: valore non numerico: x=0,5 (colonna 1; il segno decimale "
                       "della tabella e' . dalla riga 2, questa cella si legge con --decimal ,)\n",
       .status = status_failed},
      {.what = "a ',' table reads '.' from the start; 8.425.333 names the option that reads it",
       .expression = "x",
       .input = "x,y\n1.234,1\n8.425.333,1\n",
       .expected_out = "1.234\n\n",
       .expected_err = "calcola: riga 3: valore non numerico: x=8.425.333" + groups,
       .status = status_failed},
      {.what = "--decimal settles the mark from the start, and blanks around a cell do not count",
       .expression = "x",
       .input = "x;y\n 1.234 ;1\n\t1,5;1\n",
       .expected_out = "1.234\n\n",
       .expected_err = "calcola: riga 3: valore non numerico: x=\\x091,5 (colonna 1)\n",
       .status = status_failed,
       .decimal = '.'},
      {.what = "-a writes results with the table's mark once a row settles it",
       .expression = "x/4",
       .input = "x;y\n2;a\n0.5;b\n1,5;c\n",
       .expected_out = "x;y;r\n2;a;0,5\n0.5;b;0.125\n1,5;c;\n",
       .expected_err = "calcola: riga 4: valore non numerico: x=1,5 (colonna 1; il segno decimale "
                       "della tabella e' . dalla riga 3, questa cella si legge con --decimal ,)\n",
       .status = status_failed,
       .append = "r"},
      {.what = "--thousands space takes a Windows-1252 no-break space (byte A0)",
       .expression = "x",
       .input = "x;y\n31\xA0"
                "889\xA0"
                "923;1\n 1 234,5;1\n",
       .expected_out = "3.18899e+07\n1234.5\n",
       .expected_err = "",
       .thousands = ' '},
  });
}

// A header made only of numbers is refused as a header unless --no-header makes it a row, or a -c
// names one of its cells as a column, as 2021 does.
TEST(table_mode_test, takes_declared_missing_values_and_headerless_files) {
  // --na values match with blanks around ignored and by number, so -1,00e+00 equals -1 and ' -999
  // ' equals -999; messages still show the cell as written, blanks and all.
  expect_cases({
      {.what = "--na by text and by number, with blanks around; NA as ever",
       .expression = "x*y",
       .input = "x;y\n-1,00e+00;1\n -999 ;2\n5; n.d. \n NA ;1\n-1,5;2\n",
       .expected_out = "\n\n\n\n-3\n",
       .expected_err = "calcola: riga 2: valore mancante: x=-1,00e+00 (colonna 1)\n"
                       "calcola: riga 3: valore mancante: x= -999  (colonna 1)\n"
                       "calcola: riga 4: valore mancante: y= n.d.  (colonna 2)\n"
                       "calcola: riga 5: valore mancante: x= NA  (colonna 1)\n",
       .status = status_failed,
       .missing = {"-1", " n.d.", "-999"}},
      {.what = "a header of numbers alone is taken for a row, and said so",
       .expression = "v*1000",
       .input = "1,2\n3,4\n",
       .expected_out = "",
       .expected_err = "calcola: la prima riga sembra di valori, non un'intestazione: con "
                       "--no-header e' una riga\n",
       .status = status_failed,
       .columns = {{"v", "2"}}},
      {.what = "--no-header: every line a row, columns by number, appended as they came",
       .expression = "v*1000",
       .input = "1,2\n3,4",
       .expected_out = "1,2,2000\n3,4,4000\n",
       .expected_err = "",
       .columns = {{"v", "2"}},
       .append = "r",
       .no_header = true},
      {.what = "--no-header on an empty input: no row, no complaint",
       .expression = "v",
       .input = "",
       .expected_out = "",
       .expected_err = "",
       .assignments = {"v=1"},
       .no_header = true},
      {.what = "a header of years is a header when a variable takes its column by name",
       .expression = "v",
       .input = "2020;2021\n1;2\n",
       .expected_out = "2\n",
       .expected_err = "",
       .columns = {{"v", "2021"}}},
  });
}

// A lone CR ends a line as LF and CR LF do, and with -a each line goes back with the end it came
// with; a last line without an end gets the table's first line end, a CR in the old Mac case.
TEST(table_mode_test, reads_lone_cr_line_ends_and_excels_separator_line) {
  // A first line sep= followed by one byte names the separator and is no header; -s still
  // overrides it, and with -a the line goes back as it came, after any byte order mark.
  expect_cases({
      {.what = "an old Mac file: every line ends with a lone CR",
       .expression = "x*y",
       .input = "x;y\r1;2\r\r3;z\r5;6",
       .expected_out = "2\n\n\n30\n",
       .expected_err = "calcola: riga 4: valore non numerico: y=z (colonna 2)\n",
       .status = status_failed},
      {.what = "with -a each line goes back with the end it came with",
       .expression = "x*y",
       .input = "x;y\r\"1\r2\";2\r3;4",
       .expected_out = "x;y;r\r\"1\r2\";2;\r3;4;12\r",
       .expected_err = "calcola: riga 2: valore non numerico: x=1\\x0d2 (colonna 1)\n",
       .status = status_failed,
       .append = "r"},
      {.what = "CR LF and LF lines keep theirs",
       .expression = "x",
       .input = "x\r\n1\n2\r\n",
       .expected_out = "x r\r\n1 1\n2 2\r\n",
       .expected_err = "",
       .append = "r"},
      {.what = "Excel's first line sep=; names the separator, and goes back with -a",
       .expression = "x*y",
       .input = "sep=;\r\nx;y,z\r\n1,5;2\r\n",
       .expected_out = "",
       .expected_err = "calcola: variabile senza valore: y; le colonne sono: 1 x, 2 y,z\n",
       .status = status_failed},
      {.what = "sep= after a byte order mark, written back with it",
       .expression = "x*y",
       .input = "\xEF\xBB\xBFsep=,\nx,y\n1.5,2\n",
       .expected_out = "\xEF\xBB\xBFsep=,\nx,y,r\n1.5,2,3\n",
       .expected_err = "",
       .append = "r"},
      {.what = "-s wins over sep=, whose line is still no header",
       .expression = "x*y",
       .input = "sep=;\nx,y\n1,2\n",
       .expected_out = "2\n",
       .expected_err = "",
       .separator = ','},
  });
}

// Excel's "Unicode text": UTF-16 with a byte order mark, tab-separated, CR LF.
std::string in_utf16(std::string_view ascii, bool big_endian) {
  // Each ASCII byte becomes one 16-bit unit: for 'x', x then a zero byte in little-endian, a zero
  // byte then x in big-endian, after the matching byte order mark.
  std::string units = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char byte : ascii) {
    units += big_endian ? std::string{'\0', byte} : std::string{byte, '\0'};
  }
  return units;
}

// UTF-16 input is read, and with -a written back as UTF-8 with a byte order mark; cells in
// Windows-1252 are shown in messages in UTF-8.
TEST(table_mode_test, reads_utf16_and_shows_windows_1252_cells) {
  // Tab-separated with a decimal comma: 1,5 times 2 gives 3, and the z row is refused.
  const std::string table = "x\ty\r\n1,5\t2\r\n3\tz\r\n";
  const std::string refused = "calcola: riga 3: valore non numerico: y=z (colonna 2)\n";
  // U+00E9 and U+1F600 (a surrogate pair), and a lone high surrogate before "\t".
  const std::string beyond = std::string(
      "\xFF\xFE"
      "x\0\t\0y\0\n\0"
      "1\0\t\0z\0\xE9\0"
      "\x3D\xD8\x00\xDE\n\0"
      "2\0\x3D\xD8\t\0"
      "1\0",
      32);
  // beyond is built with its length, 32, because its UTF-16 units hold zero bytes that would end a
  // C string; its lone high surrogate comes out as U+FFFD in the message.
  expect_cases({
      {.what = "UTF-16 LE, written back with -a as UTF-8 with its mark",
       .expression = "x*y",
       .input = in_utf16(table, false),
       .expected_out = "\xEF\xBB\xBFx\ty\tr\r\n1,5\t2\t3\r\n3\tz\t\r\n",
       .expected_err = refused,
       .status = status_failed,
       .append = "r"},
      {.what = "UTF-16 BE",
       .expression = "x*y",
       .input = in_utf16(table, true),
       .expected_out = "3\n\n",
       .expected_err = refused,
       .status = status_failed},
      {.what = "past U+FFFF, and a lone surrogate read as U+FFFD",
       .expression = "x*y",
       .input = beyond,
       .expected_out = "\n\n",
       .expected_err = "calcola: riga 2: valore non numerico: y=z\xC3\xA9\xF0\x9F\x98\x80 "
                       "(colonna 2)\ncalcola: riga 3: valore non numerico: x=2\xEF\xBF\xBD "
                       "(colonna 1)\n",
       .status = status_failed},
      {.what = "a Windows-1252 cell is shown in UTF-8, never as raw bytes",
       .expression = "x*y",
       .input = "x;y\n1;z\xE9\xA0\n",
       .expected_out = "\n",
       .expected_err = "calcola: riga 2: valore non numerico: y=z\xC3\xA9\xC2\xA0 (colonna 2)\n",
       .status = status_failed},
  });
}

// Behaviours that work, each held by a case: found missing by mutating the table reading.
TEST(table_mode_test, holds_the_edges_of_cells_and_quotes) {
  std::string long_table = "x\n";
  for (int row = 0; row < 20000; ++row) long_table += "1234\n";
  long_table += "\"5\n6\n";
  std::string long_out;
  // The 20000 results; the unclosed row then adds one empty line.
  for (int row = 0; row < 20000; ++row) long_out += "1234\n";
  expect_cases({
      {.what = "blanks around a cell read with --decimal and --thousands",
       .expression = "x+y",
       .input = "x;y\n 1,5 ;\t2.000\t\n",
       .expected_out = "2001.5\n",
       .expected_err = "",
       .decimal = ',',
       .thousands = '.'},
      {.what = "text after a closing quote is the same cell's",
       .expression = "x*y",
       .input = "x;y\n\"1\"2;1\n",
       .expected_out = "12\n",
       .expected_err = ""},
      {.what = "a header whose quote is never closed",
       .expression = "x*y",
       .input = "\"x;y\n1;2\n",
       .expected_out = "",
       .expected_err = "calcola: riga 1: virgolette aperte e mai chiuse\n",
       .status = status_failed},
      {.what = "a quoted last cell with no final line break, written back with one",
       .expression = "x*y",
       .input = "x;y\n1;\"2\"",
       .expected_out = "x;y;r\n1;\"2\";2\n",
       .expected_err = "",
       .append = "r"},
      {.what = "a quote never closed past the first 64 KiB names its own line",
       .expression = "x",
       .input = long_table,
       .expected_out = long_out + "\n",
       .expected_err = "calcola: riga 20002: virgolette aperte e mai chiuse\n",
       .status = status_failed},
  });
}

// --comment drops lines starting with its character; before the header they give no output line,
// among rows an empty one, and with -a they go back unchanged. Without it, a first line starting
// with '#' gets a hint.
TEST(table_mode_test, skips_comment_title_and_footer_lines) {
  // As scientific data comes: notes before the header, and a note among the rows.
  const std::string commented =
      "# Generated by logger v2.1 on 2026-03-01\n"
      "# T in K, P in kPa\n"
      "T\tP\n"
      "300\t101.3\n"
      "# recalibrated\n"
      "310\tx\n";
  // As a statistics office exports: a title of several lines, then a footer.
  const std::string titled =
      "Tavola 3.1 - Popolazione residente\n"
      "Anno 2025\n"
      "\n"
      "Comune;Popolazione;Superficie\n"
      "Torino;841600;130,06\n"
      "\n"
      "Fonte: elaborazione su dati anagrafici\n";
  expect_cases({
      {.what = "'#' lines before the header give no line, among the rows an empty one",
       .expression = "T*P",
       .input = commented,
       .expected_out = "30390\n\n\n",
       .expected_err = "calcola: dati.tsv: riga 6: valore non numerico: P=x (colonna 2)\n",
       .status = status_failed,
       .source = "dati.tsv",
       .comment = '#'},
      {.what = "with -a the comment lines go back as they came",
       .expression = "T*2",
       .input = commented,
       .expected_out = "# Generated by logger v2.1 on 2026-03-01\n# T in K, P in kPa\nT\tP\tr\n"
                       "300\t101.3\t600\n# recalibrated\n310\tx\t620\n",
       .expected_err = "",
       .append = "r",
       .comment = '#'},
      {.what = "with --header every line is a row, and a comment line gives an empty line",
       .expression = "t*p",
       .input = "# pezzo 2\n300\t2\n# ricalibrato\n310\tx\n",
       .expected_out = "\n600\n\n\n",
       .expected_err = "calcola: riga 4: valore non numerico: p=x (colonna 2)\n",
       .status = status_failed,
       .header = "t\tp",
       .comment = '#'},
      {.what = "without --comment, a hint",
       .expression = "T*P",
       .input = commented,
       .expected_out = "",
       .expected_err = "calcola: variabile senza valore: P; le colonne sono: 1 #, 2 Generated, "
                       "3 by, 4 logger, 5 v2.1, 6 on, 7 2026-03-01\n"
                       "calcola: la prima riga inizia con '#': --comment '#' salta le righe di "
                       "commento\n",
       .status = status_failed},
      {.what = "a title skipped: line numbers stay the file's, the footer is a row",
       .expression = "p/s",
       .input = titled,
       .expected_out = "6470.86\n\n\n",
       .expected_err = "calcola: riga 7: numero di celle errato: 1 invece di 3\n",
       .status = status_failed,
       .columns = {{"p", "Popolazione"}, {"s", "Superficie"}},
       .skip = 3},
      {.what = "with -a the title goes back as it came, quotes in it and all",
       .expression = "x",
       .input = "\xEF\xBB\xBFTitolo \"A\n\nx\n1\n",
       .expected_out = "\xEF\xBB\xBFTitolo \"A\n\nx,r\n1,1\n",
       .expected_err = "",
       .separator = ',',
       .append = "r",
       .skip = 2},
      {.what = "more lines skipped than there are",
       .expression = "x",
       .input = "x\n1\n",
       .expected_out = "",
       .expected_err = "calcola: manca l'intestazione della tabella\n",
       .status = status_failed,
       .skip = 5},
  });
}

#ifdef CALCOLA_HAVE_ZLIB
using testing::gzipped;

// A gzip'd input is read as the table it holds: rows inflated before a fault still give results,
// and the fault is reported after them.
TEST(table_mode_test, reads_a_gzipd_table_as_the_table_it_holds) {
  // With a byte order mark, CR LF and a decimal comma, so the inflated bytes go through the same
  // reading as a plain table.
  const std::string table = "\xEF\xBB\xBFT;P\r\n300;101,3\r\n310;x\r\n";
  // Cutting the last 4 bytes leaves the deflate data whole but gzip's 8-byte trailer short, so
  // both rows come out before the truncation message.
  const std::string whole = gzipped(table);
  expect_cases({
      {.what = "a gzip'd table, written back uncompressed with -a",
       .expression = "T*2",
       .input = whole,
       .expected_out = "\xEF\xBB\xBFT;P;r\r\n300;101,3;600\r\n310;x;620\r\n",
       .expected_err = "",
       .append = "r"},
      {.what = "a gzip'd UTF-16 BE table",
       .expression = "x*2",
       .input = gzipped(in_utf16("x\r\n1,5\r\n", true)),
       .expected_out = "3\n",
       .expected_err = ""},
      {.what = "a damaged member: the rows before it, then the reason",
       .expression = "x",
       .input = gzipped("x\n1\n") + std::string("\x1F\x8B\x08\0\0\0\0\0\0\xFF\xFF\xFF\xFF", 14),
       .expected_out = "1\n",
       .expected_err = "calcola: dati gzip danneggiati: il resto non e' letto\n",
       .status = status_failed},
      {.what = "two members one after the other, as cat a.gz b.gz makes",
       .expression = "x",
       .input = gzipped("x\n1\n") + gzipped("2\n"),
       .expected_out = "1\n2\n",
       .expected_err = ""},
      {.what = "cut short: the rows it holds, then the reason",
       .expression = "T",
       .input = whole.substr(0, whole.size() - 4),
       .expected_out = "300\n310\n",
       .expected_err = "calcola: dati.csv.gz: file gzip troncato: il resto non e' letto\n",
       .status = status_failed,
       .source = "dati.csv.gz"},
  });
}
#else
// Built without zlib (the libcxx preset): a gzip'd table is refused as the other formats are,
// saying why this calcola cannot read what another one would.
TEST(table_mode_test, refuses_a_gzipd_table_when_built_without_zlib) {
  // The first bytes are gzip's mark and method; without zlib they are refused at once with the
  // file's name, before any row.
  expect_cases({
      {.what = "gzip's mark and method, then a member's flags",
       .expression = "x",
       .input = std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10),
       .expected_out = "",
       .expected_err = "calcola: dati.csv.gz: tabella compressa con gzip, che calcola, costruito "
                       "senza zlib, non legge: decomprimerla con zcat\n",
       .status = status_failed,
       .source = "dati.csv.gz"},
  });
}
#endif

// A compressed format is known by its first bytes and refused before any row, naming the tool that
// decompresses it; a text that only starts like a mark, or is shorter than one, is read as a
// table.
TEST(table_mode_test, refuses_other_compressed_tables_at_once) {
  expect_cases({
      {.what = "xz",
       .expression = "x",
       .input = std::string("\xFD"
                            "7zXZ\0\0\x04\xE6\xD6\xB4\x46",
                            12),
       .expected_out = "",
       .expected_err = "calcola: dati.csv.xz: tabella compressa con xz, che calcola non legge: "
                       "decomprimerla con xzcat\n",
       .status = status_failed,
       .source = "dati.csv.xz"},
      {.what = "zstd",
       .expression = "x",
       .input = "\x28\xB5\x2F\xFD\x24\x05",
       .expected_out = "",
       .expected_err = "calcola: tabella compressa con zstd, che calcola non legge: "
                       "decomprimerla con zstdcat\n",
       .status = status_failed},
      {.what = "bzip2",
       .expression = "x",
       .input = "BZh91AY&SY\x01",
       .expected_out = "",
       .expected_err = "calcola: tabella compressa con bzip2, che calcola non legge: "
                       "decomprimerla con bzcat\n",
       .status = status_failed},
      {.what = "zip",
       .expression = "x",
       .input = "PK\x03\x04\x14\x00",
       .expected_out = "",
       .expected_err = "calcola: tabella compressa con zip, che calcola non legge: "
                       "decomprimerla con unzip -p\n",
       .status = status_failed},
      {.what = "a header that starts as bzip2's mark does is a header",
       .expression = "x",
       .input = "BZh1,x\n7,2\n",
       .expected_out = "2\n",
       .expected_err = ""},
      {.what = "a header shorter than a mark",
       .expression = "x",
       .input = "x",
       .expected_out = "",
       .expected_err = ""},
  });
}

// A quote never closed, or a file that is no table, stops at a bound instead of taking memory.
TEST(table_mode_test, ends_a_file_at_a_record_too_long) {
  std::string input = "x,y\n1,2\n\"a";
  // longest_record 'a' bytes inside the quote that is still open.
  input.append(longest_record, 'a');
  input += "\n3,4\n";
  // Run once, as a whole stream, rather than through expect_cases under every reading.
  const outcome got = run({.what = "",
                           .expression = "x",
                           .input = input,
                           .expected_out = "",
                           .expected_err = "",
                           .source = "dati.csv"},
                          false);
  // Only row 2 gives a result; nothing is read after the long record.
  EXPECT_EQ(got.out, "1\n");
  // The message names the line where the long record begins, not where reading stopped.
  EXPECT_EQ(got.err,
            "calcola: dati.csv: riga 3: record di oltre 16 MiB da questa riga (virgolette mai "
            "chiuse?): il resto non e' letto\n");
  EXPECT_EQ(got.status, status_failed);
}

// Names of a Windows-1252 header are matched and shown in UTF-8, as the -c name with è in UTF-8
// shows, while -a writes every input byte back unchanged and adds 1200/1000 as 1,2 with the ';'
// table's decimal comma.
TEST(table_mode_test, reads_a_windows_1252_header_in_utf8) {
  // è and the degree sign as single Windows-1252 bytes, so the header is not UTF-8.
  const std::string header =
      "Altitude (m\xE8tres);T (\xB0"
      "C);Nom\n1200;5;Ch\xE2teau\n";
  expect_cases({
      {.what = "a name with 'è' chosen in UTF-8; the cells keep their bytes with -a",
       .expression = "h/1000",
       .input = header,
       .expected_out = "Altitude (m\xE8tres);T (\xB0"
                       "C);Nom;km\n1200;5;Ch\xE2teau;1,2\n",
       .expected_err = "",
       .columns = {{"h", "Altitude (m\xC3\xA8tres)"}},
       .append = "km"},
      {.what = "and shown in UTF-8 in a message",
       .expression = "h",
       .input = header,
       .expected_out = "",
       .expected_err = "calcola: colonna non trovata: altezza; le colonne sono: 1 Altitude "
                       "(m\xC3\xA8tres), 2 T (\xC2\xB0"
                       "C), 3 Nom\n",
       .status = status_failed,
       .columns = {{"h", "altezza"}}},
  });
}

}  // namespace
}  // namespace calcola

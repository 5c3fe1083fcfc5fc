// What the table mode says about a table on standard error, after "calcola: ", the file's name
// and, for a row, "riga N: ".
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>

#include "table/output_block.h"
#include "wording/script_messages.h"

namespace calcola::wording {

inline constexpr std::string_view no_header = "manca l'intestazione della tabella";
inline constexpr std::string_view header_and_no_header = "--header e --no-header insieme";
inline constexpr std::string_view unclosed_quote = "virgolette aperte e mai chiuse";
inline constexpr std::string_view unknown_column = "colonna non trovata: ";
inline constexpr std::string_view ambiguous_column = "piu' colonne con questo nome: ";
// After a message about a column, the table's own: "; le colonne sono: 1 anno, 2 mpg".
inline constexpr std::string_view columns_are = "; le colonne sono: ";
inline constexpr std::string_view column_list_separator = ", ";
// For a header of many columns, the ones nearest to the name asked, and how many more it has:
// "; le colonne piu' simili sono: 5 mpg, 1 mpg_city, e altre 290".
inline constexpr std::string_view nearest_columns_are = "; le colonne piu' simili sono: ";
inline constexpr std::string_view and_others = "e altre ";
// The columns a name matches: "piu' colonne con questo nome: id (colonne 2 Id, 5 iD)".
inline constexpr std::string_view matching_columns = " (colonne ";
inline constexpr std::string_view empty_cell = "cella vuota";
// A cell as R, pandas and spreadsheets write a value that is missing: not a wrong number.
inline constexpr std::string_view missing_value = "valore mancante";
// After a cell's message, its column: " (colonna 3, dose)", the header's name when it has one
// that is not the variable's own.
inline constexpr std::string_view column_is = " (colonna ";
// A row one cell short in a table whose first row gave every row a name.
inline constexpr std::string_view row_name_first =
    " (la prima cella e' il nome della riga, come nella riga ";
inline constexpr std::string_view row_name_why = ", che ha una cella piu' dell'intestazione)";
// Inside the column's brackets, after a cell that holds a ',' in a ',' table, which is never a
// decimal point there.
inline constexpr std::string_view comma_in_comma_table =
    "; la virgola separa le celle: --thousands , o --decimal , la leggono nel numero";
// Inside the column's brackets, after a cell that reads as two numbers before the table's decimal
// mark is settled: "; due letture: 1.234 con --decimal . o 1234 con --decimal , --thousands .".
inline constexpr std::string_view two_readings = "; due letture: ";
inline constexpr std::string_view reading_with = " con --decimal ";
inline constexpr std::string_view or_reading = " o ";
inline constexpr std::string_view and_thousands = " --thousands ";
// After a cell whose decimal mark is not the one a row settled: "; il segno decimale della
// tabella e' , dalla riga 2, questa cella si legge con --decimal .".
inline constexpr std::string_view decimal_of_table = "; il segno decimale della tabella e' ";
inline constexpr std::string_view settled_at = " dalla riga ";
inline constexpr std::string_view read_with_decimal = ", questa cella si legge con --decimal ";
// After a cell whose whole part is in groups that only --thousands reads.
inline constexpr std::string_view read_with_thousands = "; le migliaia si leggono con --thousands ";
// A header of numbers alone, when no variable takes a column by its name.
inline constexpr std::string_view header_is_a_row =
    "la prima riga sembra di valori, non un'intestazione: con --no-header e' una riga";
// After a header that gives no column, when its line starts with '#'.
inline constexpr std::string_view comment_hint =
    "la prima riga inizia con '#': --comment '#' salta le righe di commento";
inline constexpr std::string_view bad_jobs = "numero di core non valido: ";
inline constexpr std::string_view compressed_table = "tabella compressa con ";
inline constexpr std::string_view compressed_not_read =
    ", che calcola non legge: decomprimerla con ";
inline constexpr std::string_view built_without_zlib =
    ", che calcola, costruito senza zlib, non legge: decomprimerla con ";
inline constexpr std::string_view gzip_damaged = "dati gzip danneggiati: il resto non e' letto";
inline constexpr std::string_view gzip_truncated = "file gzip troncato: il resto non e' letto";
inline constexpr std::string_view record_too_long =
    "record di oltre 16 MiB da questa riga (virgolette mai chiuse?): il resto non e' letto";

}  // namespace calcola::wording

namespace calcola {

// The start of every message about one table: "calcola: ", the file's name when there is one,
// and the row's line when it is about a row. The rows' results before it go out first.
class complaints {
 public:
  complaints(std::ostream& errors, std::string_view file, output_block& results)
      : err(errors), source(file), before(results) {}

  std::ostream& start(std::size_t line = 0) {
    before.flush();
    err << wording::error_prefix;
    if (!source.empty()) {
      wording::write_visible(err, source);
      err << ": ";
    }
    if (line != 0) err << wording::row << line << ": ";
    return err;
  }

  // The message, then the input it is about, visibly; returns `status`.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
  int say(int status, std::string_view message, std::string_view subject = {},
          std::size_t line = 0) {
    start(line) << message;
    wording::write_visible(err, subject);
    err << '\n';
    return status;
  }

 private:
  std::ostream& err;
  std::string_view source;
  output_block& before;
};

}  // namespace calcola

// A table's records as spreadsheets and csv writers save them: a line, or several lines where a
// quoted cell holds line breaks; and a record's cells with their quotes taken away.
#pragma once

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/standard_streams.h"
#include "table/before_reading.h"

namespace calcola {

// The quote of a cell as spreadsheets, R and csv writers use it (RFC 4180).
inline constexpr char quote = '"';
// What runs of blanks between cells are made of.
inline constexpr std::string_view blanks = " \t";
// The separators a header is tried for, in this order; none of them: runs of blanks.
inline constexpr std::string_view separators = "\t;,";
// Before the header is read the separator is not known: a quoted cell may follow any of them,
// or a blank.
inline constexpr std::string_view any_boundary = "\t;, ";
static_assert(any_boundary.starts_with(separators) &&
              any_boundary.find(' ') != std::string_view::npos);

// What stands between cells: one character, or runs of blanks (spaces and tabs).
struct cell_separator {
  char character = ' ';
  bool blank_runs = true;

  // The byte written between cells: the separator, or one blank between runs of blanks.
  [[nodiscard]] char written() const { return blank_runs ? ' ' : character; }
  // The bytes a quoted cell may follow in a row.
  [[nodiscard]] std::string_view boundaries() const {
    return blank_runs ? blanks : std::string_view(&character, 1);
  }
};

// One record of the input. Its texts last until the reader's next call.
struct table_record {
  std::string_view text;  // without its line break and a CR before that
  // "\n", "\r\n" or "\r" as the line came; "\n" (or "\r\n" after a CR) where the input ends without
  // one, so that a line written after it ends too.
  std::string_view line_end;
  std::size_t line = 0;  // the input line it starts on, from 1
  bool quoted = false;   // a cell of it starts with a quote: split_quoted reads its cells
  // Where a quote was opened that the input never closed, or 0: the text then runs to the end.
  std::size_t unclosed_quote_line = 0;
  bool comment = false;  // a line that starts with the comment mark, taken as it came
};

// The longest record a table may hold: a quote never closed, or a file that is no table, ends
// its reading here instead of taking all memory. A real table's record is a line or a few.
inline constexpr std::size_t longest_record = std::size_t{16} << 20;

// The records of a stream, taken from it a block at a time: one call for many lines, and a line
// copied only when a block's end cuts it. The block grows to hold the longest record, and no more:
// memory does not grow with the number of records. A quote starts a quoted cell only at a cell's
// start, as csv writers put it: first in the record, or after a byte of `boundaries`.
//
// It reads over the same stream buffer as the dialogue's lines (std::getline), but apart from
// them: a record is not a line where a quoted cell holds line breaks, and its cells point into
// the block rather than into a copy. Against getline on the table of C0*exp(n*t) (10^6 rows of
// 6-digit cells) it takes 11% fewer instructions to hand out the lines, 2% of the whole run's
// CPU time: the reason it stays is the records, not the speed.
class record_reader {
 public:
  // `pending` is told before every read, and whether the read may wait.
  record_reader(std::streambuf* input, before_reading& pending);

  // The first `count` bytes of the input, or all of it when shorter, without taking them.
  std::string_view peek(std::size_t count);
  // Takes bytes that peek showed.
  void skip(std::size_t count);

  // Which bytes a quoted cell may follow: separators, or blanks.
  void set_boundaries(std::string_view bytes) { boundaries = bytes; }
  // Reads from `input` from now on, its unread bytes dropped: a decompressor has taken them.
  void read_through(std::streambuf* input);
  // What it reads from: null once the input has ended.
  [[nodiscard]] std::streambuf* input() const { return source; }
  // What peek has read and nothing has taken.
  [[nodiscard]] std::string_view unread() const { return {block.data() + begin, end - begin}; }
  // Reads as far as the first line's end, which says how every line ends: LF (CR LF), or a lone
  // CR, as old Mac files write them.
  void find_line_ends();
  // A line that starts with `mark` is then one record as it came, quotes and all.
  void set_comment(std::optional<char> mark) { comment_mark = mark; }

  // The next record; false at the end of input, or after a record longer than longest_record.
  bool next(table_record& record);
  // The next line as it came, quotes and all; false as `next`.
  bool next_line(table_record& record);
  // Whether the input was read to its end.
  [[nodiscard]] bool input_ended() const { return ended; }
  // The line where a record longer than longest_record started, or 0.
  [[nodiscard]] std::size_t overlong_record_line() const { return overlong_line; }

  // For a reader that takes up the records where another one's input was cut: its line ends,
  // boundaries and comment mark, with the next record starting on `first_line`.
  void read_like(const record_reader& other, std::size_t first_line) {
    boundaries = other.boundaries;
    comment_mark = other.comment_mark;
    line_end = other.line_end;
    line = first_line;
  }
  // The byte that ends a line: LF, or CR in an old Mac file.
  [[nodiscard]] char line_end_byte() const { return line_end; }
  // The line the next record starts on.
  [[nodiscard]] std::size_t line_number() const { return line; }
  // How many bytes of the input come before the next record (after a record was handed out).
  [[nodiscard]] std::size_t position() const { return bytes_taken - (end - begin); }
  // Whether the last record handed out ended with the input rather than with a line break.
  [[nodiscard]] bool cut_short() const { return unbroken; }

 private:
  bool refill();
  // Whether the next record starts with the comment mark.
  bool at_comment();
  bool read_record(table_record& record, bool as_line);
  // Moves past the rest of a quoted cell's text; false when the input ends inside it.
  bool pass_quoted();
  // The first quote from `from` on that opens a quoted cell, or `past` when none does before it.
  [[nodiscard]] std::size_t opening_quote(std::size_t from, std::size_t past);
  // Where the first `byte` from `from` on stands in the block, or `end`; `known` is where the
  // last search for it ended, or `unknown`.
  [[nodiscard]] std::size_t next_of(char byte, std::size_t from, std::size_t& known) const;
  // Whether the quote at `at` opens a quoted cell.
  [[nodiscard]] bool opens_cell(std::size_t at) const;
  // The record from `begin` to `past` (a line break, or the end), and where the next one starts.
  void hand_out(table_record& record, std::size_t past, bool at_line_break);

  std::streambuf* source;  // null once the input has ended
  before_reading& results;
  std::string_view boundaries;
  std::optional<char> comment_mark;
  std::size_t overlong_line = 0;
  bool ended = false;
  bool unbroken = false;
  std::size_t bytes_taken = 0;  // from the input
  std::vector<char> block;
  std::size_t begin = 0;  // the unread part of the block
  std::size_t end = 0;
  std::size_t searched = 0;  // where the search for the record's end goes on
  bool in_quote = false;
  bool quoted = false;               // the record read so far holds a quoted cell
  std::size_t opened_at = 0;         // the quote that in_quote is inside of
  std::size_t line = 1;              // the line the next record starts on
  std::size_t breaks_in_quotes = 0;  // the line breaks that quoted cells of the record hold
  char line_end = '\n';              // the byte that ends a line: LF, or CR in an old Mac file
  // Where the next line break and the next quote stand, as far as a search has found them, until
  // the block moves: a block without quotes is searched for one once, not once a record, and
  // the line break that ends a record with a quoted cell is searched for once. Searching again
  // took a table with a quoted name in every row 3% more instructions (cachegrind, 10^5 rows).
  static constexpr std::size_t unknown = static_cast<std::size_t>(-1);
  std::size_t break_at = unknown;
  std::size_t quote_at = unknown;
};

// The cells of a record with no quoted cell, in `cells`, whose storage each row reuses. Between
// runs of blanks, a record of blanks alone is one empty cell, as a single separator would make it.
// Most records hold no quote: splitting them here rather than in split_quoted took the table of
// C0*exp(n*t) 141.6 M instructions instead of 146.7 M (callgrind, 10^5 rows).
void split_plain(std::string_view text, cell_separator separator,
                 std::vector<std::string_view>& cells);

// The cells of any record: a cell that starts with a quote runs to its closing quote, separators
// and line breaks inside it are its own, "" in it is one quote, and what follows the closing quote
// up to the next separator is part of it. Cells point into `text` or into `unquoted`, which holds
// the quoted ones without their quotes. False when a quote is never closed (the cell then runs
// to the end).
bool split_quoted(std::string_view text, cell_separator separator, std::string& unquoted,
                  std::vector<std::string_view>& cells);

// The header's separator: the first of tab, ';' and ',' that stands outside quotes, or else runs
// of blanks.
cell_separator guess_separator(std::string_view header);

}  // namespace calcola

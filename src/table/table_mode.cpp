// The table mode: one translated expression evaluated for every row of a table, with each
// row's result, or its empty line and complaint, in the row's place.
#include "table/table_mode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "model/characters.h"
#include "numbers/number_format.h"
#include "numbers/number_text.h"
#include "table/cell_reading.h"
#include "table/code_page.h"
#include "table/compressed_input.h"
#include "table/output_block.h"
#include "table/table_header.h"
#include "table/table_messages.h"
#include "table/table_pieces.h"
#include "table/table_records.h"
#include "table/utf16_input.h"
#include "wording/exit_status.h"
#include "wording/script_messages.h"

namespace calcola {

namespace {

// What a spreadsheet may put before a table that it saves as UTF-8, or as UTF-16 (Excel's
// "Unicode text").
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16_le_mark = "\xFF\xFE";
constexpr std::string_view utf16_be_mark = "\xFE\xFF";

// Where the table comes from: its name in messages, and whether it is a regular file read as it
// is, which several cores may read in pieces.
struct table_source {
  std::string_view name;
  bool regular_file = false;
};

// A table's rows, computed with what its header gives the expression.
class table {
 public:
  table(const table_job& job, output_block& answers, complaints& said)
      : expr(job.expr), options(job.options), out(answers), report(said), header(job, said) {}

  void name_separator(char separator) { header.name_separator(separator); }
  [[nodiscard]] std::string_view boundaries() const { return header.boundaries(); }

  int bind_header(std::string_view text) {
    const int status = header.bind(text);
    reading = cell_reading(options.dialect, header.separator());
    return status;
  }

  // Writes the header with the appended column's name after it.
  void append_to_header(const table_record& record);

  // Writes the record's line: its result, or none for a record that gives none (then false,
  // after the reason) or that is no row.
  bool compute(const table_record& record);

  [[nodiscard]] bool output_lost() const { return out.lost(); }

  // What the rows read so far leave for the next ones: the decimal mark a row settled, and
  // whether the first row gave every row an R row name.
  struct carried {
    cell_reading reading;
    std::size_t row_name = 0;
    std::size_t row_name_line = 0;
    bool first_row = true;
    bool operator==(const carried&) const = default;
  };
  [[nodiscard]] carried state() const { return {reading, row_name, row_name_line, first_row}; }
  void take(const carried& rows_before) {
    reading = rows_before.reading;
    row_name = rows_before.row_name;
    row_name_line = rows_before.row_name_line;
    first_row = rows_before.first_row;
  }

 private:
  // A line that is no row: an empty line, or the line as it came.
  void pass_over(const table_record& record);
  bool read_cells(const table_record& record);
  void refuse_cell(const column_use& use, std::string_view cell, std::optional<double> number,
                   std::size_t line);
  void write(const table_record& record, const double* result);

  expression& expr;
  const table_options& options;
  output_block& out;
  complaints& report;
  table_header header;
  cell_reading reading;
  // One for R's tables, whose rows start with a name the header has no column for.
  std::size_t row_name = 0;
  std::size_t row_name_line = 0;  // the first row, which made every row's first cell its name
  bool first_row = true;
  std::vector<std::string_view> cells;  // the row's, into the record or into `unquoted`
  std::string unquoted;
};

void table::append_to_header(const table_record& record) {
  const std::string_view name = *options.append;
  const cell_separator separator = header.separator();
  out.put(record.text);
  out.put(separator.written());
  // Quoted where it would otherwise read as more than one cell.
  const std::string_view special = separator.blank_runs ? " \t\"\r\n" : "\"\r\n";
  if (name.find_first_of(special) == std::string_view::npos &&
      (separator.blank_runs || name.find(separator.character) == std::string_view::npos)) {
    out.put(name);
  } else {
    out.put(quote);
    for (const char byte : name) {
      if (byte == quote) out.put(quote);
      out.put(byte);
    }
    out.put(quote);
  }
  out.put(record.line_end);
}

void table::pass_over(const table_record& record) {
  if (options.append) {
    out.put(record.text);
    out.put(record.line_end);
  } else {
    out.put('\n');
  }
}

// Splits the record and checks its cells' count; false, after the reason, when it is wrong.
bool table::read_cells(const table_record& record) {
  if (record.unclosed_quote_line != 0) {
    report.say(status_failed, wording::unclosed_quote, {}, record.unclosed_quote_line);
    return false;
  }
  if (record.quoted) {
    (void)split_quoted(record.text, header.separator(), unquoted, cells);
  } else {
    split_plain(record.text, header.separator(), cells);
  }
  reading.settle_by(cells, record.line);
  const std::size_t columns = header.names().size();
  // R writes a name before each row, and no column name for it.
  if (first_row && cells.size() == columns + 1) {
    row_name = 1;
    row_name_line = record.line;
  }
  first_row = false;
  if (cells.size() != columns + row_name) {
    std::ostream& err = report.start(record.line) << wording::cell_count << cells.size()
                                                  << wording::instead_of << columns + row_name;
    // A row as long as the header, once the first row's length made every first cell a name.
    if (row_name != 0 && cells.size() == columns) {
      err << wording::row_name_first << row_name_line << wording::row_name_why;
    }
    err << '\n';
    return false;
  }
  return true;
}

// Why the cell gives no number, the variable as the expression writes it with the cell as it
// came, and the column: by number, and by its header's name where the variable's is not that.
void table::refuse_cell(const column_use& use, std::string_view cell, std::optional<double> number,
                        std::size_t line) {
  const std::string_view bare = trimmed(cell);
  std::ostream& err = report.start(line);
  const bool missing = !bare.empty() && reading.is_missing(bare, number);
  if (bare.empty()) {
    err << wording::empty_cell << ": " << use.name;
  } else {
    err << (missing ? wording::missing_value : wording::not_a_number) << ": " << use.name << '=';
    // A cell that is not UTF-8 is Windows-1252, as a header is read: never raw bytes.
    wording::write_visible(err, is_utf8(cell) ? std::string(cell) : windows_1252_in_utf8(cell));
  }
  err << wording::column_is << use.column + 1;
  const std::string_view name = header.names()[use.column];
  if (!name.empty() && !same_ignoring_case(name, use.name)) {
    err << wording::column_list_separator;
    wording::write_visible(err, name);
  }
  if (!missing) reading.explain(err, bare);
  err << ")\n";
}

bool table::compute(const table_record& record) {
  // A line with nothing on it is no row, as csv readers skip it; nor is a comment line.
  if (record.text.empty() || record.comment) {
    pass_over(record);
    return true;
  }
  if (!read_cells(record)) {
    write(record, nullptr);
    return false;
  }
  for (const column_use& use : header.uses()) {
    const std::string_view cell = trimmed(cells[use.column + row_name]);
    const std::optional<double> number = cell.empty() ? std::nullopt : reading.number(cell);
    if (!number || (reading.declares_missing() && reading.is_missing(cell, number))) {
      refuse_cell(use, cells[use.column + row_name], number, record.line);
      write(record, nullptr);
      return false;
    }
    use.target->set_value(*number);
  }
  const double result = expr.evaluate();
  if (expr.code() != expression::ok) {
    report.say(status_failed, wording::script_message_for(expr.code()), {}, record.line);
    write(record, nullptr);
    return false;
  }
  write(record, &result);
  return true;
}

// The row's line: its result alone, or after the record as it came.
void table::write(const table_record& record, const double* result) {
  if (!options.append) {
    char* end = out.room(longest_number + 1);
    if (result != nullptr) end = format_number(end, *result, options.digits);
    *end++ = '\n';
    out.advance(end);
    return;
  }
  std::array<char, longest_number> number{};
  char* end = number.data();
  if (result != nullptr) end = format_number(number.data(), *result, options.digits);
  const cell_separator separator = header.separator();
  const bool commas = reading.written_decimal() == ',';
  if (commas) std::replace(number.data(), end, '.', ',');
  const std::string_view written(number.data(), static_cast<std::size_t>(end - number.data()));
  out.put(record.text);
  out.put(separator.written());
  // A decimal comma in a ',' table is quoted, as spreadsheets write it: one cell, not two.
  if (commas && separator.character == ',' && !separator.blank_runs &&
      written.find(',') != std::string_view::npos) {
    out.put(quote);
    out.put(written);
    out.put(quote);
  } else {
    out.put(written);
  }
  out.put(record.line_end);
}

// Takes a byte order mark away, saying so in `marked`: UTF-8's, or UTF-16's, whose text is then
// read through `decoded` as UTF-8.
void read_byte_order_mark(record_reader& records, std::unique_ptr<utf16_input>& decoded,
                          bool& marked) {
  const std::string_view start = records.peek(byte_order_mark.size());
  for (const std::string_view mark : {utf16_le_mark, utf16_be_mark}) {
    if (!start.starts_with(mark)) continue;
    records.skip(mark.size());
    decoded =
        std::make_unique<utf16_input>(records.input(), records.unread(), mark == utf16_be_mark);
    records.read_through(decoded.get());
    marked = true;
    return;
  }
  marked = start.starts_with(byte_order_mark);
  if (marked) records.skip(byte_order_mark.size());
}

// The lines before the header that are not the table's, --skip's and the comment lines: written
// back as they came with --append, the input's byte order mark before them, once the header is
// taken: a table refused before its rows writes nothing. Beyond a block they go out at once, so
// that memory stays bounded whatever the input.
class preamble {
 public:
  preamble(output_block& results, bool append, bool marked)
      : out(results), echoed(append), mark_pending(append && marked) {}

  void echo(const table_record& record) {
    if (!echoed) return;
    hold_mark();
    held.append(record.text);
    held.append(record.line_end);
    if (held.size() > block_size) release();
  }
  // The header was taken.
  void release() {
    hold_mark();
    out.put(held);
    held.clear();
  }

 private:
  void hold_mark() {
    if (mark_pending) held.append(byte_order_mark);
    mark_pending = false;
  }

  output_block& out;
  bool echoed;
  bool mark_pending;
  std::string held;
};

// Reads a gzip'd table through zlib, in `inflated`, and refuses the other compressed ones; false
// after a refusal.
bool open_compression(record_reader& records, std::streambuf* raw,
                      std::unique_ptr<decompressed_input>& inflated, complaints& report) {
  std::string_view start = records.peek(1);
  std::optional<compression> format = compression_of(start, false);
  while (!format) {
    const std::string_view more = records.peek(start.size() + 1);
    format = compression_of(more, more.size() == start.size());
    start = more;
  }
  if (*format == compression::none) return true;
  if (*format == compression::gzip) inflated = read_gzip(raw, records.unread());
  if (inflated) {
    records.read_through(inflated.get());
    return true;
  }
  const compression_name name = name_of(*format);
  report.start() << wording::compressed_table << name.format
                 << (*format == compression::gzip ? wording::built_without_zlib
                                                  : wording::compressed_not_read)
                 << name.command << '\n';
  return false;
}

// A record too long to take: the line where it started, and the end of the file's reading.
int refuse_overlong(const record_reader& records, complaints& report) {
  return report.say(status_failed, wording::record_too_long, {}, records.overlong_record_line());
}

// Reads the lines before the header and the header; false when the input ends first, after the
// reason.
// With --no-header the first record is the first row, and an input without one is a table
// without rows.
// Excel's first line "sep=;": the separator, named, and no header. Written back with --append.
std::optional<char> read_separator_line(record_reader& records, preamble& before,
                                        table_record& record) {
  constexpr std::string_view named = "sep=";
  const std::string_view start = records.unread();
  const std::size_t past = named.size() + 1;
  if (!start.starts_with(named) || start.size() < past || !usable_separator(start[past - 1]) ||
      (start.size() > past && start[past] != '\n' && start[past] != '\r')) {
    return std::nullopt;
  }
  const char separator = start[past - 1];
  (void)records.next_line(record);
  before.echo(record);
  return separator;
}

bool read_header(record_reader& records, const table_dialect& dialect, preamble& before,
                 table_record& record, complaints& report) {
  for (std::size_t skipped = 0; skipped < dialect.skip; ++skipped) {
    if (!records.next_line(record)) break;
    before.echo(record);
  }
  records.set_comment(dialect.comment);
  if (dialect.header) return true;
  bool read = records.next(record);
  for (; read && record.comment; read = records.next(record)) before.echo(record);
  if (records.overlong_record_line() != 0) {
    refuse_overlong(records, report);
  } else if (!read) {
    if (!dialect.no_header) report.say(status_failed, wording::no_header);
  } else if (record.unclosed_quote_line != 0) {
    report.say(status_failed, wording::unclosed_quote, {}, record.unclosed_quote_line);
  } else {
    return true;
  }
  return false;
}

// Every row, as it comes. A function of its own, so that the compiler puts the rows' work in the
// loop: in the function that reads the header too, the table of C0*exp(n*t) took 1.4% more
// instructions (callgrind, 10^5 rows of 6-digit cells).
// `record` is the first row already read when `first` says so (a table without a header).
int compute_rows(record_reader& records, table& rows, table_record& record, bool first) {
  int status = status_answered;
  // A lost write ends the reading: a record cut short by it would complain of its cells.
  for (bool more = first || records.next(record); more && !rows.output_lost();
       more = records.next(record)) {
    if (!rows.compute(record)) status = status_failed;
  }
  return status;
}

// What the header settled, for each core to set up its own table as the header's reader did.
struct header_setup {
  const table_job& job;
  std::string_view source;
  std::string text;
  std::optional<char> named;     // by a first line "sep=C"
  const record_reader& records;  // its line ends, boundaries and comment mark
};

// What a piece's rows gave, computed as if a record started where the piece starts, on its first
// line, with the rows before it leaving `assumed`.
struct piece_outcome {
  std::vector<written_part> written;
  int status = status_answered;
  // Where its records stopped: at its end, or before a record that its end cut.
  std::size_t stop = 0;
  std::size_t stop_line = 0;
  table::carried left;
};

struct piece_in_flight {
  table_piece piece;
  table::carried assumed;
  std::future<piece_outcome> outcome;
};

// Each core translates the expression for itself, gives it the same values, and binds the same
// header: an expression holds its variables' numbers, so that two cores cannot share one.
piece_outcome compute_piece(const header_setup& setup, const table_piece& piece,
                            const table::carried& assumed) {
  piece_outcome outcome;
  recorded_output written;
  const std::string text(setup.job.text);
  expression own_expression(text.c_str());
  given_values given;
  std::vector<std::string_view> assignments;
  for (const std::string_view assignment : setup.job.given.arguments) {
    if (!assignment.empty()) assignments.push_back(assignment);
  }
  (void)give_values(own_expression, text, assignments, given, written.messages());
  const table_job own{own_expression,    std::move(given),   setup.job.options,
                      written.results(), written.messages(), setup.job.text};
  {
    output_block block(own.out, &own.err);
    complaints report(own.err, setup.source, block);
    table rows(own, block, report);
    if (setup.named) rows.name_separator(*setup.named);
    (void)rows.bind_header(setup.text);
    // The header was bound and its messages given once, by the first reading.
    (void)written.take();
    rows.take(assumed);
    memory_input input(*piece.bytes);
    record_reader records(&input, block);
    records.read_like(setup.records, piece.first_line);
    records.set_boundaries(rows.boundaries());
    table_record record;
    for (;;) {
      const std::size_t at = records.position();
      const std::size_t line = records.line_number();
      if (!records.next(record) || (records.cut_short() && !piece.last)) {
        outcome.stop = piece.start + at;
        outcome.stop_line = line;
        break;
      }
      if (!rows.compute(record)) outcome.status = status_failed;
    }
    outcome.left = rows.state();
  }
  outcome.written = written.take();
  return outcome;
}

// A piece's results and messages, in the order its rows wrote them, straight to their streams:
// its results are whole blocks already.
void replay(const std::vector<written_part>& written, output_block& results, const table_job& job) {
  results.flush();
  for (const written_part& part : written) {
    // Once the results are lost, one core reads no further row either.
    if (job.out.bad()) return;
    std::ostream& stream = part.message ? job.err : job.out;
    stream.write(part.text.data(), static_cast<std::streamsize>(part.text.size()));
  }
}

// The rows of a regular file after its header, on several cores: the rest of the file is cut into
// pieces just after line ends, and each piece is computed on a core of its own as if a record
// started there with the rows before it leaving what the last piece taken left. The pieces are
// then taken in order, each only where the one before (or the reading on this core) stopped
// exactly at its start, on its first line, and left what it assumed; any other stretch (a quoted
// cell across a cut, a mark settled late) is read here, on one core, by the same reader, from
// where the records truly stopped to the first record that starts at or after the piece's end.
// At most two pieces for each core are held, beside the longest record a stretch read here
// needs.
class pieces_reading {
 public:
  pieces_reading(const header_setup& header, std::size_t jobs, record_reader& records,
                 table& computed, output_block& answers, complaints& said)
      : setup(header),
        cores(jobs),
        cutter(records.unread(), records.input(), records.line_end_byte(),
               header.job.options.piece_size, records.line_number()),
        line(records.line_number()),
        rows(computed),
        results(answers),
        report(said),
        pool(jobs) {}

  int run();

 private:
  bool launch();
  const table_piece* piece_at(std::size_t offset);
  // Reads here from `at` to the first record that starts at or after `past`; false when a record
  // too long ended the reading.
  bool read_here(std::size_t past, int& status);
  // Takes what another core computed of the piece where the records stopped, if what it assumed
  // holds: false when it does not, or when no other core computed it.
  bool take_computed(piece_in_flight& current, int& status);

  static constexpr std::size_t no_end = static_cast<std::size_t>(-1);

  const header_setup& setup;
  std::size_t cores;
  piece_cutter cutter;
  bool more = true;
  bool speculating = false;  // pieces cut from now on are computed on other cores
  std::size_t at = 0;        // where the records stopped, past the rows' start
  std::size_t line;          // and the line of the next one
  table& rows;
  output_block& results;
  complaints& report;
  table_piece previous;  // the last piece taken, for a record that runs over its end
  std::deque<piece_in_flight> pending;
  // Last, so that its threads end before what they write into goes.
  worker_pool pool;
};

bool pieces_reading::launch() {
  table_piece piece;
  if (!more || !cutter.next(piece)) {
    more = false;
    return false;
  }
  if (!speculating) {
    pending.push_back({piece, rows.state(), {}});
    return true;
  }
  auto promise = std::make_shared<std::promise<piece_outcome>>();
  pending.push_back({piece, rows.state(), promise->get_future()});
  pool.run([this, piece, assumed = pending.back().assumed, promise] {
    try {
      promise->set_value(compute_piece(setup, piece, assumed));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return true;
}

const table_piece* pieces_reading::piece_at(std::size_t offset) {
  if (previous.bytes && offset >= previous.start && offset < previous.end()) return &previous;
  for (;;) {
    for (const piece_in_flight& flight : pending) {
      if (offset >= flight.piece.start && offset < flight.piece.end()) return &flight.piece;
    }
    if (!launch()) return nullptr;
  }
}

// A regular file's read never waits: the streams are flushed as one core flushes them, at the
// end, even where the pieces in memory run out before the next is asked for.
class never_waits final : public before_reading {
 public:
  explicit never_waits(output_block& answers) : results(answers) {}
  void before_read(bool /*may_wait*/) override { results.before_read(false); }

 private:
  output_block& results;
};

bool pieces_reading::read_here(std::size_t past, int& status) {
  piece_chain chain([this](std::size_t offset) { return piece_at(offset); }, at);
  never_waits pending_results(results);
  record_reader records(&chain, pending_results);
  records.read_like(setup.records, line);
  records.set_boundaries(rows.boundaries());
  table_record record;
  while (at + records.position() < past && !rows.output_lost() && records.next(record)) {
    if (!rows.compute(record)) status = status_failed;
  }
  if (records.overlong_record_line() != 0) {
    status = refuse_overlong(records, report);
    return false;
  }
  at += records.position();
  line = records.line_number();
  return true;
}

bool pieces_reading::take_computed(piece_in_flight& current, int& status) {
  if (!current.outcome.valid()) return false;
  piece_outcome done = current.outcome.get();
  if (at != current.piece.start || line != current.piece.first_line ||
      !(rows.state() == current.assumed)) {
    return false;
  }
  replay(done.written, results, setup.job);
  status = std::max(status, done.status);
  at = done.stop;
  line = done.stop_line;
  rows.take(done.left);
  return true;
}

int pieces_reading::run() {
  int status = status_answered;
  // The first piece is read here: its rows settle what the rows after them carry (the decimal
  // mark, R's row names), so that the pieces after it assume what holds. Computed on a core of
  // its own as well, with what the header left, the pieces after it were computed twice.
  if (const table_piece* first = piece_at(0);
      first != nullptr && !read_here(first->end(), status)) {
    return status;
  }
  speculating = true;
  while (!rows.output_lost() && (!pending.empty() || launch())) {
    while (pending.size() < 2 * cores && launch()) {
    }
    piece_in_flight& current = pending.front();
    if (at < current.piece.end() && !take_computed(current, status) &&
        !read_here(current.piece.end(), status)) {
      return status;
    }
    previous = std::move(current.piece);
    pending.pop_front();
  }
  // A last record that its piece's end cut, where the input's end was not known yet.
  if (!rows.output_lost() && !read_here(no_end, status)) return status;
  results.before_read(true);
  return status;
}

// Whether the rows may be cut into pieces for several cores: a regular file read as it is, and
// more than one core asked. Other inputs keep their promise, each result out before more input
// is waited for.
std::size_t cores_for(const table_job& job, bool regular_file, bool decoded) {
  if (!regular_file || decoded || job.text.empty()) return 1;
  return job.options.jobs == 0 ? usable_cores() : job.options.jobs;
}

int read_table(record_reader& records, const table_job& job, output_block& results,
               complaints& report, const table_source& input) {
  const table_dialect& dialect = job.options.dialect;
  bool marked = false;
  std::unique_ptr<utf16_input> decoded;
  read_byte_order_mark(records, decoded, marked);
  records.find_line_ends();
  table rows(job, results, report);
  table_record record;
  // A separator not given is not known before the header is read: a quote may follow any.
  records.set_boundaries(dialect.separator ? std::string_view(&*dialect.separator, 1)
                                           : any_boundary);
  preamble before(results, job.options.append.has_value(), marked);
  const std::optional<char> named = read_separator_line(records, before, record);
  if (named && !dialect.separator) {
    rows.name_separator(*named);
    records.set_boundaries(rows.boundaries());
  }
  if (!read_header(records, dialect, before, record, report)) {
    const bool no_rows =
        dialect.no_header && records.overlong_record_line() == 0 && record.unclosed_quote_line == 0;
    if (no_rows) before.release();
    return no_rows ? status_answered : status_failed;
  }
  std::string_view header_text = dialect.header ? *dialect.header : record.text;
  // A header in Windows-1252, as a spreadsheet on Windows saves it, named and shown in UTF-8; the
  // rows keep their bytes.
  std::string in_utf8;
  if (!dialect.no_header && !is_utf8(header_text)) {
    in_utf8 = windows_1252_in_utf8(header_text);
    header_text = in_utf8;
  }
  const int header = rows.bind_header(header_text);
  if (header != status_answered) {
    // A title or a note before the header, as scientific data often starts.
    if (header == status_failed && !dialect.comment && header_text.starts_with('#')) {
      report.say(status_failed, wording::comment_hint);
    }
    return header;
  }
  // The input as it came, its mark included, for the programs that wrote it to read back.
  before.release();
  if (!dialect.header && !dialect.no_header && job.options.append) rows.append_to_header(record);
  records.set_boundaries(rows.boundaries());
  if (const std::size_t cores = cores_for(job, input.regular_file, decoded != nullptr); cores > 1) {
    int status = status_answered;
    if (dialect.no_header && !rows.output_lost() && !rows.compute(record)) status = status_failed;
    const header_setup setup{job, input.name, std::string(header_text),
                             dialect.separator ? std::optional<char>{} : named, records};
    pieces_reading pieces(setup, cores, records, rows, results, report);
    return std::max(status, pieces.run());
  }
  const int status = compute_rows(records, rows, record, dialect.no_header);
  if (records.overlong_record_line() != 0) return refuse_overlong(records, report);
  return status;
}

}  // namespace

int read_table_stream(const table_job& job, std::string_view source, std::istream& in,
                      bool regular_file) {
  output_block results(job.out, &job.err);
  complaints report(job.err, source, results);
  record_reader records(in.rdbuf(), results);
  std::unique_ptr<decompressed_input> inflated;
  if (!open_compression(records, in.rdbuf(), inflated, report)) return status_failed;
  const int status =
      read_table(records, job, results, report, {source, regular_file && inflated == nullptr});
  // The table read so far has had its results; its compressed bytes end with the reason, when
  // the reading went as far (a table refused at its header has no more to say).
  if (inflated && inflated->fault() && records.input_ended()) {
    return report.say(status_failed, *inflated->fault());
  }
  return status;
}

}  // namespace calcola

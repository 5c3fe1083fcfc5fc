#include "table/table_mode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "model/text.h"
#include "numbers/number_format.h"
#include "numbers/number_text.h"
#include "table/output_block.h"
#include "table/table_header.h"
#include "table/table_messages.h"
#include "table/table_records.h"
#include "text/exit_status.h"
#include "text/script_messages.h"

namespace calcola {

namespace {

// What a spreadsheet may put before a table that it saves as UTF-8; and before one in UTF-16,
// which is not read: every cell would have to be converted first.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16_le_mark = "\xFF\xFE";
constexpr std::string_view utf16_be_mark = "\xFE\xFF";
constexpr char quote = '"';

// A cell's number, read as a value line is, but a cell is every byte between its separators:
// one with a zero byte is no number. First as most cells come, a number the conversion takes
// whole, which can hold no zero byte: a search for one in every row, and a test for blanks
// before the reading, cost the table of C0*exp(n*t) 6% more instructions (cachegrind, 10^5
// rows of 6-digit cells), which the rows per second against the one-formula program pay.
std::optional<double> cell_number(std::string_view cell) {
  std::size_t length = 0;
  const double number = leading_number(cell, length);
  if (length == cell.size() && cell.back() != ')') return number;
  if (cell.find('\0') != std::string_view::npos) return std::nullopt;
  return value_line_number(cell);
}

// The cell without white space around it. Most cells have none, and every white space byte is
// below '!': the test here spares most cells a call that took the table of C0*exp(n*t) 2.6% more
// instructions (cachegrind, 10^5 rows of 6-digit cells).
std::string_view trimmed(std::string_view cell) {
  constexpr char above_white_space = '!';
  if (!cell.empty() && cell.front() >= above_white_space && cell.back() >= above_white_space) {
    return cell;
  }
  return without_white_space_around(cell);
}

// How R, pandas and spreadsheets write a value that is missing.
bool is_missing_marker(std::string_view cell) {
  constexpr std::array<std::string_view, 6> markers = {"NA", "N/A", "#N/A", "NULL", "null", "None"};
  return std::find(markers.begin(), markers.end(), cell) != markers.end();
}

// A table's rows, computed with what its header gives the expression.
class table {
 public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): answers, complaints
  table(expression& line, const table_options& chosen, output_block& answers, complaints& said)
      : expr(line), options(chosen), out(answers), report(said), header(line, chosen, said) {}

  int take_header(std::string_view text, const given_values& given) {
    return header.take(text, given);
  }
  [[nodiscard]] std::string_view boundaries() const { return header.boundaries(); }

  // Writes the header with the appended column's name after it.
  void append_to_header(const table_record& record);

  // Writes the record's line: its result, or none for a record that gives none (then false,
  // after the reason) or that is no row.
  bool compute(const table_record& record);

 private:
  bool read_cells(const table_record& record);
  void refuse_cell(const column_use& use, std::string_view cell, std::size_t line);
  void write(const table_record& record, const double* result);

  expression& expr;
  const table_options& options;
  output_block& out;
  complaints& report;
  table_header header;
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
  out.put(separator.blank_runs ? ' ' : separator.character);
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

// Splits the record and checks its cells' count; false, after the reason, when it is wrong.
bool table::read_cells(const table_record& record) {
  if (record.unclosed_quote_line != 0) {
    report.say(status_failed, text::unclosed_quote, {}, record.unclosed_quote_line);
    return false;
  }
  if (record.quoted) {
    (void)split_quoted(record.text, header.separator(), unquoted, cells);
  } else {
    split_plain(record.text, header.separator(), cells);
  }
  const std::size_t columns = header.names().size();
  // R writes a name before each row, and no column name for it.
  if (first_row && cells.size() == columns + 1) {
    row_name = 1;
    row_name_line = record.line;
  }
  first_row = false;
  if (cells.size() != columns + row_name) {
    std::ostream& err = report.start(record.line) << text::cell_count << cells.size()
                                                  << text::instead_of << columns + row_name;
    // A row as long as the header, once the first row's length made every first cell a name.
    if (row_name != 0 && cells.size() == columns) {
      err << text::row_name_first << row_name_line << text::row_name_why;
    }
    err << '\n';
    return false;
  }
  return true;
}

// Why the cell gives no number, the variable as the expression writes it with the cell as it
// came, and the column: by number, and by its header's name where the variable's is not that.
void table::refuse_cell(const column_use& use, std::string_view cell, std::size_t line) {
  const std::string_view bare = trimmed(cell);
  std::ostream& err = report.start(line);
  if (bare.empty()) {
    err << text::empty_cell << ": " << use.name;
  } else {
    err << (is_missing_marker(bare) ? text::missing_value : text::not_a_number) << ": " << use.name
        << '=';
    text::write_visible(err, cell);
  }
  err << text::column_is << use.column + 1;
  const std::string_view name = header.names()[use.column];
  if (!name.empty() && !same_ignoring_case(name, use.name)) {
    err << text::column_list_separator;
    text::write_visible(err, name);
  }
  err << ")\n";
}

bool table::compute(const table_record& record) {
  // A line with nothing on it is no row, as csv readers skip it.
  if (record.text.empty()) {
    out.put(options.append ? record.line_end : "\n");
    return true;
  }
  if (!read_cells(record)) {
    write(record, nullptr);
    return false;
  }
  for (const column_use& use : header.uses()) {
    const std::string_view cell = trimmed(cells[use.column + row_name]);
    const std::optional<double> number = cell.empty() ? std::nullopt : cell_number(cell);
    if (!number) {
      refuse_cell(use, cells[use.column + row_name], record.line);
      write(record, nullptr);
      return false;
    }
    use.target->set_value(*number);
  }
  const double result = expr.evaluate();
  if (expr.code() != expression::ok) {
    report.say(status_failed, text::script_message_for(expr.code()), {}, record.line);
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
  // The spreadsheets that write ';' between cells write decimal commas, and read them back.
  const cell_separator separator = header.separator();
  if (!separator.blank_runs && separator.character == ';') {
    std::replace(number.data(), end, '.', ',');
  }
  out.put(record.text);
  out.put(separator.blank_runs ? ' ' : separator.character);
  out.put(std::string_view(number.data(), static_cast<std::size_t>(end - number.data())));
  out.put(record.line_end);
}

// Refuses a UTF-16 input and takes a UTF-8 byte order mark away, saying so in `marked`; false
// after a refusal.
bool take_encoding(record_reader& records, complaints& report, bool& marked) {
  const std::string_view start = records.peek(byte_order_mark.size());
  for (const auto& [mark, name] :
       {std::pair{utf16_le_mark, text::utf16_le}, std::pair{utf16_be_mark, text::utf16_be}}) {
    if (start.starts_with(mark)) {
      report.start() << text::unread_encoding << name << text::save_as_utf8 << '\n';
      return false;
    }
  }
  marked = start.starts_with(byte_order_mark);
  if (marked) records.skip(byte_order_mark.size());
  return true;
}

}  // namespace

bool usable_separator(char separator) {
  return separator != quote && separator != '\n' && separator != '\r';
}

int run_table(expression& e, const given_values& given, const table_options& options,
              // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): answers, then complaints
              std::string_view source, std::istream& in, std::ostream& out, std::ostream& err) {
  output_block results(out);
  complaints report(err, source, results);
  if (options.separator && !usable_separator(*options.separator)) {
    return report.say(status_bad_usage, text::bad_separator,
                      std::string_view(&*options.separator, 1));
  }
  record_reader records(in.rdbuf(), results);
  bool marked = false;
  if (!take_encoding(records, report, marked)) return status_failed;
  table rows(e, options, results, report);
  table_record record;
  // A separator not given is not known before the header is read: a quote may follow any.
  records.set_boundaries(options.separator ? std::string_view(&*options.separator, 1)
                                           : std::string_view("\t;, "));
  const bool header_in_input = !options.header;
  if (header_in_input && !records.next(record)) return report.say(status_failed, text::no_header);
  if (header_in_input && record.unclosed_quote_line != 0) {
    return report.say(status_failed, text::unclosed_quote, {}, record.unclosed_quote_line);
  }
  const int header = rows.take_header(header_in_input ? record.text : *options.header, given);
  if (header != status_answered) return header;
  // The input as it came, its mark included, for the programs that wrote it to read back.
  if (options.append && marked) results.put(byte_order_mark);
  if (header_in_input && options.append) rows.append_to_header(record);
  records.set_boundaries(rows.boundaries());
  int status = status_answered;
  while (records.next(record)) {
    if (!rows.compute(record)) status = status_failed;
  }
  return status;
}

}  // namespace calcola

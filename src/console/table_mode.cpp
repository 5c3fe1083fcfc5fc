#include "console/table_mode.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <optional>

#include "console/exit_status.h"
#include "console/number_format.h"
#include "console/script_messages.h"
#include "console/table_messages.h"
#include "console/table_records.h"
#include "model/text.h"
#include "scanner/number_text.h"

namespace calcola {

namespace {

// What a spreadsheet may put before a table that it saves as UTF-8; and before one in UTF-16,
// which is not read: every cell would have to be converted first.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view utf16_le_mark = "\xFF\xFE";
constexpr std::string_view utf16_be_mark = "\xFE\xFF";
constexpr std::size_t no_column = static_cast<std::size_t>(-1);
constexpr std::size_t shared_column = no_column - 1;
constexpr char quote = '"';

// The start of every message about one table: "calcola: ", the file's name when there is one,
// and the row's line when it is about a row.
class complaints {
 public:
  complaints(std::ostream& errors, std::string_view file) : err(errors), source(file) {}

  std::ostream& start(std::size_t line = 0) {
    err << text::error_prefix;
    if (!source.empty()) {
      text::write_visible(err, source);
      err << ": ";
    }
    if (line != 0) err << text::row << line << ": ";
    return err;
  }

  // The message, then the input it is about, visibly; returns `status`.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
  int say(int status, std::string_view message, std::string_view subject = {},
          std::size_t line = 0) {
    start(line) << message;
    text::write_visible(err, subject);
    err << '\n';
    return status;
  }

  std::ostream& stream() { return err; }

 private:
  std::ostream& err;
  std::string_view source;
};

// Header names in any case, as the names of variables are: the language's own ASCII case.
bool same_ignoring_case(std::string_view one, std::string_view other) {
  return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                    [](char a, char b) { return to_lower(a) == to_lower(b); });
}

std::size_t index_of(const given_values& given, const variable* named) {
  const auto found = std::find(given.variables.begin(), given.variables.end(), named);
  if (named == nullptr || found == given.variables.end()) return no_column;
  return static_cast<std::size_t>(found - given.variables.begin());
}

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

// Which variable a column gives its number to.
struct column_use {
  std::size_t column;
  variable* target;
};

// A table's columns, what each gives the expression, and the rows computed with them.
class table {
 public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): answers, complaints
  table(expression& line, const table_options& chosen, std::ostream& answers, complaints& said)
      : e(line), options(chosen), out(answers), complain(said) {}

  // Takes the separator and the columns from the header and matches its names to the
  // variables; any status but status_answered means no row can be computed.
  int take_header(std::string_view header, const given_values& given);

  // The bytes a quoted cell may follow in a row.
  [[nodiscard]] std::string_view boundaries() const {
    return separator.blank_runs ? std::string_view(" \t")
                                : std::string_view(&separator.character, 1);
  }

  // Writes the header with the appended column's name after it.
  void append_to_header(const table_record& header);

  // Writes the record's line: its result, or none for a record that gives none (then false,
  // after the reason) or that is no row.
  bool compute(const table_record& record);

 private:
  int choose_columns(const given_values& given, std::vector<std::size_t>& column_of,
                     std::vector<bool>& chosen);
  int name_columns(const given_values& given, std::vector<std::size_t>& column_of,
                   const std::vector<bool>& chosen);
  [[nodiscard]] std::size_t find_column(std::string_view wanted) const;
  int refuse_value(std::string_view argument);
  int refuse_column(std::string_view message, std::string_view subject);
  bool read_cells(const table_record& record);
  void write(const table_record& record, const double* result);

  expression& e;
  const table_options& options;
  std::ostream& out;
  complaints& complain;
  cell_separator separator;
  std::vector<std::string> column_names;  // as the header writes them, without quotes
  std::vector<column_use> uses;
  // One for R's tables, whose rows start with a name the header has no column for.
  std::size_t row_name = 0;
  bool first_row = true;
  std::vector<std::string_view> cells;  // the row's, into the record or into `unquoted`
  std::string unquoted;
};

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the message, then the input it is about
int table::refuse_column(std::string_view message, std::string_view subject) {
  std::ostream& err = complain.start() << message;
  text::write_visible(err, subject);
  err << text::columns_are;
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    if (column != 0) err << text::column_list_separator;
    err << column + 1 << ' ';
    text::write_visible(err, column_names[column]);
  }
  err << '\n';
  return status_failed;
}

// A header name, compared as written but for case and blanks around it; or else a column's
// number from 1. no_column for neither, shared_column for a name that two columns share.
std::size_t table::find_column(std::string_view wanted) const {
  wanted = without_white_space_around(wanted);
  std::size_t found = no_column;
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    if (!same_ignoring_case(column_names[column], wanted)) continue;
    if (found != no_column) return shared_column;
    found = column;
  }
  if (found != no_column) return found;
  std::size_t number = 0;
  const auto [past, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error != std::errc{} || past != wanted.data() + wanted.size()) return no_column;
  return number >= 1 && number <= column_names.size() ? number - 1 : no_column;
}

int table::refuse_value(std::string_view argument) {
  std::ostream& err = complain.start() << text::value_for_column;
  text::write_visible(err, argument);
  err << text::see_help << '\n';
  return status_bad_usage;
}

// Every -c, the last for a name counting, as the last NAME=VALUE does.
int table::choose_columns(const given_values& given, std::vector<std::size_t>& column_of,
                          std::vector<bool>& chosen) {
  for (const column_choice& choice : options.columns) {
    const std::size_t index = index_of(given, e.find_variable(choice.name));
    if (index == no_column) {
      return complain.say(status_failed, text::not_in_expression, choice.name);
    }
    if (!given.arguments[index].empty()) return refuse_value(given.arguments[index]);
    const std::size_t column = find_column(choice.column);
    if (column == shared_column) return refuse_column(text::ambiguous_column, choice.column);
    if (column == no_column) return refuse_column(text::unknown_column, choice.column);
    column_of[index] = column;
    chosen[index] = true;
  }
  return status_answered;
}

// The header's own names, for the variables no -c placed.
int table::name_columns(const given_values& given, std::vector<std::size_t>& column_of,
                        const std::vector<bool>& chosen) {
  for (std::size_t column = 0; column < column_names.size(); ++column) {
    const std::size_t index = index_of(given, e.find_variable(column_names[column]));
    if (index == no_column || chosen[index]) continue;
    if (!given.arguments[index].empty()) return refuse_value(given.arguments[index]);
    if (column_of[index] != no_column) {
      return complain.say(status_failed, text::repeated_column, column_names[column]);
    }
    column_of[index] = column;
  }
  return status_answered;
}

int table::take_header(std::string_view header, const given_values& given) {
  separator =
      options.separator ? cell_separator{*options.separator, false} : guess_separator(header);
  std::vector<std::string_view> names;
  // A header given with a quote left open: the input's own was told with its line already.
  if (!split_quoted(header, separator, unquoted, names)) {
    return complain.say(status_failed, text::unclosed_quote);
  }
  for (const std::string_view name : names) {
    column_names.emplace_back(without_white_space_around(name));
  }
  if (column_names.size() == 1 && column_names.front().empty()) {
    return complain.say(status_failed, text::no_header);
  }
  std::vector<std::size_t> column_of(given.variables.size(), no_column);
  std::vector<bool> chosen(given.variables.size(), false);
  if (const int status = choose_columns(given, column_of, chosen); status != status_answered) {
    return status;
  }
  if (const int status = name_columns(given, column_of, chosen); status != status_answered) {
    return status;
  }
  for (std::size_t index = 0; index < column_of.size(); ++index) {
    if (column_of[index] == no_column && given.arguments[index].empty()) {
      return refuse_column(text::without_value, given.names[index]);
    }
    if (column_of[index] != no_column) uses.push_back({column_of[index], given.variables[index]});
  }
  // The cells in the order the row holds them.
  std::sort(uses.begin(), uses.end(), [](auto& a, auto& b) { return a.column < b.column; });
  return status_answered;
}

void table::append_to_header(const table_record& header) {
  const std::string_view name = *options.append;
  out << header.text << (separator.blank_runs ? ' ' : separator.character);
  // Quoted where it would otherwise read as more than one cell.
  const std::string_view special = separator.blank_runs ? " \t\"\r\n" : "\"\r\n";
  if (name.find_first_of(special) == std::string_view::npos &&
      (separator.blank_runs || name.find(separator.character) == std::string_view::npos)) {
    out << name;
  } else {
    out << quote;
    for (const char byte : name) {
      if (byte == quote) out << quote;
      out << byte;
    }
    out << quote;
  }
  out << header.line_end;
}

// Splits the record and checks its cells' count; false, after the reason, when it is wrong.
bool table::read_cells(const table_record& record) {
  if (record.unclosed_quote_line != 0) {
    complain.say(status_failed, text::unclosed_quote, {}, record.unclosed_quote_line);
    return false;
  }
  if (record.quoted) {
    (void)split_quoted(record.text, separator, unquoted, cells);
  } else {
    split_plain(record.text, separator, cells);
  }
  // R writes a name before each row, and no column name for it.
  if (first_row && cells.size() == column_names.size() + 1) row_name = 1;
  first_row = false;
  if (cells.size() != column_names.size() + row_name) {
    complain.start(record.line) << text::cell_count << cells.size() << text::instead_of
                                << column_names.size() + row_name << '\n';
    return false;
  }
  return true;
}

bool table::compute(const table_record& record) {
  // A line with nothing on it is no row, as csv readers skip it.
  if (record.text.empty()) {
    out << (options.append ? record.line_end : "\n");
    return true;
  }
  if (!read_cells(record)) {
    write(record, nullptr);
    return false;
  }
  for (const column_use& use : uses) {
    const std::string_view cell = trimmed(cells[use.column + row_name]);
    if (cell.empty()) {
      complain.say(status_failed, text::empty_cell, column_names[use.column], record.line);
      write(record, nullptr);
      return false;
    }
    const std::optional<double> number = cell_number(cell);
    if (!number) {
      std::ostream& err = complain.start(record.line) << text::not_a_number << ": ";
      text::write_visible(err, column_names[use.column]);
      err << '=';
      text::write_visible(err, cells[use.column + row_name]);
      err << '\n';
      write(record, nullptr);
      return false;
    }
    use.target->set_value(*number);
  }
  const double result = e.evaluate();
  if (e.code() != expression::ok) {
    complain.say(status_failed, text::script_message_for(e.code()), {}, record.line);
    write(record, nullptr);
    return false;
  }
  write(record, &result);
  return true;
}

// The row's line: its result alone, or after the record as it came.
void table::write(const table_record& record, const double* result) {
  std::array<char, longest_number + 1> number{};
  char* end = number.data();
  if (result != nullptr) end = format_number(number.data(), *result, options.digits);
  if (!options.append) {
    *end = '\n';
    out.write(number.data(), end + 1 - number.data());
    return;
  }
  // The spreadsheets that write ';' between cells write decimal commas, and read them back.
  if (!separator.blank_runs && separator.character == ';') {
    std::replace(number.data(), end, '.', ',');
  }
  out.write(record.text.data(), static_cast<std::streamsize>(record.text.size()));
  out.put(separator.blank_runs ? ' ' : separator.character);
  out.write(number.data(), end - number.data());
  out.write(record.line_end.data(), static_cast<std::streamsize>(record.line_end.size()));
}

// A separator that would cut quotes or lines.
bool unusable(const table_options& options) {
  return options.separator &&
         (*options.separator == quote || *options.separator == '\n' || *options.separator == '\r');
}

// Refuses a UTF-16 input and takes a UTF-8 byte order mark away, saying so in `marked`; false
// after a refusal.
bool take_encoding(record_reader& records, complaints& complain, bool& marked) {
  const std::string_view start = records.peek(byte_order_mark.size());
  for (const auto& [mark, name] :
       {std::pair{utf16_le_mark, text::utf16_le}, std::pair{utf16_be_mark, text::utf16_be}}) {
    if (start.starts_with(mark)) {
      complain.start() << text::unread_encoding << name << text::save_as_utf8 << '\n';
      return false;
    }
  }
  marked = start.starts_with(byte_order_mark);
  if (marked) records.skip(byte_order_mark.size());
  return true;
}

}  // namespace

int run_table(expression& e, const given_values& given, const table_options& options,
              // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): answers, then complaints
              std::string_view source, std::istream& in, std::ostream& out, std::ostream& err) {
  complaints complain(err, source);
  if (unusable(options)) {
    return complain.say(status_bad_usage, text::bad_separator,
                        std::string_view(&*options.separator, 1));
  }
  record_reader records(in.rdbuf());
  bool marked = false;
  if (!take_encoding(records, complain, marked)) return status_failed;
  table rows(e, options, out, complain);
  table_record record;
  // A separator not given is not known before the header is read: a quote may follow any.
  records.set_boundaries(options.separator ? std::string_view(&*options.separator, 1)
                                           : std::string_view("\t;, "));
  const bool header_in_input = !options.header;
  if (header_in_input && !records.next(record)) return complain.say(status_failed, text::no_header);
  if (header_in_input && record.unclosed_quote_line != 0) {
    return complain.say(status_failed, text::unclosed_quote, {}, record.unclosed_quote_line);
  }
  const int header = rows.take_header(header_in_input ? record.text : *options.header, given);
  if (header != status_answered) return header;
  // The input as it came, its mark included, for the programs that wrote it to read back.
  if (options.append && marked) out << byte_order_mark;
  if (header_in_input && options.append) rows.append_to_header(record);
  records.set_boundaries(rows.boundaries());
  int status = status_answered;
  while (records.next(record)) {
    if (!rows.compute(record)) status = status_failed;
  }
  return status;
}

}  // namespace calcola

#include "console/table_mode.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <streambuf>

#include "console/exit_status.h"
#include "console/number_format.h"
#include "console/script_messages.h"
#include "model/text.h"
#include "platform/standard_streams.h"
#include "scanner/number_text.h"

namespace calcola {

namespace {

// The lines of a stream, taken from it a block at a time: one call for many lines, and a line
// copied only when a block's end cuts it. The block grows to hold the longest line, and no
// more: memory does not grow with the number of lines.
class line_reader {
 public:
  // Before each wait for input, what `answers` and then `complaints` hold goes out: the results
  // of the rows read so far, then what went wrong in them, rather than each stream whenever its
  // buffer fills.
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
  line_reader(std::streambuf* input, std::ostream& answers, std::ostream& complaints)
      : source(input), out(answers), err(complaints), block(block_size) {}

  // The next line, without its line break and a CR before that; nothing at the end of input. The
  // text lasts until the next call.
  std::optional<std::string_view> next() {
    for (;;) {
      // Only what no earlier search has seen: a long line comes in many reads.
      const auto* const end_of_line =
          static_cast<const char*>(std::memchr(block.data() + searched, '\n', end - searched));
      if (end_of_line != nullptr) {
        const std::string_view line(block.data() + begin,
                                    static_cast<std::size_t>(end_of_line - block.data()) - begin);
        begin += line.size() + 1;
        searched = begin;
        return without_cr(line);
      }
      searched = end;
      if (!refill()) break;
    }
    // A last line without a line break is a line all the same.
    if (begin == end) return std::nullopt;
    const std::string_view last(block.data() + begin, end - begin);
    begin = end;
    searched = end;
    return without_cr(last);
  }

 private:
  static std::string_view without_cr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // Appends what the stream has ready after the unfinished line, waiting for it if need be;
  // false at the end of input.
  bool refill() {
    if (source == nullptr) return false;
    std::memmove(block.data(), block.data() + begin, end - begin);
    end -= begin;
    searched -= begin;
    begin = 0;
    if (end == block.size()) block.resize(block.size() * 2);
    (void)out.flush();
    (void)err.flush();
    if (std::streambuf::traits_type::eq_int_type(source->sgetc(),
                                                 std::streambuf::traits_type::eof())) {
      source = nullptr;
      return false;
    }
    const std::streamsize ready = std::max<std::streamsize>(source->in_avail(), 1);
    const auto room = static_cast<std::streamsize>(block.size() - end);
    end += static_cast<std::size_t>(source->sgetn(block.data() + end, std::min(ready, room)));
    return true;
  }

  std::streambuf* source;  // null once the input has ended
  std::ostream& out;
  std::ostream& err;
  std::vector<char> block;
  std::size_t begin = 0;  // the unread part of the block
  std::size_t end = 0;
  std::size_t searched = 0;  // where the search for the next line break goes on
};

// Which separator a header shows, in this order; none of them: runs of blanks.
constexpr std::string_view separators = "\t;,";
constexpr char blank_runs = ' ';
constexpr std::string_view blanks = " \t";
// What a spreadsheet may put before a table that it saves as UTF-8.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

char separator_of(std::string_view header) {
  for (const char separator : separators) {
    if (header.find(separator) != std::string_view::npos) return separator;
  }
  return blank_runs;
}

// The cells of `line`, in `cells` (whose storage each row reuses). Between runs of blanks, a
// line of blanks alone is one empty cell, as a single separator would make it.
void split(std::string_view line, char separator, std::vector<std::string_view>& cells) {
  cells.clear();
  if (separator != blank_runs) {
    for (std::size_t at = line.find(separator); at != std::string_view::npos;
         at = line.find(separator)) {
      cells.push_back(line.substr(0, at));
      line.remove_prefix(at + 1);
    }
    cells.push_back(line);
    return;
  }
  for (std::size_t first = line.find_first_not_of(blanks); first != std::string_view::npos;
       first = line.find_first_not_of(blanks)) {
    line.remove_prefix(first);
    const std::size_t past = std::min(line.find_first_of(blanks), line.size());
    cells.push_back(line.substr(0, past));
    line.remove_prefix(past);
  }
  if (cells.empty()) cells.push_back(line);
}

// A table's columns, what each gives the expression, and the rows computed with them.
class table_rows {
 public:
  table_rows(expression& line, int significant_digits,
             // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): answers, complaints
             std::ostream& answers, std::ostream& complaints)
      : e(line), digits(significant_digits), out(answers), err(complaints) {}

  // Takes the separator and the columns from the header and matches its names to the
  // variables; any status but status_answered means no row can be computed.
  int take_header(std::string_view header, const given_values& given) {
    if (header.starts_with(byte_order_mark)) header.remove_prefix(byte_order_mark.size());
    separator = separator_of(header);
    split(header, separator, cells);
    handles.assign(cells.size(), nullptr);
    std::vector<bool> in_column(given.names.size(), false);
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const std::string_view name = without_white_space_around(cells[column]);
      column_names.emplace_back(name);
      variable* const named = e.find_variable(name);
      const auto found = std::find(given.variables.begin(), given.variables.end(), named);
      if (named == nullptr || found == given.variables.end()) continue;
      const auto index = static_cast<std::size_t>(found - given.variables.begin());
      if (!given.arguments[index].empty()) {
        return text::complain(err, status_bad_usage, text::value_for_column, given.arguments[index],
                              text::see_help);
      }
      if (in_column[index]) return text::complain(err, status_failed, text::repeated_column, name);
      in_column[index] = true;
      handles[column] = named;
    }
    for (std::size_t index = 0; index < in_column.size(); ++index) {
      if (!in_column[index] && given.arguments[index].empty()) {
        return text::complain(err, status_failed, text::without_value, given.names[index]);
      }
    }
    return status_answered;
  }

  // Writes the row's result line; false when the row gives none, after an empty line and the
  // reason.
  bool compute(std::string_view line, std::size_t line_number) {
    split(line, separator, cells);
    if (cells.size() != handles.size()) {
      start_complaint(line_number)
          << text::cell_count << cells.size() << text::instead_of << handles.size() << '\n';
      return false;
    }
    for (std::size_t column = 0; column < cells.size(); ++column) {
      if (handles[column] == nullptr) continue;
      const std::optional<double> number = value_line_number(cells[column]);
      if (!number) {
        start_complaint(line_number)
            << text::not_a_number << ": " << column_names[column] << '=' << cells[column] << '\n';
        return false;
      }
      handles[column]->set_value(*number);
    }
    const double result = e.evaluate();
    if (e.code() != expression::ok) {
      start_complaint(line_number) << text::script_message_for(e.code()) << '\n';
      return false;
    }
    std::array<char, longest_number + 1> result_line{};
    char* const end = format_number(result_line.data(), result, digits);
    *end = '\n';
    out.write(result_line.data(), end + 1 - result_line.data());
    return true;
  }

 private:
  // The row's empty line, and the start of its message.
  std::ostream& start_complaint(std::size_t line_number) {
    out.put('\n');
    return err << text::error_prefix << text::row << line_number << ": ";
  }

  expression& e;
  int digits;
  std::ostream& out;
  std::ostream& err;
  char separator = blank_runs;
  std::vector<std::string> column_names;  // as the header writes them
  std::vector<variable*> handles;         // null for a column the expression does not name
  std::vector<std::string_view> cells;    // the row's, into the reader's block
};

}  // namespace

int run_table(expression& e, const given_values& given, const table_options& options,
              std::string_view /*source*/, std::istream& in, std::ostream& out, std::ostream& err) {
  line_reader lines(in.rdbuf(), out, err);
  table_rows rows(e, options.digits, out, err);
  // No header at all: a table without columns, and without rows.
  const int header = rows.take_header(lines.next().value_or(std::string_view{}), given);
  if (header != status_answered) return header;
  int status = status_answered;
  std::size_t line_number = 1;
  while (const std::optional<std::string_view> line = lines.next()) {
    if (!rows.compute(*line, ++line_number)) status = status_failed;
  }
  return status;
}

}  // namespace calcola

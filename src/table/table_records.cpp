// A table's records and cells as spreadsheets and csv writers save them, read a block at a
// time from the stream.
#include "table/table_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/standard_streams.h"

namespace calcola {

namespace {

constexpr std::string_view line_break = "\n";
constexpr std::string_view cr_line_break = "\r\n";
constexpr std::string_view lone_cr = "\r";

// The line breaks before a quote that the input never closes.
std::size_t line_breaks(std::string_view text, char line_end) {
  std::size_t count = 0;
  const char* const end = text.data() + text.size();
  for (const char* at = text.data();; ++at) {
    at = static_cast<const char*>(std::memchr(at, line_end, static_cast<std::size_t>(end - at)));
    if (at == nullptr) return count;
    ++count;
  }
}

}  // namespace

record_reader::record_reader(std::streambuf* input, before_reading& pending)
    : source(input), results(pending), block(block_size) {}

std::string_view record_reader::peek(std::size_t count) {
  while (end - begin < count && refill()) {
  }
  return {block.data() + begin, std::min(count, end - begin)};
}

void record_reader::read_through(std::streambuf* input) {
  source = input;
  begin = end = searched = bytes_taken = 0;
  break_at = quote_at = unknown;
}

void record_reader::skip(std::size_t count) {
  begin += count;
  searched = std::max(searched, begin);
}

// The reader's steps, taken for every record, are in line: as calls they took the table of
// C0*exp(n*t) 3% more instructions, and a table with a quoted name in every row 5% more
// (cachegrind, 10^5 rows).
inline bool record_reader::opens_cell(std::size_t at) const {
  return at == begin || boundaries.find(block[at - 1]) != std::string_view::npos;
}

inline void record_reader::hand_out(table_record& record, std::size_t past, bool at_line_break) {
  std::string_view text(block.data() + begin, past - begin);
  // A quote left open takes the input's last line break, which is still its line's end.
  if (!at_line_break && text.ends_with(line_end)) text.remove_suffix(1);
  const bool cr = line_end == '\n' && text.ends_with('\r');
  if (cr) text.remove_suffix(1);
  record.text = text;
  record.line_end = line_end == '\r' ? lone_cr : cr ? cr_line_break : line_break;
  record.line = line;
  record.quoted = quoted;
  record.unclosed_quote_line = 0;
  if (in_quote) {
    record.unclosed_quote_line =
        line + line_breaks({block.data() + begin, opened_at - begin}, line_end);
  }
  line += 1 + breaks_in_quotes;
  unbroken = !at_line_break;
  begin = at_line_break ? past + 1 : past;
  searched = begin;
  in_quote = false;
  quoted = false;
  breaks_in_quotes = 0;
}

inline std::size_t record_reader::next_of(char byte, std::size_t from, std::size_t& known) const {
  if (known != unknown && known >= from) return known;
  const auto* const found =
      static_cast<const char*>(std::memchr(block.data() + from, byte, end - from));
  known = found == nullptr ? end : static_cast<std::size_t>(found - block.data());
  return known;
}

inline bool record_reader::pass_quoted() {
  for (;;) {
    const std::size_t at = next_of(quote, searched, quote_at);
    for (std::size_t past = next_of(line_end, searched, break_at); past < at;
         past = next_of(line_end, past + 1, break_at)) {
      ++breaks_in_quotes;
    }
    // The byte after a quote tells "" from the closing quote.
    if (at + 1 >= end) {
      searched = at;
      if (refill()) continue;
      if (at == end) return false;
      in_quote = false;
      searched = end;
      return true;
    }
    const bool doubled = block[at + 1] == quote;
    searched = at + (doubled ? 2 : 1);
    if (!doubled) {
      in_quote = false;
      return true;
    }
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): where the search starts, then stops
inline std::size_t record_reader::opening_quote(std::size_t from, std::size_t past) {
  for (;;) {
    const std::size_t at = next_of(quote, from, quote_at);
    if (at >= past || opens_cell(at)) return std::min(at, past);
    from = at + 1;
  }
}

inline bool record_reader::at_comment() {
  if (!comment_mark || in_quote || searched != begin) return false;
  if (begin == end && !refill()) return false;
  return begin != end && block[begin] == *comment_mark;
}

// A line as it came, or a record whose quoted cells may hold line breaks.
inline bool record_reader::read_record(table_record& record, bool as_line) {
  for (;;) {
    if (in_quote && !pass_quoted()) break;
    const std::size_t past = next_of(line_end, searched, break_at);
    const std::size_t opening = as_line ? past : opening_quote(searched, past);
    if (opening < past) {
      in_quote = true;
      quoted = true;
      opened_at = opening;
      searched = opening + 1;
      continue;
    }
    if (past < end) {
      hand_out(record, past, true);
      return true;
    }
    searched = end;
    if (!refill()) break;
  }
  // A last line without a line break is a line all the same; a quote left open runs to the end.
  if (begin == end || overlong_line != 0) return false;
  hand_out(record, end, false);
  return true;
}

// An old Mac file ends its lines with a lone CR: the first line's end tells, for the whole input.
void record_reader::find_line_ends() {
  for (;;) {
    const std::string_view start = unread();
    const std::size_t at = start.find_first_of("\r\n");
    if (at != std::string_view::npos && (start[at] == '\n' || at + 1 < start.size())) {
      if (start[at] == '\r' && start[at + 1] != '\n') line_end = '\r';
      return;
    }
    if (peek(start.size() + 1).size() == start.size()) {
      if (at != std::string_view::npos) line_end = '\r';
      return;
    }
  }
}

bool record_reader::next_line(table_record& record) { return read_record(record, true); }

bool record_reader::next(table_record& record) {
  const bool comment = at_comment();
  const bool taken = read_record(record, comment);
  record.comment = comment;
  return taken;
}

// Appends what the stream has ready after the unfinished record, waiting for it if need be;
// false at the end of input. A stream with nothing ready may make the read wait: a FIFO or a
// terminal given as a file, as standard input.
bool record_reader::refill() {
  if (source == nullptr) return false;
  results.before_read(source->in_avail() <= 0);
  // At the end, the offsets stay as they are for the caller.
  if (std::streambuf::traits_type::eq_int_type(source->sgetc(),
                                               std::streambuf::traits_type::eof())) {
    source = nullptr;
    ended = true;
    return false;
  }
  std::memmove(block.data(), block.data() + begin, end - begin);
  break_at = unknown;
  quote_at = unknown;
  end -= begin;
  searched -= begin;
  opened_at -= std::min(opened_at, begin);
  begin = 0;
  if (end == block.size()) {
    if (block.size() >= longest_record) {
      overlong_line = line;
      source = nullptr;
      return false;
    }
    block.resize(block.size() * 2);
  }
  const std::streamsize ready = std::max<std::streamsize>(source->in_avail(), 1);
  const auto room = static_cast<std::streamsize>(block.size() - end);
  const auto got =
      static_cast<std::size_t>(source->sgetn(block.data() + end, std::min(ready, room)));
  end += got;
  bytes_taken += got;
  return true;
}

void split_plain(std::string_view text, cell_separator separator,
                 std::vector<std::string_view>& cells) {
  cells.clear();
  if (!separator.blank_runs) {
    for (std::size_t at = text.find(separator.character); at != std::string_view::npos;
         at = text.find(separator.character)) {
      cells.push_back(text.substr(0, at));
      text.remove_prefix(at + 1);
    }
    cells.push_back(text);
    return;
  }
  for (std::size_t first = text.find_first_not_of(blanks); first != std::string_view::npos;
       first = text.find_first_not_of(blanks)) {
    text.remove_prefix(first);
    const std::size_t past = std::min(text.find_first_of(blanks), text.size());
    cells.push_back(text.substr(0, past));
    text.remove_prefix(past);
  }
  if (cells.empty()) cells.push_back(text);
}

namespace {

// Where the cell that starts at `at` ends: its separator, or the end of the text.
std::size_t cell_end(std::string_view text, std::size_t at, cell_separator separator) {
  const std::size_t past =
      separator.blank_runs ? text.find_first_of(blanks, at) : text.find(separator.character, at);
  return std::min(past, text.size());
}

// Whether a cell ends just before `at`: the text ends there, or a separator stands there.
bool ends_cell(std::string_view text, std::size_t at, cell_separator separator) {
  if (at == text.size()) return true;
  return separator.blank_runs ? blanks.find(text[at]) != std::string_view::npos
                              : text[at] == separator.character;
}

// Appends the quoted cell that starts at `at` to `unquoted`, without its quotes; returns where
// the closing quote ends, or npos when there is none.
std::size_t unquote(std::string_view text, std::size_t at, std::string& unquoted) {
  for (++at;;) {
    const std::size_t closing = text.find(quote, at);
    if (closing == std::string_view::npos) {
      unquoted.append(text.substr(at));
      return std::string_view::npos;
    }
    const bool doubled = closing + 1 < text.size() && text[closing + 1] == quote;
    unquoted.append(text.substr(at, closing + (doubled ? 1 : 0) - at));
    at = closing + (doubled ? 2 : 1);
    if (!doubled) return at;
  }
}

// Takes the quoted cell that starts at `at` into `cells` and returns where it ends, or npos when
// its quote is never closed (it then runs to the end). Most quoted cells hold no quote and end at
// their closing quote: they are the text between the quotes, and only the others are copied into
// `unquoted`, without their quotes. Copying every one took a table with a quoted name in every
// row 4% more instructions (cachegrind, 10^5 rows of "Rossi, Mario" before C0, n and t).
std::size_t split_off_quoted_cell(std::string_view text, std::size_t at, cell_separator separator,
                                  std::string& unquoted, std::vector<std::string_view>& cells) {
  const std::size_t closing = text.find(quote, at + 1);
  if (closing != std::string_view::npos && ends_cell(text, closing + 1, separator)) {
    cells.push_back(text.substr(at + 1, closing - at - 1));
    return closing + 1;
  }
  // No cell is longer than the record: the cells already taken never move.
  unquoted.reserve(text.size());
  const std::size_t first = unquoted.size();
  const std::size_t closed = unquote(text, at, unquoted);
  std::size_t past = closed;
  if (closed != std::string_view::npos) {
    past = cell_end(text, closed, separator);
    unquoted.append(text.substr(closed, past - closed));
  }
  cells.emplace_back(unquoted.data() + first, unquoted.size() - first);
  return past;
}

}  // namespace

bool split_quoted(std::string_view text, cell_separator separator, std::string& unquoted,
                  std::vector<std::string_view>& cells) {
  cells.clear();
  unquoted.clear();
  std::size_t at = separator.blank_runs ? std::min(text.find_first_not_of(blanks), text.size()) : 0;
  for (;;) {
    if (separator.blank_runs && at == text.size()) break;
    std::size_t past = 0;
    if (at < text.size() && text[at] == quote) {
      past = split_off_quoted_cell(text, at, separator, unquoted, cells);
      if (past == std::string_view::npos) return false;
    } else {
      past = cell_end(text, at, separator);
      cells.push_back(text.substr(at, past - at));
    }
    if (past == text.size()) break;
    at = separator.blank_runs ? std::min(text.find_first_not_of(blanks, past), text.size())
                              : past + 1;
  }
  if (cells.empty()) cells.push_back(text.substr(text.size()));
  return true;
}

cell_separator guess_separator(std::string_view header) {
  std::array<bool, separators.size()> seen{};
  bool inside = false;
  for (const char byte : header) {
    if (byte == quote) inside = !inside;
    const std::size_t which = separators.find(byte);
    if (!inside && which != std::string_view::npos) seen.at(which) = true;
  }
  for (std::size_t which = 0; which < separators.size(); ++which) {
    if (seen.at(which)) return {separators[which], false};
  }
  return {};
}

}  // namespace calcola

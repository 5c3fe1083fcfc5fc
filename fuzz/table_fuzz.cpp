// A table through the table mode. The input is the expression, a line break, then the table as
// standard input gives it: header and rows. The table reaches the program in pieces of a size
// the input decides, so that lines fall across the ends of what each read returns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"

namespace {

// Hands out its text a few bytes at a time, as a pipe may.
class pieces final : public std::streambuf {
 public:
  pieces(std::string_view text, std::size_t piece) : rest(text), size(piece) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (rest.empty()) return traits_type::eof();
    const std::size_t count = std::min(size, rest.size());
    // The get area only hands bytes out; nothing writes through it.
    char* const first = const_cast<char*>(rest.data());
    setg(first, first, first + count);
    rest.remove_prefix(count);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view rest;
  std::size_t size;
};

// The rows after the header: every line, and a last one without its line break.
std::size_t rows_of(std::string_view table) {
  const auto breaks = static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n'));
  const std::size_t lines = breaks + (table.empty() || table.back() == '\n' ? 0 : 1);
  return lines == 0 ? 0 : lines - 1;
}

// The lines of `text` that start with `start`, each ended by a line break.
std::size_t lines_starting(std::string_view text, std::string_view start) {
  std::size_t count = 0;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    if (text.substr(0, end + 1).starts_with(start)) ++count;
    text.remove_prefix(end + 1);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = std::min(input.find('\n'), input.size());
  const std::string expression(input.substr(0, line_end));
  const std::string_view table = input.substr(std::min(line_end + 1, input.size()));
  const std::string digits = std::to_string(1 + size % 17);
  // "--": an expression such as "-h" is still the expression.
  const std::vector<const char*> arguments = {"-t", "-d", digits.c_str(), "--", expression.c_str()};

  pieces source(table, 1 + size % 97);
  std::istream in(&source);
  std::ostringstream out;
  std::ostringstream err;
  const std::optional<int> status = calcola::run_command_line(arguments, in, out, err);
  if (!status || *status < calcola::status_answered || *status > calcola::status_bad_usage) {
    std::abort();
  }
  const std::string results = out.str();
  const std::string complaints = err.str();
  // Once a row is read, every row has its line: a result, or an empty line and a complaint
  // that names the row.
  if (!results.empty() || *status == calcola::status_answered) {
    if (lines_starting(results, "") != rows_of(table)) std::abort();
  }
  if (!results.empty() && results.back() != '\n') std::abort();
  if (lines_starting(results, "\n") != lines_starting(complaints, "calcola: riga ")) std::abort();
  if (*status == calcola::status_answered && !complaints.empty()) std::abort();
  return 0;
}

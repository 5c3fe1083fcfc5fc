// The limit for the table mode: a program written for `C0*exp(n*t)` alone over a tab-separated
// table whose header is C0, n and t in that order. It does only what the work needs (block
// reads, std::from_chars, std::exp, std::to_chars with 6 significant digits, block writes) and
// nothing a general program does (no header matching, no expression, no checks beyond the
// numbers'), so bench/compare.py can report calcola's CPU time against it.
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t block_size = std::size_t{1} << 16;
constexpr int digits = 6;
constexpr int cells = 3;
// The status of a row that is not three numbers: the table is the benchmark's own, so none is.
constexpr int status_bad_row = 1;

class block_writer {
 public:
  block_writer() { block.reserve(block_size); }
  block_writer(const block_writer&) = delete;
  block_writer& operator=(const block_writer&) = delete;
  ~block_writer() { flush(); }

  void put(double result) {
    if (block.size() + room > block_size) flush();
    std::array<char, room> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), result,
                                            std::chars_format::general, digits);
    block.insert(block.end(), text.data(), end);
    block.push_back('\n');
  }

 private:
  static constexpr std::size_t room = 32;  // "-1.23457e-308" and more

  void flush() {
    std::fwrite(block.data(), 1, block.size(), stdout);
    block.clear();
  }

  std::vector<char> block;
};

// The three numbers of a row; false when it is not three numbers separated by tabs.
bool compute(std::string_view row, block_writer& out) {
  std::array<double, cells> x{};
  const char* at = row.data();
  const char* const end = row.data() + row.size();
  for (int cell = 0; cell < cells; ++cell) {
    const auto [past, error] = std::from_chars(at, end, x[static_cast<std::size_t>(cell)]);
    if (error != std::errc{}) return false;
    at = past + 1;  // past the tab
  }
  out.put(x[0] * std::exp(x[1] * x[2]));
  return true;
}

}  // namespace

int main() {
  std::vector<char> block(block_size);
  std::size_t kept = 0;  // the start of a row that the last block's end cut
  bool header = true;
  int status = 0;
  block_writer out;
  for (;;) {
    if (kept == block.size()) block.resize(block.size() * 2);
    const std::size_t got = std::fread(block.data() + kept, 1, block.size() - kept, stdin);
    const std::size_t filled = kept + got;
    std::size_t begin = 0;
    for (;;) {
      const auto* const line_end =
          static_cast<const char*>(std::memchr(block.data() + begin, '\n', filled - begin));
      if (line_end == nullptr) break;
      const std::string_view row(block.data() + begin,
                                 static_cast<std::size_t>(line_end - block.data()) - begin);
      if (!header && !compute(row, out)) status = status_bad_row;
      header = false;
      begin += row.size() + 1;
    }
    kept = filled - begin;
    std::memmove(block.data(), block.data() + begin, kept);
    if (got == 0) break;
  }
  if (kept > 0 && !header && !compute(std::string_view(block.data(), kept), out)) {
    status = status_bad_row;
  }
  return status;
}

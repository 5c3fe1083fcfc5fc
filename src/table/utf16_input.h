// Tables saved as UTF-16, as Excel's "Unicode text" is: read as the UTF-8 they hold, a block at a
// time, over whatever gives their bytes (a file, standard input, a gzip member).
#pragma once

#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace calcola {

class utf16_input final : public std::streambuf {
 public:
  // The code units from `start` (bytes already read, past the byte order mark) and then from
  // `bytes`, in the order the mark gave: big-endian or little-endian.
  utf16_input(std::streambuf* bytes, std::string_view start, bool big_endian);

 protected:
  int_type underflow() override;

 private:
  // The next code unit, or -1 at the end of the input; an odd last byte is one of its own.
  long next_unit();
  [[nodiscard]] bool fill_units();
  [[nodiscard]] std::optional<char32_t> next_code_point();
  // Decodes the ASCII units at the start of the undecoded bytes.
  void take_ascii_run();

  std::streambuf* source;
  bool big;
  std::vector<char> raw;  // bytes not yet decoded
  std::size_t raw_at = 0;
  std::size_t raw_end = 0;
  std::string decoded;  // what the reader takes
  long held = -2;       // a code unit read ahead, or -2 for none
};

}  // namespace calcola

// Numbers read from text and written as text, against the library's conversions, which the
// program's own quick ways must equal: the same double, bit for bit, and the same length of text
// read; the same bytes written. The input is read as a number's text, and the number read is
// written with every count of digits a script may ask for, and with the fewest that read back,
// against the first count whose C library's %g text reads back; so are its first eight bytes, as
// a double.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "numbers/number_format.h"
#include "numbers/number_text.h"

namespace {

bool same_number(double got, double want) {
  if (std::isnan(want)) return std::isnan(got) && std::signbit(got) == std::signbit(want);
  return std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
}

// Returns the number read, for the writing to take too: decimals near a half of their last digit
// are where a digit is most easily got wrong.
double check_reading(std::string_view text) {
  std::size_t length = 0;
  std::size_t want_length = 0;
  const double got = calcola::leading_number(text, length);
  const double want = calcola::strtod_leading_number(text, want_length);
  if (length != want_length || !same_number(got, want)) std::abort();
  return got;
}

void check_writing(double number) {
  if (std::isnan(number) || std::isinf(number)) return;
  for (int digits = calcola::fewest_digits; digits <= calcola::most_digits; ++digits) {
    std::array<char, calcola::longest_number> got{};
    std::array<char, calcola::longest_number> want{};
    const char* const got_end = calcola::format_number(got.data(), number, digits);
    const char* const want_end = std::to_chars(want.data(), want.data() + want.size(), number,
                                               std::chars_format::general, digits)
                                     .ptr;
    if (std::string_view(got.data(), got_end) != std::string_view(want.data(), want_end)) {
      std::abort();
    }
  }
}

// The fewest digits that read back, as the C library finds them: %g's text for each count in
// turn, read back by strtod.
void check_fewest_digits(double number) {
  if (std::isnan(number) || std::isinf(number)) return;
  std::array<char, calcola::longest_number> want{};
  for (int digits = calcola::fewest_digits; digits <= calcola::most_digits; ++digits) {
    (void)std::snprintf(want.data(), want.size(), "%.*g", digits, number);
    if (same_number(std::strtod(want.data(), nullptr), number)) break;
  }
  std::array<char, calcola::longest_number> got{};
  const char* const got_end = calcola::format_number(got.data(), number, calcola::shortest_digits);
  if (std::string_view(got.data(), got_end) != std::string_view(want.data())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const double read = check_reading(std::string_view(reinterpret_cast<const char*>(data), size));
  check_writing(read);
  check_fewest_digits(read);
  if (size >= sizeof(double)) {
    double number = 0.0;
    std::memcpy(&number, data, sizeof(double));
    check_writing(number);
    check_fewest_digits(number);
  }
  return 0;
}

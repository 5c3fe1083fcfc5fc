// Numbers printed as the dialogue and the command line show them, without the stream's locale.
#include "console/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace calcola {

char* format_number(char* first, double number, int digits) {
  // Libraries spell these differently ("-nan(ind)", "-NaN", "1.#INF"): the program writes them
  // the one way on every system, with the sign that the number carries.
  if (std::isnan(number) || std::isinf(number)) {
    const std::string_view word = std::isnan(number) ? "nan" : "inf";
    if (std::signbit(number)) *first++ = '-';
    return word.copy(first, word.size()) + first;
  }
  // The stream's own formatting goes through the locale facets on every call; to_chars gives
  // the same bytes as "%.6g" in the default locale, without them.
  return std::to_chars(first, first + longest_number, number, std::chars_format::general, digits)
      .ptr;
}

void write_number(std::ostream& out, double number, int digits) {
  std::array<char, longest_number> text{};
  const char* const end = format_number(text.data(), number, digits);
  out.write(text.data(), end - text.data());
}

}  // namespace calcola

#include "console/number_format.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace calcola {

void write_number(std::ostream& out, double number) {
  // Libraries spell these differently ("-nan(ind)", "-NaN", "1.#INF"): the program writes them
  // the one way on every system, with the sign that the number carries.
  if (std::isnan(number) || std::isinf(number)) {
    const std::string_view word = std::isnan(number) ? "nan" : "inf";
    if (std::signbit(number)) out.put('-');
    out.write(word.data(), static_cast<std::streamsize>(word.size()));
    return;
  }
  // The stream's own formatting goes through the locale facets on every call; to_chars gives
  // the same bytes as "%.6g" in the default locale, without them.
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 6);
  out.write(digits, result.ptr - digits);
}

}  // namespace calcola

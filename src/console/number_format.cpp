#include "console/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace calcola {

namespace {

constexpr int significant_digits = 6;
// "-1.23457e-308" and the like: sign, six digits, point, exponent; with room to spare.
constexpr std::size_t longest_text = 32;

}  // namespace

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
  std::array<char, longest_text> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                    std::chars_format::general, significant_digits);
  out.write(digits.data(), result.ptr - digits.data());
}

}  // namespace calcola

#include "console/number_format.h"

#include <charconv>

namespace calcola {

void write_number(std::ostream& out, double number) {
  // The stream's own formatting goes through the locale facets on every call; to_chars gives
  // the same bytes as "%.6g" in the default locale, without them.
  char digits[32];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, number, std::chars_format::general, 6);
  out.write(digits, result.ptr - digits);
}

}  // namespace calcola

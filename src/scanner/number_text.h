// Decimal text to double, as the C conversion reads it in the default locale, without the locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace calcola {

// The longest leading part of `text` that forms a decimal number (optional sign, digits,
// optional '.' and fraction, optional exponent; "inf" and "nan" too), or 0 when none does.
// Leading white space is not skipped here.
[[nodiscard]] double leading_number(std::string_view text);
// The same, and in `length` how many characters of `text` the number takes, 0 when none: a text
// is wholly a number when that is its size.
[[nodiscard]] double leading_number(std::string_view text, std::size_t& length);

// The same through strtod, whatever the current locale's decimal point: what leading_number
// does where the C++ library cannot convert text to a double (libc++ before 20), and for
// numbers out of range.
[[nodiscard]] double strtod_leading_number(std::string_view text);
[[nodiscard]] double strtod_leading_number(std::string_view text, std::size_t& length);

}  // namespace calcola

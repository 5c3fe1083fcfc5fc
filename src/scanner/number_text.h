// Decimal text to double, as the C conversion reads it in the default locale, without the locale.
#pragma once

#include <string_view>

namespace calcola {

// The longest leading part of `text` that forms a decimal number (optional sign, digits,
// optional '.' and fraction, optional exponent; "inf" and "nan" too), or 0 when none does.
// Leading white space is not skipped here.
double leading_number(std::string_view text);

// The same through strtod, whatever the current locale's decimal point: what leading_number
// does where the C++ library cannot convert text to a double (libc++ before 20), and for
// numbers out of range.
double strtod_leading_number(std::string_view text);

}  // namespace calcola

// Decimal text to double, as the C conversion reads it in the default locale, without the locale.
#pragma once

#include <cstddef>
#include <optional>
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

// `text` without the white space (blank, tab, CR, LF, VT, FF) at its start and its end.
[[nodiscard]] std::string_view without_white_space_around(std::string_view text);

// Whether `text` holds nothing but white space (blank, tab, CR, LF, VT, FF), or nothing at all.
[[nodiscard]] bool is_blank(std::string_view text);

// A value as a user types it or a script gives it: exactly one number as leading_number reads
// it, with white space (blank, tab, CR, LF, VT, FF) around it ignored and every ',' read as '.';
// a text of white space alone is 0. Nothing when the text is anything else ("1/3", "2x", "0x10",
// ".", "-", "nan(1)"). The text ends at its first zero byte.
[[nodiscard]] std::optional<double> value_line_number(std::string_view text);

// How a table writes its numbers: the one decimal mark, and the mark between groups of three
// digits of the whole part, or none. A space mark also takes U+00A0 and U+202F, the no-break
// spaces that French and Swiss tables put there, and Windows-1252's byte A0.
struct number_marks {
  char decimal = '.';
  char thousands = no_thousands;
  static constexpr char no_thousands = '\0';
};

// The length of the thousands mark that `text` starts with, or 0 when it starts with none. A space
// mark is also U+00A0, U+202F, and the byte A0 (Windows-1252's no-break space).
[[nodiscard]] std::size_t thousands_mark_length(std::string_view text, number_marks marks);

// A cell as `marks` write it, wholly one number: optional sign, a whole part whose groups, when
// marked, are of three digits after a first of one to three, optional decimal mark and fraction,
// optional exponent ("inf" and "nan" too). Nothing for anything else ("1,23" when ',' marks the
// thousands, "1.5" when ',' is the decimal mark). No white space around it. `is_number` says
// whether the text is one; the number is 0 when it is not.
[[nodiscard]] double marked_number(std::string_view text, number_marks marks, bool& is_number);

}  // namespace calcola

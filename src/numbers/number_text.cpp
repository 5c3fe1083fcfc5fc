// Decimal text to double, for the expression's numbers, the dialogue's values and the table's
// cells: a short decimal by one exact division, others by the C++ library's conversion, or by
// strtod with the current locale's decimal point put in the text's terms where the library has
// no conversion.
#include "numbers/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <clocale>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "numbers/powers_of_ten.h"

namespace calcola {

namespace {

// Whether the C++ library converts text to a double itself; libc++ before 20 does not.
template <typename Number>
concept converts_text = requires(const char* text, Number& number) {
  { std::from_chars(text, text, number) } -> std::same_as<std::from_chars_result>;
};

template <typename Number>
requires converts_text<Number> Number library_leading_number(std::string_view text,
                                                             std::size_t& length) {
  length = 0;
  const char* first = text.data();
  const char* const last = first + text.size();
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '-' || *first == '+')) ++first;
  // from_chars takes no sign of its own, and "+-2" must not become -2.
  if (first != last && (*first == '-' || *first == '+')) return 0.0;
  Number number = 0.0;
  const auto result = std::from_chars(first, last, number);
  if (result.ec != std::errc::invalid_argument) {
    length = static_cast<std::size_t>(result.ptr - text.data());
  }
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow and underflow: atof's infinity or tiny number, not from_chars' refusal.
    return strtod_leading_number(text);
  }
  // No number at all: atof's plain 0, whatever sign stood before ("-" is 0, not -0).
  if (result.ec != std::errc{}) return 0.0;
  return negative ? -number : number;
}

template <typename Number>
Number library_leading_number(std::string_view text, std::size_t& length) {
  return strtod_leading_number(text, length);
}

}  // namespace

double leading_number(std::string_view text) {
  std::size_t length = 0;
  return leading_number(text, length);
}

namespace {

// Below this, every integer is a double.
constexpr std::uint64_t exact_integers = std::uint64_t{1} << 53;
// More digits may not make an integer below 2^64.
constexpr std::size_t most_digits = 19;

// Appends the digits from `at` on to `digits` and returns the first non-digit.
const char* read_digits(const char* at, const char* end, std::uint64_t& digits) {
  for (; at != end; ++at) {
    constexpr unsigned base = 10;
    const auto digit = static_cast<unsigned char>(*at - '0');
    if (digit >= base) break;
    digits = digits * base + digit;
  }
  return at;
}

// Reads the number at `at` as most numbers come, a sign, at most 19 digits and a point, without
// an exponent: when its digits make an integer that a double holds, it is that integer divided
// by a power of ten, two exact doubles, and one division rounds as a full conversion does
// (Clinger's fast path). Nothing for anything else, which the library reads. The table mode reads
// every cell here: the library's conversion took 230 instructions a cell of the table of
// C0*exp(n*t), this takes 130 (callgrind, 10^5 rows of 6-digit cells), which the table's rows
// per second against the one-formula program (bench/compare.py) need.
std::optional<double> short_decimal(std::string_view text, std::size_t& length) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  std::uint64_t digits = 0;
  const char* const whole = at;
  at = read_digits(at, end, digits);
  auto count = static_cast<std::size_t>(at - whole);
  std::size_t fraction = 0;
  if (at != end && *at == '.') {
    const char* const point = ++at;
    at = read_digits(at, end, digits);
    fraction = static_cast<std::size_t>(at - point);
    count += fraction;
  }
  if (count == 0 || count > most_digits || digits > exact_integers) return std::nullopt;
  if (at != end && (*at == 'e' || *at == 'E')) return std::nullopt;
  const double magnitude = static_cast<double>(digits) / powers_of_ten.at(fraction);
  length = static_cast<std::size_t>(at - text.data());
  return negative ? -magnitude : magnitude;
}

}  // namespace

double leading_number(std::string_view text, std::size_t& length) {
  if (const std::optional<double> number = short_decimal(text, length)) return *number;
  return library_leading_number<double>(text, length);
}

namespace {

// What isspace calls white space in the "C" locale: blank, tab, LF, VT, FF, CR.
constexpr bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_white_space);
}

std::string_view without_white_space_around(std::string_view text) {
  while (!text.empty() && is_white_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_white_space(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

std::optional<double> whole_number(std::string_view text) {
  std::size_t length = 0;
  const double number = leading_number(text, length);
  if (length == 0 || length != text.size()) return std::nullopt;
  return number;
}

}  // namespace

std::optional<double> value_line_number(std::string_view text) {
  // First as most values come: a number with no comma, no zero byte and no "nan(...)", which
  // the conversion takes whole, so that nothing else need look at its characters. The table
  // mode comes here for every cell that is not wholly a number as it stands, and the dialogue
  // for every value line.
  const std::string_view plain = without_white_space_around(text);
  if (plain.empty()) return 0.0;
  if (plain.back() != ')') {
    if (const std::optional<double> number = whole_number(plain)) return number;
  }
  text = without_white_space_around(text.substr(0, text.find('\0')));
  if (text.empty()) return 0.0;
  // The C conversions also read "nan(...)", which is not a number anyone types.
  if (text.find('(') != std::string_view::npos) return std::nullopt;
  if (text.find(',') == std::string_view::npos) return whole_number(text);
  std::string copy(text);
  std::replace(copy.begin(), copy.end(), ',', '.');
  return whole_number(copy);
}

namespace {

// The length of the thousands mark at `at`, or 0 when none stands there.
inline std::size_t thousands_mark_at(const char* at, const char* end, char thousands) {
  if (at == end || thousands == number_marks::no_thousands) return 0;
  if (*at == thousands) return 1;
  if (thousands != ' ') return 0;
  constexpr std::string_view no_break_space = "\xC2\xA0";
  constexpr std::string_view narrow_no_break_space = "\xE2\x80\xAF";
  const std::string_view rest(at, static_cast<std::size_t>(end - at));
  if (rest.starts_with(no_break_space)) return no_break_space.size();
  if (rest.starts_with(narrow_no_break_space)) return narrow_no_break_space.size();
  // Windows-1252's no-break space: between digits, where no UTF-8 sequence can hold it.
  constexpr char windows_1252_no_break_space = '\xA0';
  if (*at == windows_1252_no_break_space) return 1;
  return 0;
}

}  // namespace

std::size_t thousands_mark_length(std::string_view text, number_marks marks) {
  return thousands_mark_at(text.data(), text.data() + text.size(), marks.thousands);
}

namespace {

// Takes the groups that follow a whole part's first digits, `count` of them, from the mark at
// `at` on, appending their digits to `digits` and counting them; returns where they end, or null
// when a group is wrong. Only a part that has marks comes here.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the digits, then their count
const char* read_groups(const char* at, const char* end, char thousands, std::uint64_t& digits,
                        std::size_t& count) {
  constexpr std::size_t group = 3;
  std::size_t mark = thousands_mark_at(at, end, thousands);
  if (mark != 0 && (count == 0 || count > group)) return nullptr;
  for (; mark != 0; mark = thousands_mark_at(at, end, thousands)) {
    const char* const next = at + mark;
    at = read_digits(next, end, digits);
    if (static_cast<std::size_t>(at - next) != group) return nullptr;
    count += group;
  }
  return at;
}

// The text in the library's terms: the thousands marks of its whole part, which ends at
// `whole_end`, taken away and its decimal mark made '.'.
std::string in_plain_marks(std::string_view text, const char* whole_end, number_marks marks) {
  std::string plain;
  plain.reserve(text.size());
  const char* const end = text.data() + text.size();
  for (const char* at = text.data(); at != end;) {
    const std::size_t mark = at < whole_end ? thousands_mark_at(at, whole_end, marks.thousands) : 0;
    // A '.' or ',' that is neither mark makes the text no number (".5" when ',' is the decimal
    // mark): a ',' stands for one, which the library reads as none.
    const bool stray = (*at == '.' || *at == ',') && *at != marks.decimal;
    if (mark == 0) plain.push_back(*at == marks.decimal ? '.' : stray ? ',' : *at);
    at += mark == 0 ? 1 : mark;
  }
  return plain;
}

}  // namespace

// As short_decimal, which the table mode's plain cells take, most cells are read in one pass
// with one division: the table with --decimal or --thousands keeps the rate of a plain one. Its
// answer is a double and a flag, as leading_number's, rather than a std::optional: through the
// optional, the table with --decimal , took 1.15x a plain run's CPU time for 2% more
// instructions (bench/compare.py --marks-only, 10^6 rows).
double marked_number(std::string_view text, number_marks marks, bool& is_number) {
  is_number = false;
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at != end && *at == '-';
  if (at != end && (*at == '-' || *at == '+')) ++at;
  std::uint64_t digits = 0;
  const char* const first = at;
  at = read_digits(at, end, digits);
  auto count = static_cast<std::size_t>(at - first);
  // Most cells have no mark: the digits end at the decimal mark, or at the cell's end.
  if (at != end && *at != marks.decimal) {
    at = read_groups(at, end, marks.thousands, digits, count);
    if (at == nullptr) return 0.0;
  }
  const char* const whole_end = at;
  std::size_t fraction = 0;
  if (at != end && *at == marks.decimal) {
    const char* const point = ++at;
    at = read_digits(at, end, digits);
    fraction = static_cast<std::size_t>(at - point);
    count += fraction;
  }
  if (at == end && count != 0 && count <= most_digits && digits <= exact_integers) {
    const double magnitude = static_cast<double>(digits) / powers_of_ten.at(fraction);
    is_number = true;
    return negative ? -magnitude : magnitude;
  }
  // An exponent, more digits than one division takes, "inf" and "nan": the library's reading.
  if (at != end && count != 0 && *at != 'e' && *at != 'E') return 0.0;
  if (text.find('(') != std::string_view::npos) return 0.0;
  const std::optional<double> number = whole_number(in_plain_marks(text, whole_end, marks));
  is_number = number.has_value();
  return number.value_or(0.0);
}

double strtod_leading_number(std::string_view text) {
  std::size_t length = 0;
  return strtod_leading_number(text, length);
}

double strtod_leading_number(std::string_view text, std::size_t& length) {
  length = 0;
  // strtod would also skip white space and read hexadecimal: here, as with from_chars, " 5" has
  // no number and "0x10" is the number 0.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) != 0) return 0.0;
  std::string copy(text);
  const std::size_t digits = copy.front() == '-' || copy.front() == '+' ? 1 : 0;
  if (copy.compare(digits, 2, "0x") == 0 || copy.compare(digits, 2, "0X") == 0) {
    copy.resize(digits + 1);
  }
  // strtod reads the decimal point of the current locale. Where that is not '.', the text is
  // put in its terms: it ends where that point stands (the "C" locale stops there), and its '.'
  // becomes that point.
  const char* const point = std::localeconv()->decimal_point;
  std::size_t dot = std::string::npos;
  std::size_t point_length = 1;
  if (point != nullptr && std::strcmp(point, ".") != 0 && point[0] != '\0') {
    copy.resize(std::min(copy.size(), copy.find(point[0])));
    dot = copy.find('.');
    if (dot != std::string::npos) {
      copy.replace(dot, 1, point);
      point_length = std::strlen(point);
    }
  }
  char* end = nullptr;
  const double number = std::strtod(copy.c_str(), &end);
  length = static_cast<std::size_t>(end - copy.c_str());
  // Counted in the caller's text, where the point is the one character '.'.
  if (dot != std::string::npos && length > dot) length -= point_length - 1;
  return number;
}

}  // namespace calcola

// Numbers printed as the dialogue and the command line show them, without the stream's locale.
#include "numbers/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "numbers/number_text.h"
#include "numbers/powers_of_ten.h"

namespace calcola {

namespace {

// Where the quick way below is taken: far enough from the ends of the doubles that a number and
// its scaled form stay normal doubles, and few enough digits that the scaled number, below
// 10^15, holds its integer part exactly and is off by far less than a unit.
constexpr double smallest_quick = 1e-290;
constexpr double largest_quick = 1e290;
constexpr int most_quick_digits = 14;
// Where %g turns to the exponent form below.
constexpr int smallest_fixed_exponent = -4;

// The number times 10^k: one rounding of the power's and one of the product's at most.
double scaled(double number, int k) {
  const double power = powers_of_ten.at(static_cast<std::size_t>(k < 0 ? -k : k));
  return k < 0 ? number / power : number * power;
}

// floor(log10(number)), or one less: floor(e * log10(2)) for its binary exponent e, exact for
// |e| up to 2620 with log10(2) as 315653 / 2^20.
int decimal_exponent_estimate(double number) {
  constexpr int exponent_shift = 52;
  constexpr std::uint64_t exponent_mask = 0x7ff;
  constexpr int exponent_bias = 1023;
  constexpr int log10_of_2_scaled = 315653;
  constexpr int log10_of_2_shift = 20;
  const auto biased =
      static_cast<int>((std::bit_cast<std::uint64_t>(number) >> exponent_shift) & exponent_mask);
  return ((biased - exponent_bias) * log10_of_2_scaled) >> log10_of_2_shift;
}

// A number's significant digits as an integer, and the decimal exponent of the first.
struct decimal {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// The positive number's `digits` significant digits, rounded to nearest as printf rounds them.
// Nothing where the scaled number lies so near a half that its own rounding may have decided the
// last digit: the library then decides.
std::optional<decimal> significant_digits(double number, int digits) {
  const auto least =
      static_cast<std::uint64_t>(powers_of_ten.at(static_cast<std::size_t>(digits - 1)));
  const std::uint64_t most = least * 10;
  // Two roundings put the scaled number off by 2^-52 of itself at most: this is four times that.
  const double margin = static_cast<double>(most) * 0x1p-50;
  constexpr double half = 0.5;
  int exponent = decimal_exponent_estimate(number);
  for (int tries = 0; tries < 2; ++tries, ++exponent) {
    const double y = scaled(number, digits - 1 - exponent);
    const double whole = std::floor(y);
    const double fraction = y - whole;
    if (std::fabs(fraction - half) <= margin) return std::nullopt;
    const std::uint64_t significand = static_cast<std::uint64_t>(whole) + (fraction > half ? 1 : 0);
    // 10^digits: rounded up into one more digit, or an estimate one low for a number less than
    // half a unit above a power of ten. Both are 10^(digits-1) with the next exponent.
    if (significand == most) return decimal{least, exponent + 1};
    if (significand < least) return std::nullopt;
    if (significand < most) return decimal{significand, exponent};
    // More digits than asked: the estimate was one low.
  }
  return std::nullopt;
}

// `count` digits of `number`, ending just before `past`.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the number, then how many of its digits
void write_digits(char* past, std::uint64_t number, int count) {
  constexpr std::uint64_t base = 10;
  for (int i = 0; i < count; ++i, number /= base) *--past = static_cast<char>('0' + number % base);
}

char* append(std::string_view text, char* out) { return text.copy(out, text.size()) + out; }

// The `precision` significant digits (the first not zero) as %g lays them out for the decimal
// exponent: in fixed form, or as d.ddde+XX, with no zeros at the end of a fraction and no point
// without a fraction after it.
char* lay_out(char* out, std::string_view digits, int exponent) {
  const auto precision = static_cast<int>(digits.size());
  digits = digits.substr(0, digits.find_last_not_of('0') + 1);
  const auto count = static_cast<int>(digits.size());
  if (exponent >= smallest_fixed_exponent && exponent < precision) {
    if (exponent < 0) {
      out = append("0.", out);
      for (int zero = -1; zero > exponent; --zero) *out++ = '0';
      return append(digits, out);
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    out = append(digits.substr(0, std::min(whole, digits.size())), out);
    for (int zero = count; zero <= exponent; ++zero) *out++ = '0';
    if (count <= exponent + 1) return out;
    *out++ = '.';
    return append(digits.substr(whole), out);
  }
  *out++ = digits.front();
  if (count > 1) {
    *out++ = '.';
    out = append(digits.substr(1), out);
  }
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int size = std::abs(exponent);
  constexpr int two_digits = 100;
  std::array<char, 3> text{};
  write_digits(text.data() + text.size(), static_cast<std::uint64_t>(size), 3);
  return append(std::string_view(text.data(), text.size()).substr(size < two_digits ? 1 : 0), out);
}

// The quick way for most numbers: their digits from one product in doubles, where its rounding
// cannot have changed them. Null where the library must write the number. The library's
// conversion took 690 instructions a number, this takes 250 (callgrind, the table of
// C0*exp(n*t), 10^5 rows): the table mode's rows per second against the one-formula program
// (bench/compare.py), which writes its numbers through the library, need it.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as format_number takes them
char* quick_format(char* out, double number, int precision) {
  const double size = std::fabs(number);
  if (precision > most_quick_digits || !(size >= smallest_quick && size <= largest_quick)) {
    return nullptr;
  }
  const std::optional<decimal> scaled_digits = significant_digits(size, precision);
  if (!scaled_digits) return nullptr;
  std::array<char, most_quick_digits> digits{};
  write_digits(digits.data() + precision, scaled_digits->significand, precision);
  if (number < 0) *out++ = '-';
  return lay_out(out, std::string_view(digits.data(), static_cast<std::size_t>(precision)),
                 scaled_digits->exponent);
}

// Whether the number's neighbours lie as far below it as above: true but where its significand
// is a power of two, whose lower neighbour is half as far away as its upper one.
bool evenly_spaced(double number) {
  constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 52) - 1;
  return (std::bit_cast<std::uint64_t>(number) & fraction_mask) != 0;
}

// The first count of digits, from `fewest` on, whose %g text reads back as the number, written.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): as format_number takes them
char* first_that_reads_back(char* out, double number, int fewest) {
  for (int digits = fewest; digits < most_digits; ++digits) {
    char* const end = format_number(out, number, digits);
    const double back = leading_number(std::string_view(out, static_cast<std::size_t>(end - out)));
    if (std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(number)) return end;
  }
  return format_number(out, number, most_digits);
}

// The library's shortest digits are those of the decimal nearest the number among the shortest
// that read back. Where the neighbours are evenly spaced, the nearest decimal of that many digits
// reads back whenever any does, so those are %g's digits too; elsewhere the nearest may fall
// short of the closer neighbour while a farther one reads back, and %g's own texts are tried.
// The library's text is taken apart in place, its exponent read from its end: -d 0 over 10^5 rows
// of C0*exp(n*t) takes 174.3 M instructions (callgrind), -d 17 193.8 M; with the digits copied out
// and the 'e' searched for, 179.9 M.
char* shortest_format(char* out, double number) {
  std::array<char, longest_number> text{};
  // d.ddde+XX, one place in, so that the first digit can take the point's place before the rest.
  char* const first = text.data() + 1;
  const char* const end = std::to_chars(first, text.data() + text.size(), std::fabs(number),
                                        std::chars_format::scientific)
                              .ptr;
  const bool single = first[1] == 'e';
  const char* const digits = single ? first : first + 1;
  // Two digits of exponent, or three from 1e100 and below 1e-99.
  constexpr std::ptrdiff_t short_exponent = 4;
  const char* const exponent_at =
      end[-short_exponent] == 'e' ? end - short_exponent : end - short_exponent - 1;
  const auto count = static_cast<std::size_t>(exponent_at - digits);
  if (!evenly_spaced(number)) return first_that_reads_back(out, number, static_cast<int>(count));
  first[1] = first[0];
  int exponent = 0;
  constexpr int base = 10;
  for (const char* at = exponent_at + 2; at < end; ++at) exponent = exponent * base + (*at - '0');
  if (exponent_at[1] == '-') exponent = -exponent;
  if (std::signbit(number)) *out++ = '-';
  return lay_out(out, std::string_view(digits, count), exponent);
}

}  // namespace

char* format_number(char* first, double number, int digits) {
  // Libraries spell these differently ("-nan(ind)", "-NaN", "1.#INF"): the program writes them
  // the one way on every system, with the sign that the number carries.
  if (std::isnan(number) || std::isinf(number)) {
    const std::string_view word = std::isnan(number) ? "nan" : "inf";
    if (std::signbit(number)) *first++ = '-';
    return word.copy(first, word.size()) + first;
  }
  if (digits == shortest_digits) return shortest_format(first, number);
  if (char* const end = quick_format(first, number, digits)) return end;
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

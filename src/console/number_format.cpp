// Numbers printed as the dialogue and the command line show them, without the stream's locale.
#include "console/number_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace calcola {

namespace {

// Every power of ten that a double reaches, each the double nearest to it (exact up to 1e22).
constexpr std::array<double, 309> powers_of_ten = {
    1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,
    1e13,  1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,
    1e26,  1e27,  1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,
    1e39,  1e40,  1e41,  1e42,  1e43,  1e44,  1e45,  1e46,  1e47,  1e48,  1e49,  1e50,  1e51,
    1e52,  1e53,  1e54,  1e55,  1e56,  1e57,  1e58,  1e59,  1e60,  1e61,  1e62,  1e63,  1e64,
    1e65,  1e66,  1e67,  1e68,  1e69,  1e70,  1e71,  1e72,  1e73,  1e74,  1e75,  1e76,  1e77,
    1e78,  1e79,  1e80,  1e81,  1e82,  1e83,  1e84,  1e85,  1e86,  1e87,  1e88,  1e89,  1e90,
    1e91,  1e92,  1e93,  1e94,  1e95,  1e96,  1e97,  1e98,  1e99,  1e100, 1e101, 1e102, 1e103,
    1e104, 1e105, 1e106, 1e107, 1e108, 1e109, 1e110, 1e111, 1e112, 1e113, 1e114, 1e115, 1e116,
    1e117, 1e118, 1e119, 1e120, 1e121, 1e122, 1e123, 1e124, 1e125, 1e126, 1e127, 1e128, 1e129,
    1e130, 1e131, 1e132, 1e133, 1e134, 1e135, 1e136, 1e137, 1e138, 1e139, 1e140, 1e141, 1e142,
    1e143, 1e144, 1e145, 1e146, 1e147, 1e148, 1e149, 1e150, 1e151, 1e152, 1e153, 1e154, 1e155,
    1e156, 1e157, 1e158, 1e159, 1e160, 1e161, 1e162, 1e163, 1e164, 1e165, 1e166, 1e167, 1e168,
    1e169, 1e170, 1e171, 1e172, 1e173, 1e174, 1e175, 1e176, 1e177, 1e178, 1e179, 1e180, 1e181,
    1e182, 1e183, 1e184, 1e185, 1e186, 1e187, 1e188, 1e189, 1e190, 1e191, 1e192, 1e193, 1e194,
    1e195, 1e196, 1e197, 1e198, 1e199, 1e200, 1e201, 1e202, 1e203, 1e204, 1e205, 1e206, 1e207,
    1e208, 1e209, 1e210, 1e211, 1e212, 1e213, 1e214, 1e215, 1e216, 1e217, 1e218, 1e219, 1e220,
    1e221, 1e222, 1e223, 1e224, 1e225, 1e226, 1e227, 1e228, 1e229, 1e230, 1e231, 1e232, 1e233,
    1e234, 1e235, 1e236, 1e237, 1e238, 1e239, 1e240, 1e241, 1e242, 1e243, 1e244, 1e245, 1e246,
    1e247, 1e248, 1e249, 1e250, 1e251, 1e252, 1e253, 1e254, 1e255, 1e256, 1e257, 1e258, 1e259,
    1e260, 1e261, 1e262, 1e263, 1e264, 1e265, 1e266, 1e267, 1e268, 1e269, 1e270, 1e271, 1e272,
    1e273, 1e274, 1e275, 1e276, 1e277, 1e278, 1e279, 1e280, 1e281, 1e282, 1e283, 1e284, 1e285,
    1e286, 1e287, 1e288, 1e289, 1e290, 1e291, 1e292, 1e293, 1e294, 1e295, 1e296, 1e297, 1e298,
    1e299, 1e300, 1e301, 1e302, 1e303, 1e304, 1e305, 1e306, 1e307, 1e308,
};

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

}  // namespace

char* format_number(char* first, double number, int digits) {
  // Libraries spell these differently ("-nan(ind)", "-NaN", "1.#INF"): the program writes them
  // the one way on every system, with the sign that the number carries.
  if (std::isnan(number) || std::isinf(number)) {
    const std::string_view word = std::isnan(number) ? "nan" : "inf";
    if (std::signbit(number)) *first++ = '-';
    return word.copy(first, word.size()) + first;
  }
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

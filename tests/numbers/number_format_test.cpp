#include "numbers/number_format.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "numbers/number_text.h"

namespace calcola {
namespace {

std::string written(double number) {
  std::ostringstream out;
  write_number(out, number);
  return out.str();
}

TEST(number_format_test, writes_the_same_bytes_as_a_default_formatted_stream) {
  const double rows[] = {
      0.0, -0.0, 3.0, 5.0, -7.0, 1.0 / 3.0, -2.0 / 3.0, 2.5e3, 0.5, 3.29744, std::exp(2.0),
      // Where fixed form turns into exponent form, and where rounding carries into a new digit.
      99999.0, 100000.0, 999999.0, 999999.4, 999999.5, 1e6, 1234567.0, 0.0001, 0.00012345678, 1e-5,
      9.999995e-5,
      // Extremes.
      1e300, -1e300, 1e-300, DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(), 1e-310,
      -4.9e-320};
  for (const double number : rows) {
    std::ostringstream stream;
    stream << number;
    SCOPED_TRACE(stream.str());
    EXPECT_EQ(written(number), stream.str());
  }
}

TEST(number_format_test, uses_six_significant_digits_and_drops_trailing_zeros) {
  struct row {
    double number;
    const char* text;
  };
  const row rows[] = {
      {5.0, "5"},     {1.0 / 3.0, "0.333333"}, {2.5e3, "2500"},   {100000.0, "100000"},
      {1e6, "1e+06"}, {1e-5, "1e-05"},         {1e300, "1e+300"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(written(r.number), r.text);
  }
}

std::string library_text(double number, int digits) {
  std::array<char, longest_number> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), number,
                                    std::chars_format::general, digits);
  return {text.data(), result.ptr};
}

std::string formatted(double number, int digits) {
  std::array<char, longest_number> text{};
  return {text.data(), format_number(text.data(), number, digits)};
}

// Numbers where a digit is most easily got wrong: halves of the last digit asked for, which are
// rounded as their double lies, numbers just around powers of ten, where a digit carries into
// the next and %g may change form, and numbers of every size.
std::vector<double> hard_numbers(std::mt19937_64& draw) {
  std::vector<double> numbers;
  const auto nearest = [](const std::string& text) { return strtod_leading_number(text); };
  for (int round = 0; round < 20000; ++round) {
    // d.ddd...5e±X, with up to 17 digits before the 5.
    std::string text = std::to_string(1 + draw() % 9) + ".";
    const std::size_t more = draw() % 17;
    for (std::size_t i = 0; i < more; ++i) text += static_cast<char>('0' + draw() % 10);
    text += "5e" + std::to_string(static_cast<int>(draw() % 80) - 40);
    numbers.push_back(nearest(text));
    // 10^X and its neighbours, and 9.99...95e±X.
    const double power = std::pow(10.0, static_cast<int>(draw() % 600) - 300);
    numbers.push_back(power);
    numbers.push_back(std::nextafter(power, 0.0));
    numbers.push_back(std::nextafter(power, 1e308));
    numbers.push_back(nearest(std::string("9.9999999999999995").substr(0, 3 + draw() % 16) + "5e" +
                              std::to_string(static_cast<int>(draw() % 40) - 20)));
    // Any double, and any size from 1e-300 to 1e300.
    numbers.push_back(std::bit_cast<double>(draw()));
    numbers.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(draw)));
    numbers.push_back(static_cast<double>(draw() % 100000000));
  }
  return numbers;
}

TEST(number_format_test, every_count_of_digits_gives_the_library_conversions_bytes) {
  std::mt19937_64 draw(20261217);
  for (const double number : hard_numbers(draw)) {
    for (int digits = fewest_digits; digits <= most_digits; ++digits) {
      for (const double signed_number : {number, -number}) {
        if (std::isnan(signed_number) || std::isinf(signed_number)) continue;
        const std::string want = library_text(signed_number, digits);
        ASSERT_EQ(formatted(signed_number, digits), want) << "digits " << digits;
      }
    }
  }
}

// The C library's answer for the fewest digits: the first count whose %g text reads back.
std::string first_that_reads_back(double number) {
  std::array<char, longest_number> text{};
  for (int digits = fewest_digits; digits <= most_digits; ++digits) {
    (void)std::snprintf(text.data(), text.size(), "%.*g", digits, number);
    const double back = std::strtod(text.data(), nullptr);
    if (std::bit_cast<std::uint64_t>(back) == std::bit_cast<std::uint64_t>(number)) break;
  }
  return text.data();
}

TEST(number_format_test, the_fewest_digits_that_read_back_are_laid_out_as_g_lays_them_out) {
  struct row {
    double number;
    const char* text;
  };
  const row rows[] = {
      {902.09681405004153, "902.0968140500415"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      // One digit is %.1g's layout: the exponent form from the second digit before the point.
      {100.0, "1e+02"},
      {120.0, "1.2e+02"},
      {123456.0, "123456"},
      {0.0001, "0.0001"},
      {1e-5, "1e-05"},
      // 17 digits print it 9.9999999999999992e+22.
      {1e23, "1e+23"},
      {9007199254740993.0, "9007199254740992"},
      {0.0, "0"},
      {-0.0, "-0"},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0), "-nan"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(formatted(r.number, shortest_digits), r.text);
  }
}

// Powers of two are where the nearest decimal of the fewest digits may not read back while a
// farther one does: their lower neighbour is nearer than their upper one.
TEST(number_format_test, the_fewest_digits_are_the_c_librarys_for_every_power_of_two_and_more) {
  std::vector<double> numbers;
  for (int power = -1074; power <= 1023; ++power) {
    const double exact = std::ldexp(1.0, power);
    numbers.insert(numbers.end(),
                   {exact, std::nextafter(exact, 0.0), std::nextafter(exact, 2.0 * exact)});
  }
  std::mt19937_64 draw(20261218);
  // A quarter of the hard numbers: the reference tries every count of digits in turn.
  const std::vector<double> hard = hard_numbers(draw);
  for (std::size_t at = 0; at < hard.size(); at += 4) numbers.push_back(hard[at]);
  for (const double number : numbers) {
    for (const double signed_number : {number, -number}) {
      if (std::isnan(signed_number) || std::isinf(signed_number)) continue;
      ASSERT_EQ(formatted(signed_number, shortest_digits), first_that_reads_back(signed_number))
          << std::bit_cast<std::uint64_t>(signed_number);
    }
  }
}

// Libraries spell these differently ("-nan(ind)", "-NaN", "1.#INF"); the program writes them
// the same on every system, a NaN with the sign that it carries.
TEST(number_format_test, infinities_and_nans_are_spelt_alike_everywhere) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(written(inf), "inf");
  EXPECT_EQ(written(-inf), "-inf");
  EXPECT_EQ(written(std::copysign(nan, 1.0)), "nan");
  EXPECT_EQ(written(std::copysign(nan, -1.0)), "-nan");
  EXPECT_EQ(written(std::copysign(std::numeric_limits<double>::signaling_NaN(), -1.0)), "-nan");
}

}  // namespace
}  // namespace calcola

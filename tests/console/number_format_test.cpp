#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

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

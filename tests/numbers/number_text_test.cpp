// The conversion that stands in where the C++ library cannot turn text into a double: it must
// give atof's number, bit for bit, and keep reading '.' as the point whatever the locale says.
#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace calcola {
namespace {

bool same_number(double got, double want) {
  if (std::isnan(want)) return std::isnan(got) && std::signbit(got) == std::signbit(want);
  return std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
}

TEST(strtod_leading_number_test, agrees_with_atof_and_with_the_library_conversion) {
  const std::string_view texts[] = {
      "12",
      ".5",
      "-12.5",
      "+.5",
      "2.5E+3",
      "1E-2",
      "-0",
      "2E+",
      "5.",
      ".",
      "",
      "-",
      "+-1",
      "1E+-2",
      "E5",
      "12abc",
      "1E+999",
      "-1E+999",
      "1E-999",
      "-1E-999",
      "4.9E-324",
      "2.4703282292062328E-324",
      "1.7976931348623159E+308",
      "0.30000000000000004",
      "9007199254740993",
      "1.00000000000000011102230246251565404236316680908203126",
      "0.0000000000000000000000000000000000000000000000000000000000000000000000000001E+76"};
  for (const std::string_view text : texts) {
    const std::string copy(text);
    SCOPED_TRACE(copy.substr(0, 60));
    const double want = std::atof(copy.c_str());
    EXPECT_TRUE(same_number(strtod_leading_number(text), want));
    EXPECT_TRUE(same_number(leading_number(text), want));
  }
  // Only the view is read.
  EXPECT_TRUE(same_number(strtod_leading_number(std::string_view("1.25E+3").substr(0, 4)), 1.25));
}

// Decimals of every length up to past the point where a double stops holding their digits, with
// what may follow a number in a cell or a line: the number and its length are the C conversion's.
TEST(leading_number_test, reads_decimals_as_atof_does_bit_for_bit) {
  std::mt19937_64 draw(20261217);
  const std::string_view signs[] = {"", "-", "+"};
  const std::string_view after[] = {"", "e", "E5", ".", ",5", "x", " ", "*2"};
  for (int round = 0; round < 20000; ++round) {
    std::string text(signs[draw() % 3]);
    const std::size_t whole = draw() % 18;
    for (std::size_t i = 0; i < whole; ++i) text += static_cast<char>('0' + draw() % 10);
    if (draw() % 4 != 0) {
      text += '.';
      const std::size_t fraction = draw() % 24;
      for (std::size_t i = 0; i < fraction; ++i) text += static_cast<char>('0' + draw() % 10);
    }
    text += after[draw() % std::size(after)];
    SCOPED_TRACE(text);
    std::size_t want_length = 0;
    std::size_t length = 0;
    const double want = strtod_leading_number(text, want_length);
    ASSERT_TRUE(same_number(leading_number(text, length), want));
    ASSERT_EQ(length, want_length);
  }
}

// Where strtod reads more than a decimal number, both conversions read only the number.
TEST(strtod_leading_number_test, reads_neither_blanks_nor_hexadecimal) {
  struct row {
    std::string_view text;
    double number;
  };
  const row rows[] = {{"0x10", 0.0}, {"-0x1p3", -0.0}, {"+0X1", 0.0}, {" 5", 0.0}, {"\t-5", 0.0},
                      {"0x", 0.0},   {"00x1", 0.0},    {"-", 0.0},    {"0", 0.0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_TRUE(same_number(strtod_leading_number(r.text), r.number));
    EXPECT_TRUE(same_number(leading_number(r.text), r.number));
  }
}

TEST(strtod_leading_number_test, reads_a_point_and_stops_at_a_comma_in_a_comma_locale) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  bool found = false;
  for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "de_DE.utf8", "it_IT"}) {
    found = std::setlocale(LC_NUMERIC, name) != nullptr && std::atof("0,5") == 0.5;
    if (found) break;
  }
  if (!found) {
    std::setlocale(LC_NUMERIC, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  struct row {
    std::string_view text;
    double number;
  };
  const row rows[] = {{"0.5", 0.5}, {"0,5", 0.0}, {"2,5", 2.0}, {"-1.25E+2", -125.0}, {"7", 7.0}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_TRUE(same_number(strtod_leading_number(r.text), r.number));
    EXPECT_TRUE(same_number(leading_number(r.text), r.number));
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace calcola

namespace calcola {
namespace {

// A table's numbers by their marks: one reading each, and none for a mark out of place.
TEST(marked_number_test, reads_each_text_by_its_marks_alone) {
  struct marked_case {
    const char* text;
    char decimal;
    char thousands;
    std::optional<double> expected;
  };
  constexpr char none = number_marks::no_thousands;
  const std::vector<marked_case> cases = {
      {"1.234,5", ',', '.', 1234.5},
      {"-1,234,567.25e2", '.', ',', -123456725.0},
      {"1\xC2\xA0"
       "234,5",
       ',', ' ', 1234.5},
      {"31\xA0"
       "889\xA0"
       "923",
       '.', ' ', 31889923.0},
      {".5", ',', none, std::nullopt},
      {",5", '.', none, std::nullopt},
      {",5", ',', none, 0.5},
      {"1,23", '.', ',', std::nullopt},
      {"1234,567", '.', ',', std::nullopt},
      {"1.5", ',', '.', std::nullopt},
      {"nan(1)", '.', none, std::nullopt},
      {"inf", ',', '.', HUGE_VAL},
  };
  for (const marked_case& c : cases) {
    SCOPED_TRACE(c.text);
    number_marks marks;
    marks.decimal = c.decimal;
    marks.thousands = c.thousands;
    bool is_number = false;
    const double got = marked_number(c.text, marks, is_number);
    EXPECT_EQ(is_number, c.expected.has_value());
    EXPECT_EQ(got, c.expected.value_or(0.0));
  }
}

}  // namespace
}  // namespace calcola

// The token readers, read_number and the number conversions.
#include "scanner/token_readers.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "numbers/number_text.h"

namespace calcola {
namespace {

// Shows a number exactly, so that -0 and 0 differ in a failure message.
std::string exact(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", x);
  return text;
}

// Equal numbers, bit for bit (the sign of zero counts); any two NaNs of one sign are equal.
testing::AssertionResult same_number(double got, double want) {
  const bool equal = std::isnan(want)
                         ? std::isnan(got) && std::signbit(got) == std::signbit(want)
                         : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
  if (equal) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << exact(got) << ", want " << exact(want);
}

// A parser whose status is already -1, with a message of its own.
void spoil(parser& p) {
  p.record_error("earlier error");
  ASSERT_EQ(p.status(), -1);
}

// The readers' results on one text, after the cursor has been placed by construction.
struct reader_row {
  std::string_view text;
  std::string_view returned;
  int status;
  std::string_view message;
  char current;  // after the reader
  bool at_end;
};

template <typename Reader>
void check_rows(const reader_row* first, const reader_row* last, Reader read) {
  for (const reader_row* r = first; r != last; ++r) {
    SCOPED_TRACE(testing::Message() << "text '" << r->text << "'");
    parser p(r->text);
    EXPECT_EQ(read(p), r->returned);
    EXPECT_EQ(p.status(), r->status);
    EXPECT_EQ(p.message(), r->message);
    EXPECT_EQ(p.current(), r->current);
    EXPECT_EQ(p.at_end(), r->at_end);
  }
}

// ---- read_name ---------------------------------------------------------------------------

TEST(read_name_test, reads_letters_and_digits_upper_cased) {
  const reader_row rows[] = {
      {"Tau2 + x", "TAU2", 0, "", '+', false},
      {"x_1", "X", 0, "", '_', false},  // an underscore ends a name
      {"abc", "ABC", 0, "", '\0', true},
      {"a1b2c3", "A1B2C3", 0, "", '\0', true},
      {"C0*exp(n*t)", "C0", 0, "", '*', false},
      {"exp(", "EXP", 0, "", '(', false},
      {"x \t\n y", "X", 0, "", 'y', false},  // the white space after the name is skipped
      {"x\ry", "X", 0, "", '\r', false},
      {"ab cd", "AB", 0, "", 'c', false},  // no white space inside a name
      {"z\xE9", "Z", 0, "", '\xE9', false},
      {"ZzZ9", "ZZZ9", 0, "", '\0', true},
  };
  check_rows(std::begin(rows), std::end(rows), [](parser& p) { return p.read_name(); });
}

TEST(read_name_test, records_name_expected_when_not_on_a_letter) {
  const reader_row rows[] = {
      {"2x", "", -1, "name expected", '2', false},  // the cursor does not move
      {"_x", "", -1, "name expected", '_', false},
      {"+a", "", -1, "name expected", '+', false},
      {"(", "", -1, "name expected", '(', false},
      {"", "", -1, "name expected", '\0', true},
      {"\xE9t\xE9", "", -1, "name expected", '\xE9', false},  // no byte above 127 is a letter
      {"\xC0", "", -1, "name expected", '\xC0', false},
      {"\rx", "", -1, "name expected", '\r', false},
  };
  check_rows(std::begin(rows), std::end(rows), [](parser& p) { return p.read_name(); });
}

// ---- read_integer and read_signed_integer ------------------------------------------------

TEST(read_integer_test, reads_digits) {
  const reader_row rows[] = {
      {"007", "007", 0, "", '\0', true},  // leading zeros stay
      {"12 34", "12", 0, "", '3', false},
      {"12.5", "12", 0, "", '.', false},
      {"9e2", "9", 0, "", 'e', false},
      {"0", "0", 0, "", '\0', true},
      {"42 \t", "42", 0, "", '\0', true},
      {"123456789012345678901234567890", "123456789012345678901234567890", 0, "", '\0', true},
      {"x", "", -1, "Integer expected", 'x', false},
      {"+1", "", -1, "Integer expected", '+', false},  // no sign
      {".5", "", -1, "Integer expected", '.', false},
      {"", "", -1, "Integer expected", '\0', true},
  };
  check_rows(std::begin(rows), std::end(rows), [](parser& p) { return p.read_integer(); });
}

TEST(read_integer_test, signed_reads_an_optional_sign_then_digits) {
  const reader_row rows[] = {
      {"+12", "+12", 0, "", '\0', true},
      {"-7)", "-7", 0, "", ')', false},
      {"- \t7", "-7", 0, "", '\0', true},  // the sign's expect_char skips the white space
      {"12", "12", 0, "", '\0', true},
      {"+x", "+", -1, "Integer expected", 'x', false},   // the sign stays consumed
      {"--1", "-", -1, "Integer expected", '-', false},  // one sign only
      {"+", "+", -1, "Integer expected", '\0', true},
      {"", "", -1, "Integer expected", '\0', true},
  };
  check_rows(std::begin(rows), std::end(rows), [](parser& p) { return p.read_signed_integer(); });
}

// ---- read_float, read_signed_float, read_number ------------------------------------------

// One literal: what read_float returns, how it leaves the parser, and the value read_number
// appends for the same text (with '.' as decimal separator).
struct float_row {
  std::string_view text;
  std::string_view returned;
  double number;
  int status;
  std::string_view message;
  char current;
  bool at_end;
};

constexpr std::string_view float_expected = "Float expected";
constexpr std::string_view integer_expected = "Integer expected";

const float_row float_rows[] = {
    // The edge cases.
    {"12", "12", 12, 0, "", '\0', true},
    {".5", ".5", 0.5, 0, "", '\0', true},
    {"3.25", "3.25", 3.25, 0, "", '\0', true},
    {"2.5e3", "2.5E+3", 2500, 0, "", '\0', true},
    {"1E-2", "1E-2", 0.01, 0, "", '\0', true},
    {"4e+1", "4E+1", 40, 0, "", '\0', true},
    {"1. 5", "1.5", 1.5, 0, "", '\0', true},  // white space after the point is skipped
    {"1 .5", "1", 1, 0, "", '.', false},      // white space before the point ends the number
    {"7 e 2", "7E+2", 700, 0, "", '\0', true},
    {"2 exp(1)", "2E+", 2, -1, integer_expected, 'x', false},  // a letter e starts an exponent
    {"2e", "2E+", 2, -1, integer_expected, '\0', true},
    {"5.", "5.", 5, -1, float_expected, '\0', true},
    {".", ".", 0, -1, float_expected, '\0', true},
    // One exponent sign at most: a second one is an error, not a part of the exponent.
    {"1e+-2", "1E+", 1, -1, integer_expected, '-', false},
    {"1e--2", "1E-", 1, -1, integer_expected, '-', false},
    {"1e-+2", "1E-", 1, -1, integer_expected, '+', false},
    {"1e2", "1E+2", 100, 0, "", '\0', true},
    {"1e+2", "1E+2", 100, 0, "", '\0', true},
    // White space around the exponent's parts.
    {"1e 2", "1E+2", 100, 0, "", '\0', true},
    {"1e+ 2", "1E+2", 100, 0, "", '\0', true},
    {"7 e - 2", "7E-2", 0.07, 0, "", '\0', true},
    {"1.5 e3", "1.5E+3", 1500, 0, "", '\0', true},
    {"1e+ x", "1E+", 1, -1, integer_expected, 'x', false},
    {"3E2", "3E+2", 300, 0, "", '\0', true},
    // Where a number ends.
    {"12 ", "12", 12, 0, "", '\0', true},
    {"12 + 3", "12", 12, 0, "", '+', false},
    {"1e5 * 2", "1E+5", 1e5, 0, "", '*', false},
    {"1.5.2", "1.5", 1.5, 0, "", '.', false},
    {"1e3.5", "1E+3", 1000, 0, "", '.', false},
    {"1.5e3x", "1.5E+3", 1500, 0, "", 'x', false},
    {"2)", "2", 2, 0, "", ')', false},
    {"2\r", "2", 2, 0, "", '\r', false},
    {"1,5", "1", 1, 0, "", ',', false},  // the readers accept only '.'
    {"007.50", "007.50", 7.5, 0, "", '\0', true},
    {"0.000", "0.000", 0, 0, "", '\0', true},
    // Errors at the fraction.
    {"5.x", "5.", 5, -1, float_expected, 'x', false},
    {"5. x", "5.", 5, -1, float_expected, 'x', false},  // the blanks after the point go first
    {"5.e3", "5.", 5, -1, float_expected, 'e', false},
    {"..5", ".", 0, -1, float_expected, '.', false},
    // Not on a number.
    {"x", "", 0, -1, float_expected, 'x', false},
    {"e5", "", 0, -1, float_expected, 'e', false},
    {"", "", 0, -1, float_expected, '\0', true},
    // Range and precision: the text is kept, the conversion rounds, overflows or underflows.
    {"1E999", "1E+999", HUGE_VAL, 0, "", '\0', true},
    {"1e-999", "1E-999", 0, 0, "", '\0', true},
    {"123456789012345678901234567890", "123456789012345678901234567890", 1.2345678901234568e29, 0,
     "", '\0', true},
    {"0.1", "0.1", 0.1, 0, "", '\0', true},
    {"9007199254740993", "9007199254740993", 9007199254740992.0, 0, "", '\0', true},
    {"4.9e-324", "4.9E-324", 4.9e-324, 0, "", '\0', true},
    {"1.7976931348623157e308", "1.7976931348623157E+308", 1.7976931348623157e308, 0, "", '\0',
     true},
};

TEST(read_float_test, returns_the_normalised_text_and_leaves_the_cursor) {
  for (const float_row& r : float_rows) {
    SCOPED_TRACE(testing::Message() << "text '" << r.text << "'");
    parser p(r.text);
    EXPECT_EQ(p.read_float(), r.returned);
    EXPECT_EQ(p.status(), r.status);
    EXPECT_EQ(p.message(), r.message);
    EXPECT_EQ(p.current(), r.current);
    EXPECT_EQ(p.at_end(), r.at_end);
  }
}

TEST(read_float_test, takes_no_sign) {
  // read_number reads a signed float, so these rows are read_float's alone.
  const reader_row rows[] = {
      {"+5", "", -1, float_expected, '+', false},
      {"-.5", "", -1, float_expected, '-', false},
  };
  check_rows(std::begin(rows), std::end(rows), [](parser& p) { return p.read_float(); });
}

TEST(read_float_test, a_successful_text_has_the_normal_form) {
  // Digits, optionally '.' and digits, optionally 'E', one sign and digits; never white space,
  // 'e' or ','.
  // The texts that the reader returns, held against the form itself, not against the rows.
  for (const float_row& r : float_rows) {
    parser p(r.text);
    const std::string t(p.read_float());
    if (p.status() != 0) continue;
    SCOPED_TRACE(t);
    EXPECT_EQ(t.find_first_not_of("0123456789.E+-"), std::string_view::npos);
    const std::size_t e = t.find('E');
    if (e != std::string_view::npos) {
      ASSERT_LT(e + 2, t.size());
      EXPECT_TRUE(t[e + 1] == '+' || t[e + 1] == '-');
      EXPECT_EQ(t.find_first_not_of("0123456789", e + 2), std::string_view::npos);
    }
  }
}

TEST(read_number_test, appends_one_constant_with_the_value_of_the_text_read) {
  for (const float_row& r : float_rows) {
    SCOPED_TRACE(testing::Message() << "text '" << r.text << "'");
    parser p(r.text);
    symbol_store infix;
    read_number(p, '.', infix);
    ASSERT_EQ(infix.size(), 1u);  // even after an error
    EXPECT_EQ(infix.back().kind(), symbol::kind_constant);
    EXPECT_TRUE(same_number(infix.back().get_value(), r.number));
    EXPECT_EQ(p.status(), r.status);
    EXPECT_EQ(p.message(), r.message);
    EXPECT_EQ(p.current(), r.current);
  }
}

TEST(read_number_test, appends_at_the_end_and_keeps_what_was_there) {
  symbol_store infix;
  infix.emplace_back(operation_table[0]);
  const symbol* first = &infix.front();
  parser p("1.5 2.5e1 x");
  read_number(p, '.', infix);
  read_number(p, '.', infix);
  ASSERT_EQ(infix.size(), 3u);
  EXPECT_EQ(&infix.front(), first);
  EXPECT_EQ(infix[0].kind(), symbol::kind_operation);
  EXPECT_EQ(infix[1].get_value(), 1.5);
  EXPECT_EQ(infix[2].get_value(), 25.0);
  EXPECT_EQ(p.current(), 'x');
  EXPECT_EQ(p.status(), 0);

  read_number(p, '.', infix);  // not on a number: a constant 0 all the same
  ASSERT_EQ(infix.size(), 4u);
  EXPECT_TRUE(same_number(infix[3].get_value(), 0.0));
  EXPECT_EQ(p.status(), -1);
  EXPECT_EQ(p.message(), float_expected);
  EXPECT_EQ(infix[3].get_target_value()->get_name(), "costant");
}

TEST(read_signed_float_test, takes_an_optional_sign_before_the_number) {
  struct row {
    std::string_view text;
    std::string_view returned;
    double number;
    int status;
    std::string_view message;
    char current;
  };
  const row rows[] = {
      {"-2.5e3", "-2.5E+3", -2500, 0, "", '\0'},
      {"+.5", "+.5", 0.5, 0, "", '\0'},
      {"- 1", "-1", -1, 0, "", '\0'},  // white space after the sign is skipped
      {"-0", "-0", -0.0, 0, "", '\0'},
      {"+1e-1", "+1E-1", 0.1, 0, "", '\0'},
      {"-1e999", "-1E+999", -HUGE_VAL, 0, "", '\0'},
      {"-1e-999", "-1E-999", -0.0, 0, "", '\0'},
      {"12", "12", 12, 0, "", '\0'},
      // A sign and no number: the value is atof's, a plain 0 and not -0.
      {"-", "-", 0.0, -1, float_expected, '\0'},
      {"+", "+", 0.0, -1, float_expected, '\0'},
      {"-x", "-", 0.0, -1, float_expected, 'x'},
      {"--1", "-", 0.0, -1, float_expected, '-'},
      {"+-1", "+", 0.0, -1, float_expected, '-'},
      {"-.", "-.", 0.0, -1, float_expected, '\0'},
      {"-5.", "-5.", -5, -1, float_expected, '\0'},
      {"-2e", "-2E+", -2, -1, integer_expected, '\0'},
      {"-1e+-2", "-1E+", -1, -1, integer_expected, '-'},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "text '" << r.text << "'");
    parser reader(r.text);
    EXPECT_EQ(reader.read_signed_float(), r.returned);
    EXPECT_EQ(reader.status(), r.status);
    EXPECT_EQ(reader.message(), r.message);
    EXPECT_EQ(reader.current(), r.current);

    parser number_reader(r.text);
    symbol_store infix;
    read_number(number_reader, '.', infix);
    ASSERT_EQ(infix.size(), 1u);
    EXPECT_TRUE(same_number(infix.back().get_value(), r.number));
  }
}

// What one reader does on a parser whose status is already -1: nothing is read but a leading
// sign, and a reader records its own message only when its start test fails.
struct after_error_row {
  const char* reader;
  std::string (*read)(parser&);
  std::string_view text;
  std::string returned;
  std::string_view message;
  char current;
};

// read_number appends a constant all the same: its number stands for the text returned.
std::string number_read(parser& p) {
  symbol_store infix;
  read_number(p, '.', infix);
  return infix.size() == 1 ? std::to_string(infix.back().get_value()) : "no single constant";
}

TEST(token_readers_test, after_an_earlier_error_read_nothing_but_a_leading_sign) {
  const after_error_row rows[] = {
      {"read_name", [](parser& p) { return p.read_name(); }, "abc", "", "earlier error", 'a'},
      {"read_name", [](parser& p) { return p.read_name(); }, "1 ", "", "name expected", '1'},
      {"read_integer", [](parser& p) { return p.read_integer(); }, "12", "", "earlier error", '1'},
      {"read_integer", [](parser& p) { return p.read_integer(); }, "x", "", integer_expected, 'x'},
      {"read_signed_integer", [](parser& p) { return p.read_signed_integer(); }, "- 5", "-",
       "earlier error", '5'},
      {"read_float", [](parser& p) { return p.read_float(); }, "2.5", "", "earlier error", '2'},
      {"read_float", [](parser& p) { return p.read_float(); }, "x", "", float_expected, 'x'},
      {"read_signed_float", [](parser& p) { return p.read_signed_float(); }, "-2.5", "-",
       "earlier error", '2'},
      {"read_number", number_read, "7", std::to_string(0.0), "earlier error", '7'},
  };
  for (const after_error_row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.reader << " on '" << r.text << "'");
    parser p(r.text);
    spoil(p);
    EXPECT_EQ(r.read(p), r.returned);
    EXPECT_EQ(p.message(), r.message);
    EXPECT_EQ(p.current(), r.current);
    EXPECT_EQ(p.status(), -1);
  }
}

// ---- conversions against atof ------------------------------------------------------------

// Texts of the readers' alphabet, whole and partial, in and out of range.
constexpr std::string_view conversion_texts[] = {
    "12",
    ".5",
    "3.25",
    "2.5E+3",
    "1E-2",
    "4E+1",
    "007",
    "0",
    "-0",
    "+0",
    "-12.5",
    "+.5",
    // Partial texts: what a reader returns after an error.
    "2E+",
    "2E-",
    "2E",
    "5.",
    "-5.",
    ".",
    "-.",
    "+.",
    "",
    "+",
    "-",
    "--1",
    "+-1",
    "-+1",
    "1E+-2",
    "1E--2",
    "E5",
    "-E5",
    // Overflow and underflow, and their signs.
    "1E+999",
    "-1E+999",
    "1E-999",
    "-1E-999",
    "1E+308",
    "1.8E+308",
    "1.7976931348623157E+308",
    "1.7976931348623158E+308",
    "1.7976931348623159E+308",
    "2.2250738585072014E-308",
    "2.2250738585072011E-308",
    "4.9E-324",
    "2.4703282292062327E-324",
    "2.4703282292062328E-324",
    "1E-320",
    // Correct rounding.
    "0.1",
    "0.30000000000000004",
    "9007199254740993",
    "9007199254740995",
    "1.00000000000000011102230246251565404236316680908203125",
    "1.00000000000000011102230246251565404236316680908203126",
    "123456789012345678901234567890",
    "3.141592653589793238462643383279502884197",
    "0.000000000000000000000000000000000000000000000000001E+51",
    "100000000000000000000000000000000000000000000000000E-50",
    // The readers never give these, but leading_number agrees with atof on them too.
    "inf",
    "-inf",
    "INF",
    "infinity",
    "nan",
    "-nan",
    "1e5",
    "5e",
    "1x",
    "12abc",
};

TEST(conversion_test, leading_number_agrees_with_atof) {
  for (const std::string_view text : conversion_texts) {
    const std::string copy(text);
    SCOPED_TRACE(testing::Message() << "text '" << copy << "'");
    EXPECT_TRUE(same_number(leading_number(text), std::atof(copy.c_str())));
  }
}

TEST(conversion_test, leading_number_agrees_with_atof_on_long_texts) {
  const std::string zeros(400, '0');
  const std::string texts[] = {
      "1" + zeros,                              // 1E+400: overflow
      "0." + zeros + "1",                       // 1E-401: underflow
      "0." + zeros + "1E+400",                  // 0.1
      "1" + zeros + "E-400",                    // 1
      "0." + std::string(340, '0') + "5E+300",  // 5E-41
      std::string(800, '9') + "E-800",          // just under 1: rounds to 1
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::Message() << "text of " << text.size() << " characters");
    EXPECT_TRUE(same_number(leading_number(text), std::atof(text.c_str())));
  }
}

TEST(conversion_test, leading_number_looks_only_inside_the_view) {
  const std::string_view text = "1.25E+3";
  EXPECT_TRUE(same_number(leading_number(text.substr(0, 4)), 1.25));
  EXPECT_TRUE(same_number(leading_number(text.substr(0, 5)), 1.25));
  EXPECT_TRUE(same_number(leading_number(text.substr(0, 1)), 1.0));
  EXPECT_TRUE(same_number(leading_number(text.substr(0, 0)), 0.0));
  // The overflow path converts the view, not the whole text behind it: 400 nines overflow,
  // while the whole text is 1E+100.
  const std::string nines = std::string(400, '9') + "E-300";
  EXPECT_TRUE(same_number(leading_number(std::string_view(nines).substr(0, 400)), HUGE_VAL));
  const std::string negative = "-" + nines;
  EXPECT_TRUE(same_number(leading_number(std::string_view(negative).substr(0, 401)), -HUGE_VAL));
  EXPECT_TRUE(same_number(leading_number(nines), std::atof(nines.c_str())));
}

TEST(conversion_test, convert_literal_with_a_point_agrees_with_atof) {
  for (const std::string_view text : conversion_texts) {
    SCOPED_TRACE(testing::Message() << "text '" << text << "'");
    std::string literal(text);
    const double want = std::atof(literal.c_str());
    EXPECT_TRUE(same_number(convert_literal(literal, '.'), want));
    EXPECT_EQ(literal, text);  // no ',' to replace
  }
}

// Every ',' and '.' of the text become `separator` (read_number's step 2).
std::string with_separator(std::string_view text, char separator) {
  std::string out(text);
  for (char& c : out) {
    if (c == '.' || c == ',') c = separator;
  }
  return out;
}

TEST(conversion_test, convert_literal_with_a_comma_converts_the_text_with_commas) {
  // In the default locale atof stops at the comma; the conversion must do as atof does with the
  // replaced text, whatever the locale.
  for (const std::string_view text : conversion_texts) {
    SCOPED_TRACE(testing::Message() << "text '" << text << "'");
    std::string literal(text);
    const std::string replaced = with_separator(text, ',');
    const double want = std::atof(replaced.c_str());
    EXPECT_TRUE(same_number(convert_literal(literal, ','), want));
    EXPECT_EQ(literal, replaced);
  }
}

TEST(conversion_test, convert_literal_replaces_both_decimal_points) {
  struct row {
    std::string_view text;
    char separator;
    std::string_view converted;
  };
  const row rows[] = {
      {"1,5", '.', "1.5"},
      {"0.5", ',', "0,5"},
      {"1,5", ',', "1,5"},
      {"1.5,2", '.', "1.5.2"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << "text '" << r.text << "' with '" << r.separator << "'");
    std::string literal(r.text);
    const double got = convert_literal(literal, r.separator);
    EXPECT_EQ(literal, r.converted);
    EXPECT_TRUE(same_number(got, std::atof(std::string(r.converted).c_str())));
  }
}

TEST(conversion_test, the_default_locale_takes_a_point) {
  // The program never changes the locale; in the one it starts in, "0,5" stops at the comma.
  EXPECT_EQ(probe_decimal_separator(), '.');

  symbol_store infix;
  parser p("1.5");  // the user's "1,5" after the infix reader's replacement
  read_number(p, probe_decimal_separator(), infix);
  ASSERT_EQ(infix.size(), 1u);
  EXPECT_EQ(infix.back().get_value(), 1.5);
}

// Switches LC_NUMERIC to a locale whose decimal point is ',' for one scope, when the machine
// has one.
class comma_locale {
 public:
  comma_locale() {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    saved = previous != nullptr ? previous : "C";
    for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8", "de_DE.utf8",
                             "fr_FR.UTF-8", "fr_FR.utf8", "it_IT", "de_DE"}) {
      if (std::setlocale(LC_NUMERIC, name) != nullptr) {
        if (std::atof("0,5") == 0.5) {
          found = true;
          return;
        }
        std::setlocale(LC_NUMERIC, saved.c_str());
      }
    }
  }
  ~comma_locale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
  comma_locale(const comma_locale&) = delete;
  comma_locale& operator=(const comma_locale&) = delete;

  bool found = false;

 private:
  std::string saved;
};

TEST(conversion_test, a_comma_locale_takes_a_comma) {
  const comma_locale locale;
  if (!locale.found) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  const char separator = probe_decimal_separator();
  EXPECT_EQ(separator, ',');

  // '0.5' is converted as '0,5'; the user's '1,5' reaches the reader as
  // '1.5' and gives 1.5 with either separator.
  struct row {
    std::string_view text;
    double number;
  };
  const row rows[] = {{"0.5", 0.5}, {"1.5", 1.5}, {"2.5E+3", 2500}, {"5.", 5}, {"12", 12}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    parser p(r.text);
    symbol_store infix;
    read_number(p, separator, infix);
    ASSERT_EQ(infix.size(), 1u);
    EXPECT_TRUE(same_number(infix.back().get_value(), r.number));
  }
}

}  // namespace
}  // namespace calcola

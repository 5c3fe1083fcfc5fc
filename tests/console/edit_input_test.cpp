// The line editor needs a UTF-8 character set; setting one must change nothing else the program
// does: the character tests, the case mappings and every number read or written.
#ifdef CALCOLA_HAVE_LIBEDIT
#include "console/edit_input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "console/number_format.h"
#include "console/variable_dialogue.h"
#include "evaluate/expression.h"
#include "scanner/number_text.h"
#include "scanner/token_readers.h"

namespace calcola {
namespace {

// Every answer that might depend on the character set, in one comparable record.
struct answers {
  std::vector<int> classes;  // per byte: one bit per character test, then the case mappings
  std::vector<double> numbers;
  std::string written;

  bool operator==(const answers&) const = default;
};

answers take_answers() {
  using test = int (*)(int);
  const test tests[] = {&isalpha, &isdigit, &isalnum, &isspace,  &isupper, &islower,
                        &ispunct, &isprint, &iscntrl, &isxdigit, &isgraph, &isblank};
  answers got;
  for (int byte = 0; byte <= 255; ++byte) {
    int bits = 0;
    for (const test t : tests) bits = bits * 2 + (t(byte) != 0 ? 1 : 0);
    got.classes.push_back(bits);
    got.classes.push_back(std::toupper(byte));
    got.classes.push_back(std::tolower(byte));
  }
  // Blanks of other character sets before a number: U+00A0 and U+2007 in UTF-8, 0xA0 alone.
  const std::string texts[] = {"2.5",
                               "-1e3x",
                               "  3",
                               "0,5",
                               "\xc2\xa0"
                               "7",
                               "\xa0"
                               "7",
                               "inf",
                               "\xe2\x80\x87"
                               "8",
                               "1e400"};
  for (const std::string& text : texts) {
    got.numbers.push_back(std::atof(text.c_str()));
    got.numbers.push_back(std::strtod(text.c_str(), nullptr));
    got.numbers.push_back(leading_number(text));
    got.numbers.push_back(value_line_number(text).value_or(-1.0));
  }
  got.numbers.push_back(probe_decimal_separator());
  // Whole lines, with bytes above 127 in them: the code of each, and its number.
  for (const char* line : {"2\xc3\x97"
                           "3",
                           "sen(30\xc2\xb0)", "\xc3\xa9+1",
                           "\xa0"
                           "1+1",
                           "ARCTAN(1)*4", "2,5*2", "x\xc3\xac"}) {
    expression e(line);
    got.numbers.push_back(e.code());
    got.numbers.push_back(e.evaluate());
  }
  std::ostringstream out;
  for (const double number : {1.0 / 3, 2.5e3, 1e6, -1e-5, 100000.0}) {
    write_number(out, number);
    out << ' ';
  }
  got.written = out.str();
  return got;
}

TEST(edit_input_test, a_utf8_character_set_changes_no_answer_of_the_program) {
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  const answers in_c = take_answers();
  ASSERT_TRUE(use_utf8_characters()) << "no UTF-8 locale on this machine";
  const std::string character_set = std::setlocale(LC_CTYPE, nullptr);
  const answers in_utf8 = take_answers();
  // Only the character set moved: numbers, collation, messages and the rest stay "C".
  const int others[] = {LC_NUMERIC, LC_COLLATE, LC_MONETARY, LC_TIME, LC_MESSAGES};
  for (const int category : others) EXPECT_STREQ(std::setlocale(category, nullptr), "C");
  std::setlocale(LC_CTYPE, "C");

  EXPECT_NE(character_set, "C");
  EXPECT_EQ(in_utf8.classes, in_c.classes);
  EXPECT_EQ(in_utf8.numbers, in_c.numbers);
  EXPECT_EQ(in_utf8.written, in_c.written);
}

}  // namespace
}  // namespace calcola
#endif

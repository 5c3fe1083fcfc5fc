// The scanner.
#include "scanner/parser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace calcola {

// Reads the parser's private cursor fields; parser.h names this class a friend.
class parser_probe {
 public:
  static std::size_t position(const parser& p) { return p.position; }
  static std::size_t length(const parser& p) { return p.length; }
  static std::string_view buffer(const parser& p) { return p.buffer; }
  static const char* buffer_data(const parser& p) { return p.buffer.c_str(); }
  static bool end_of_text(const parser& p) { return p.end_of_text; }
  static auto raw_position(const parser& p) -> decltype(p.position) { return p.position; }
  static auto raw_length(const parser& p) -> decltype(p.length) { return p.length; }
};

namespace {

using probe = parser_probe;

// Shows control characters in trace lines.
std::string shown(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\v':
        out += "\\v";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  return out + "'";
}

// ---- character tests ---------------------------------------------------------------------

TEST(character_test, white_space_is_blank_tab_and_line_feed_only) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(is_white(c), i == 32 || i == 9 || i == 10);
  }
  EXPECT_FALSE(is_white('\r'));
  EXPECT_FALSE(is_white('\f'));
  EXPECT_FALSE(is_white('\v'));
  EXPECT_FALSE(is_white('\0'));
}

TEST(character_test, letters_and_digits_are_those_of_the_default_locale) {
  // The program never changes the locale, so the test runs in the default "C" locale too, whose
  // classification on the unsigned value is the reference.
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(is_letter_or_digit(c), std::isalnum(i) != 0);
    EXPECT_EQ(is_letter(c), std::isalpha(i) != 0);
    EXPECT_EQ(is_digit(c), std::isdigit(i) != 0);
    EXPECT_EQ(is_letter_or_digit(c),
              (i >= '0' && i <= '9') || (i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z'));
  }
}

TEST(character_test, signs_are_plus_and_minus_only) {
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(is_sign(static_cast<char>(i)), i == '+' || i == '-');
  }
}

// ---- construction ------------------------------------------------------------------------

TEST(parser_test, construction_lands_on_the_first_character_that_is_not_white_space) {
  struct row {
    std::string_view text;
    char current;
    std::size_t position;
    bool at_end;
  };
  const row rows[] = {
      {"", '\0', 0, true},         {" ", '\0', 1, true},    {"   ", '\0', 3, true},
      {" \t\n \n", '\0', 5, true}, {"x", 'x', 1, false},    {"  ab", 'a', 3, false},
      {"\t\n7", '7', 3, false},    {"\r5", '\r', 1, false},  // a carriage return is not skipped
      {"\f5", '\f', 1, false},     {"\v5", '\v', 1, false}, {" \xE9", '\xE9', 2, false},
      {"+", '+', 1, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(shown(r.text));
    const parser p(r.text);
    EXPECT_EQ(p.current(), r.current);
    EXPECT_EQ(probe::position(p), r.position);
    EXPECT_EQ(probe::length(p), r.text.size());
    EXPECT_EQ(p.at_end(), r.at_end);
    EXPECT_EQ(probe::end_of_text(p), r.at_end);
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(p.message(), "");
    // The own copy holds the text and a terminator.
    EXPECT_EQ(probe::buffer(p), r.text);
    EXPECT_EQ(probe::buffer_data(p)[r.text.size()], '\0');
  }
}

TEST(parser_test, the_text_ends_at_its_first_zero_byte) {
  const std::string_view with_zero("ab\0cd", 5);
  const parser p(with_zero);
  EXPECT_EQ(probe::length(p), 2u);
  EXPECT_EQ(probe::buffer(p), "ab");

  const parser from_c_text("  ab");
  EXPECT_EQ(from_c_text.current(), 'a');
  EXPECT_EQ(probe::position(from_c_text), 3u);
  EXPECT_EQ(probe::length(from_c_text), 4u);
}

TEST(parser_test, keeps_its_own_copy_of_the_text) {
  std::string text = "abc";
  parser p(text.c_str());
  text = "xyz";
  EXPECT_EQ(p.current(), 'a');
  EXPECT_EQ(p.read_char(), 'b');
  EXPECT_TRUE(p.looks_at("bc"));
}

TEST(parser_test, position_and_length_are_size_types) {
  // A line of more than 2 GiB is scanned to its end: 32-bit fields would overflow there.
  static_assert(
      std::is_same_v<decltype(probe::raw_position(std::declval<const parser&>())), std::size_t>);
  static_assert(
      std::is_same_v<decltype(probe::raw_length(std::declval<const parser&>())), std::size_t>);
}

TEST(parser_test, a_long_line_is_scanned_to_its_end) {
  std::string text(1 << 20, 'a');
  text += "+1";
  parser p(text);
  std::size_t reads = 1;
  while (p.read_char() != '\0') ++reads;
  EXPECT_EQ(reads, text.size());
  EXPECT_TRUE(p.at_end());
  EXPECT_EQ(probe::position(p), text.size());
  EXPECT_EQ(probe::length(p), text.size());
}

// ---- read_char, skip_white, advance ------------------------------------------------------

TEST(parser_test, read_char_walks_to_the_end_and_stays_there) {
  parser p("ab");
  EXPECT_EQ(p.current(), 'a');
  EXPECT_EQ(probe::position(p), 1u);

  EXPECT_EQ(p.read_char(), 'b');
  EXPECT_EQ(p.current(), 'b');
  EXPECT_EQ(probe::position(p), 2u);
  EXPECT_FALSE(p.at_end());  // the last character has been read, the end not yet met

  EXPECT_EQ(p.read_char(), '\0');
  EXPECT_EQ(p.current(), '\0');
  EXPECT_TRUE(p.at_end());
  EXPECT_EQ(probe::position(p), 2u);  // stays at length

  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.read_char(), '\0');
    EXPECT_TRUE(p.at_end());
    EXPECT_EQ(probe::position(p), 2u);
  }
  p.skip_white();
  p.advance(true);
  EXPECT_EQ(p.current(), '\0');
  EXPECT_EQ(probe::position(p), 2u);
}

TEST(parser_test, read_char_does_not_skip_white_space) {
  parser p("a \tb");
  EXPECT_EQ(p.read_char(), ' ');
  EXPECT_EQ(p.read_char(), '\t');
  EXPECT_EQ(p.read_char(), 'b');
}

TEST(parser_test, skip_white_and_advance) {
  struct row {
    std::string_view text;  // the cursor is moved to its second character by read_char
    int action;             // 0: skip_white, 1: advance(false), 2: advance(true)
    char current;
    std::size_t position;
    bool at_end;
  };
  const row rows[] = {
      {"a  \t\nb", 0, 'b', 6, false}, {"ab", 0, 'b', 2, false},   // nothing to skip
      {"a \r b", 0, '\r', 3, false},                              // stops at a carriage return
      {"a \f", 0, '\f', 3, false},    {"a  ", 0, '\0', 3, true},  // stops at the end
      {"a  b", 1, ' ', 3, false},                                 // one character, no skipping
      {"a  b", 2, 'b', 4, false},   // one character, then the blank after it
      {"ab  c", 2, 'c', 5, false},  // reads past 'b' even though it is not white
      {"a b", 1, 'b', 3, false},      {"a ", 2, '\0', 2, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << shown(r.text) << " action " << r.action);
    parser p(r.text);
    p.read_char();
    switch (r.action) {
      case 0:
        p.skip_white();
        break;
      case 1:
        p.advance(false);
        break;
      default:
        p.advance(true);
    }
    EXPECT_EQ(p.current(), r.current);
    EXPECT_EQ(probe::position(p), r.position);
    EXPECT_EQ(p.at_end(), r.at_end);
    EXPECT_EQ(p.status(), 0);
  }
}

// ---- expect_char -------------------------------------------------------------------------

TEST(parser_test, expect_char_consumes_a_match_or_records_an_error) {
  struct row {
    std::string_view text;
    char expected;
    int status;
    std::string_view message;
    char current;
    std::size_t position;
  };
  const row rows[] = {
      {"(x", '(', 0, "", 'x', 2},
      {"( \t x", '(', 0, "", 'x', 5},  // the white space after the match is skipped
      {")", ')', 0, "", '\0', 1},
      {"(\rx", '(', 0, "", '\r', 2},
      {"x", ')', -1, "  )   expected", 'x', 1},  // the cursor does not move
      {"", ')', -1, "  )   expected", '\0', 0},  // the end differs from every character
      {"  ", '(', -1, "  (   expected", '\0', 2},
      {"a", 'A', -1, "  A   expected", 'a', 1},  // case matters
      {"+", '-', -1, "  -   expected", '+', 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << shown(r.text) << " expecting " << r.expected);
    parser p(r.text);
    p.expect_char(r.expected);
    EXPECT_EQ(p.status(), r.status);
    EXPECT_EQ(p.message(), r.message);
    EXPECT_EQ(p.current(), r.current);
    EXPECT_EQ(probe::position(p), r.position);
  }
}

TEST(parser_test, expect_char_at_the_end_records_two_blanks_the_character_three_blanks) {
  parser p("");
  p.expect_char(')');
  EXPECT_EQ(p.status(), -1);
  EXPECT_EQ(p.message(), "  )   expected");
  EXPECT_TRUE(p.at_end());
}

TEST(parser_test, expect_char_does_not_look_at_the_status) {
  parser p("x)y");
  p.expect_char('(');
  ASSERT_EQ(p.status(), -1);
  p.expect_char('x');  // consumed although an error stands
  EXPECT_EQ(p.current(), ')');
  EXPECT_EQ(p.message(), "  (   expected");  // a match writes nothing
  p.expect_char(']');                        // a later mismatch replaces the message
  EXPECT_EQ(p.message(), "  ]   expected");
  EXPECT_EQ(p.status(), -1);
  EXPECT_EQ(p.current(), ')');
}

// ---- expect_text -------------------------------------------------------------------------

TEST(parser_test, expect_text_consumes_the_text_or_records_an_error_at_the_first_difference) {
  struct row {
    std::string_view text;
    std::string_view expected;
    int status;
    std::string_view message;
    char current;
    bool at_end;
  };
  const row rows[] = {
      {"sqrt(x)", "sqrt(", 0, "", 'x', false},
      {"sqrt(  x", "sqrt(", 0, "", 'x', false},  // white space after the text is skipped
      {"sqrt(", "sqrt(", 0, "", '\0', true},
      {"+1", "+", 0, "", '1', false},
      {"abc", "", 0, "", 'a', false},  // an empty text consumes nothing
      // The edge case: 's', 'q', 'r' consumed, the error names the whole text.
      {"sqrx", "sqrt(", -1, " sqrt(  expected", 'x', false},
      {"sqr", "sqrt(", -1, " sqrt(  expected", '\0', true},
      {"", "(", -1, " (  expected", '\0', true},
      {"x", "exp(", -1, " exp(  expected", 'x', false},  // nothing matched, nothing moved
      {"Sqrt(", "sqrt(", -1, " sqrt(  expected", 'S', false},
      // No skipping between the characters of the text; the skip after the walk still happens.
      {"s qrt(", "sqrt(", -1, " sqrt(  expected", 'q', false},
      {"sq\t \nx", "sqrt(", -1, " sqrt(  expected", 'x', false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << shown(r.text) << " expecting " << shown(r.expected));
    parser p(r.text);
    p.expect_text(r.expected);
    EXPECT_EQ(p.status(), r.status);
    EXPECT_EQ(p.message(), r.message);
    EXPECT_EQ(p.current(), r.current);
    EXPECT_EQ(p.at_end(), r.at_end);
  }
}

TEST(parser_test, expect_text_after_an_error_consumes_nothing_but_skips_white_space) {
  parser p("a  sqrt(");
  p.read_char();  // current is the blank
  p.expect_char('z');
  ASSERT_EQ(p.status(), -1);
  ASSERT_EQ(p.current(), ' ');

  p.expect_text("sqrt(");
  EXPECT_EQ(p.current(), 's');  // only the blanks went
  EXPECT_EQ(p.message(), "  z   expected");
  EXPECT_EQ(p.status(), -1);

  p.expect_text("sqrt(");  // even a matching text is not consumed
  EXPECT_EQ(p.current(), 's');
  p.expect_text("x");  // nor is a mismatch recorded
  EXPECT_EQ(p.message(), "  z   expected");
}

TEST(parser_test, a_second_error_replaces_the_first_message) {
  parser p("abc");
  p.expect_text("x(");
  EXPECT_EQ(p.message(), " x(  expected");
  p.expect_char('y');
  EXPECT_EQ(p.message(), "  y   expected");
  EXPECT_EQ(p.status(), -1);
  p.record_error("name expected");
  EXPECT_EQ(p.message(), "name expected");
  EXPECT_EQ(p.status(), -1);
}

// ---- looks_at ----------------------------------------------------------------------------

TEST(parser_test, looks_at_compares_the_text_at_the_cursor_and_moves_nothing) {
  struct row {
    std::string_view text;
    int reads;  // read_char calls after construction
    std::string_view probe_text;
    bool expected;
  };
  const row rows[] = {
      {"sen(x)", 0, "sen(", true},
      {"sen(x)", 0, "sen(x)", true},
      {"sen(x)", 0, "sen(x)y", false},
      {"sqrt", 0, "sqrt(", false},  // the text ends first
      {"sqrt", 0, "sqrt", true},
      {"abc", 0, "", true},
      {"abc", 0, "b", false},
      {"  +1", 0, "+", true},
      {"2*3", 1, "*", true},  // from the place of current, not from the start
      {"2*3", 1, "2", false},
      {"2*3", 1, "*3", true},
      {"ab", 1, "b", true},  // on the last character
      {"ab", 1, "bc", false},
      {"ab", 1, "", true},
      {"ab", 2, "", false},  // after the end: false even for an empty text
      {"ab", 2, "b", false},
      {"", 0, "", false},  // the end test comes first
      {"", 0, "x", false},
      {" \t\n", 0, "", false},
      {" \t\n", 0, " ", false},
      {"a b", 1, " b", true},  // white space at the cursor is part of the comparison
      {"ln(x)", 0, "l", true},
      {"ln(x)", 0, "L", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message()
                 << shown(r.text) << " after " << r.reads << " reads, " << shown(r.probe_text));
    parser p(r.text);
    for (int i = 0; i < r.reads; ++i) p.read_char();
    const char current = p.current();
    const std::size_t position = probe::position(p);
    const bool at_end = p.at_end();
    EXPECT_EQ(p.looks_at(r.probe_text), r.expected);
    EXPECT_EQ(p.current(), current);
    EXPECT_EQ(probe::position(p), position);
    EXPECT_EQ(p.at_end(), at_end);
    EXPECT_EQ(p.status(), 0);
    EXPECT_EQ(p.message(), "");
  }
}

TEST(parser_test, looks_at_does_not_read_past_the_end_for_a_text_holding_a_zero_byte) {
  // A zero byte in the looked-for text matches the terminator; the comparison must still stop
  // there (the sanitizer build sees a read past the buffer).
  const std::string text(31, 'a');  // long enough to live in its own allocation
  parser p(text);
  for (std::size_t i = 1; i < text.size(); ++i) p.read_char();
  ASSERT_EQ(p.current(), 'a');
  EXPECT_FALSE(p.looks_at(std::string_view("a\0b", 3)));
  EXPECT_FALSE(p.looks_at(std::string_view("a\0", 2)));
  EXPECT_TRUE(p.looks_at("a"));
}

TEST(parser_test, looks_at_after_an_error_still_answers) {
  parser p("sen(");
  p.expect_char('x');
  ASSERT_EQ(p.status(), -1);
  EXPECT_TRUE(p.looks_at("sen("));
  EXPECT_EQ(p.message(), "  x   expected");
}

}  // namespace
}  // namespace calcola

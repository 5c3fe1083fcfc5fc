#include "console/variable_dialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "console/stream_input.h"
#include "evaluate/expression.h"
#include "model/variable.h"

namespace calcola {
namespace {

const std::string question = "Desideri modificare le variabili ? (y/n) ";
const std::string no_variables = "L'espressione non ha variabili ma solo costanti\n";

// One dialogue over typed text: what it printed, and what it left unread.
struct dialogue {
  explicit dialogue(const std::string& typed) : in(typed) {}

  bool ask(expression& e, bool forced) { return ask_variables(e, forced, input, out); }
  std::string unread() { return {std::istreambuf_iterator<char>(in), {}}; }

  std::istringstream in;
  std::ostringstream out;
  stream_input input{in, out};
};

double number_of(const expression& e, const char* name) {
  const variable* v = e.registry().find(name);
  return v == nullptr ? std::nan("") : v->get_value();
}

TEST(variable_dialogue_test, forced_asks_for_every_variable_in_name_order_without_the_question) {
  expression e("C0*exp(n*t)");
  dialogue d("2\n1\n0.5\n");
  EXPECT_TRUE(d.ask(e, true));
  EXPECT_EQ(d.out.str(), "c0 = n = t = ");
  EXPECT_EQ(number_of(e, "c0"), 2.0);
  EXPECT_EQ(number_of(e, "n"), 1.0);
  EXPECT_EQ(number_of(e, "t"), 0.5);
  EXPECT_EQ(e.evaluate(), 2.0 * std::exp(0.5));
}

// "costant" is the name every plain number reports, so a variable of that name is never asked
// for; with nothing else to ask the line counts as one without variables.
TEST(variable_dialogue_test, never_asks_for_costant) {
  expression e("Costant+b*A+B");
  dialogue d("1\n2\n");
  EXPECT_TRUE(d.ask(e, true));
  EXPECT_EQ(d.out.str(), "a = b = ");
  EXPECT_EQ(number_of(e, "costant"), 0.0);
  EXPECT_EQ(number_of(e, "a"), 1.0);
  EXPECT_EQ(number_of(e, "b"), 2.0);
}

TEST(variable_dialogue_test, without_variables_only_says_so_and_reads_nothing) {
  for (const char* text : {"2+3", "COSTANT*2", "   "}) {
    for (const bool forced : {true, false}) {
      SCOPED_TRACE(std::string(text) + (forced ? ", forced" : ", not forced"));
      expression e(text);
      dialogue d("y\n5\n");
      EXPECT_FALSE(d.ask(e, forced));
      EXPECT_EQ(d.out.str(), no_variables);
      EXPECT_EQ(d.unread(), "y\n5\n");
    }
  }
}

// The answer is the first character that is not white space; the rest of its line goes with
// it, so "yes" does not feed "s" to the first value and "no" leaves no line break behind.
TEST(variable_dialogue_test, answer_to_the_question) {
  struct row {
    const char* typed;
    bool accepted;
    const char* unread;
  };
  const row rows[] = {
      {"y\n5\n", true, ""},
      {"Y\n5\n", true, ""},
      {"\n\n  y\n5\n", true, ""},
      {"yes\n5\n", true, ""},
      {"y  \t\n5\nnext\n", true, "next\n"},
      {"n\n5\n", false, "5\n"},
      {"N\n5\n", false, "5\n"},
      {"x\n5\n", false, "5\n"},
      {"no\n5\n", false, "5\n"},
      {"\n\nno\n", false, ""},
      // The end of input at the question is a no; a yes would ask again forever.
      {"", false, ""},
      {"\n \n", false, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.typed));
    expression e("x+1");
    e.set_variable(variable("x", 9.0));
    dialogue d(r.typed);
    EXPECT_EQ(d.ask(e, false), r.accepted);
    EXPECT_EQ(d.out.str(), r.accepted ? question + "x = " : question);
    EXPECT_EQ(number_of(e, "x"), r.accepted ? 5.0 : 9.0);
    EXPECT_EQ(d.unread(), r.unread);
  }
}

// A value line is one number, with white space around it, or nothing but white space: 0.
TEST(variable_dialogue_test, value_line_that_is_one_number_gives_it) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  struct row {
    const char* line;
    double number;
  };
  const row rows[] = {
      {"", 0.0},        {" \t\r\v\f", 0.0}, {"-2.5e1", -25.0},   {"   3", 3.0}, {"\t 4 \r", 4.0},
      {"+4", 4.0},      {"-4", -4.0},       {".5", 0.5},         {"+.5", 0.5},  {"5.", 5.0},
      {"2,5", 2.5},     {"-1,5e2", -150.0}, {"1e-3", 1e-3},      {"1E+3", 1e3}, {"1e400", inf},
      {"-1e400", -inf}, {"INF", inf},       {"-Infinity", -inf}, {"-0", -0.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(r.line));
    expression e("x");
    dialogue d(std::string(r.line) + "\n");
    EXPECT_TRUE(d.ask(e, true));
    EXPECT_EQ(d.out.str(), "x = ");
    const double number = number_of(e, "x");
    EXPECT_EQ(number, r.number);
    EXPECT_EQ(std::signbit(number), std::signbit(r.number));
  }
  expression e("x");
  dialogue d("nan\n");
  EXPECT_TRUE(d.ask(e, true));
  EXPECT_TRUE(std::isnan(number_of(e, "x")));
}

// Anything else is refused, and the same name asked again; the names before keep their
// numbers. Through a stream the refusal follows the prompt on its line.
TEST(variable_dialogue_test, value_line_that_is_not_one_number_is_asked_again) {
  const char* const lines[] = {
      "abc",
      "1/3",
      "2x",
      "7xyz",
      "0x10",
      "2\xc3\x97"
      "3",
      "\xe2\x88\x92"
      "4",
      ".",
      "-",
      "1e",
      "1e+",
      "2 3",
      "3.7.1",
      "2,5abc",
      "nan(1)",
      "- 4",
      "++4",
      "4\x85",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(::testing::PrintToString(line));
    expression e("a+b");
    dialogue d(std::string("1\n") + line + "\n 6 \n");
    EXPECT_TRUE(d.ask(e, true));
    EXPECT_EQ(d.out.str(), "a = b = valore non numerico\nb = ");
    EXPECT_EQ(number_of(e, "a"), 1.0);
    EXPECT_EQ(number_of(e, "b"), 6.0);
  }
}

// A zero byte ends the line's text, as it ends an expression's.
TEST(variable_dialogue_test, value_line_ends_at_a_zero_byte) {
  expression e("x");
  dialogue d(std::string("8\0abc\n", 6));
  EXPECT_TRUE(d.ask(e, true));
  EXPECT_EQ(number_of(e, "x"), 8.0);
}

// The end of input right after a refusal: that name and those after it are 0.
TEST(variable_dialogue_test, end_of_input_after_a_refusal_gives_zero) {
  expression e("x+y");
  e.set_variable(variable("y", 9.0));
  dialogue d("abc\n");
  EXPECT_TRUE(d.ask(e, true));
  EXPECT_EQ(d.out.str(), "x = valore non numerico\nx = y = ");
  EXPECT_EQ(number_of(e, "x"), 0.0);
  EXPECT_EQ(number_of(e, "y"), 0.0);
}

// Past the end of input every value line is empty, and gives 0.
TEST(variable_dialogue_test, end_of_input_in_the_values_gives_zero) {
  expression e("x+y+z");
  e.set_variable(variable("z", 9.0));
  dialogue d("1\n2");
  EXPECT_TRUE(d.ask(e, true));
  EXPECT_EQ(d.out.str(), "x = y = z = ");
  EXPECT_EQ(number_of(e, "x"), 1.0);
  EXPECT_EQ(number_of(e, "y"), 2.0);
  EXPECT_EQ(number_of(e, "z"), 0.0);
}

TEST(variable_dialogue_test, collect_variable_names_in_order_without_costant) {
  expression e("b+costant+A");
  EXPECT_EQ(collect_variable_names(e.registry()), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace calcola

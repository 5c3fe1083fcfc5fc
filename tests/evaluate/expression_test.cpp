#include "evaluate/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/symbol.h"
#include "model/variable.h"
#include "scanner/parser.h"
#include "translate/infix_reader.h"
#include "translate/variable_registry.h"

namespace calcola {
namespace {

double number_of(const expression& e, const char* name) {
  const variable* v = e.registry().find(name);
  return v == nullptr ? std::nan("") : v->get_value();
}

// The numbers of the codes are fixed: the console's messages are keyed by them, and a caller
// outside this program may know them. A changed number must fail here, not pass unnoticed.
TEST(expression_test, every_code_keeps_its_number) {
  struct row {
    const char* name;
    int code;
    int number;
  };
  const row rows[] = {
      {"expression::ok", expression::ok, 0},
      {"expression::evaluation_error", expression::evaluation_error, -1},
      {"expression::parsing_error", expression::parsing_error, -2},
      {"expression::parenthesis_error", expression::parenthesis_error, -4},
      {"expression::operator_error", expression::operator_error, -8},
      {"expression::syntax_error", expression::syntax_error, -16},
      {"infix_reader::ok", infix_reader::ok, 0},
      {"infix_reader::parsing_error", infix_reader::parsing_error, -2},
      {"infix_reader::parenthesis_error", infix_reader::parenthesis_error, -4},
      {"infix_reader::operator_error", infix_reader::operator_error, -8},
      {"infix_reader::syntax_error", infix_reader::syntax_error, -16},
      {"evaluator::ok", evaluator::ok, 0},
      {"evaluator::evaluation_error", evaluator::evaluation_error, -1},
      {"parser::ok", parser::ok, 0},
      {"parser::error", parser::error, -1},
      {"variable_registry::added", variable_registry::added, 0},
      {"variable_registry::merged", variable_registry::merged, 1},
  };
  for (const row& r : rows) EXPECT_EQ(r.code, r.number) << r.name;
  EXPECT_EQ(std::vector<int>(expression::codes.begin(), expression::codes.end()),
            (std::vector<int>{0, -1, -2, -4, -8, -16}));
}

TEST(expression_test, evaluates_again_after_set_variable) {
  expression e("x*3");
  ASSERT_EQ(e.code(), expression::ok);
  ASSERT_NE(e.evaluation(), nullptr);
  e.set_variable(variable("x", 1.0));
  EXPECT_EQ(e.evaluate(), 3.0);
  // The name is matched whatever its case, as the user wrote it in the text.
  e.set_variable(variable("X", 2.0));
  EXPECT_EQ(e.evaluate(), 6.0);
  EXPECT_EQ(e.code(), expression::ok);
  EXPECT_EQ(number_of(e, "x"), 2.0);
  // The second result took the first one's symbol: one for the one operation.
  EXPECT_EQ(e.evaluation()->temporaries().size(), 1u);
}

TEST(expression_test, translation_error_gives_its_code_and_no_evaluator) {
  struct row {
    const char* text;
    int code;
  };
  const row rows[] = {
      {"2e", expression::parsing_error},      {"(2+3", expression::parenthesis_error},
      {"x+(", expression::parenthesis_error}, {"2--3", expression::operator_error},
      {"--3", expression::operator_error},    {"2#3", expression::syntax_error},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    expression e(r.text);
    EXPECT_EQ(e.code(), r.code);
    EXPECT_EQ(e.evaluation(), nullptr);
    e.set_variable(variable("x", 5.0));
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.code(), r.code);
  }
}

TEST(expression_test, failed_evaluation_leaves_minus_one_in_code) {
  const char* const texts[] = {"2*", "+", "   ", "2*-3"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    expression e(text);
    ASSERT_EQ(e.code(), expression::ok);
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.code(), expression::evaluation_error);
  }
}

// Once an evaluation has failed, a new value changes nothing and the expression does not
// evaluate again.
TEST(expression_test, failure_is_final_until_teardown) {
  expression e("x*");
  ASSERT_EQ(e.code(), expression::ok);
  EXPECT_EQ(e.evaluate(), 0.0);
  ASSERT_EQ(e.code(), expression::evaluation_error);

  e.set_variable(variable("x", 5.0));
  e.set_variable("x", 5.0);
  EXPECT_EQ(number_of(e, "x"), 0.0);
  EXPECT_EQ(e.evaluate(), 0.0);
  EXPECT_EQ(e.code(), expression::evaluation_error);
  EXPECT_TRUE(e.evaluation()->temporaries().empty());
}

// A caller that sets the same variables before every evaluation looks each up once and sets it
// through what it found, whatever the case of the name it had.
TEST(expression_test, a_variable_found_once_is_set_through_the_handle) {
  expression e("Rate*x+1");
  variable* const rate = e.find_variable("RATE");
  variable* const x = e.find_variable("x");
  ASSERT_NE(rate, nullptr);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(rate, e.find_variable("rate"));
  EXPECT_EQ(e.find_variable("y"), nullptr);
  EXPECT_EQ(e.find_variable("Rate*x"), nullptr);
  double sum = 0.0;
  for (int i = 1; i <= 3; ++i) {
    rate->set_value(i);
    x->set_value(10.0);
    sum += e.evaluate();
  }
  EXPECT_EQ(sum, 63.0);
  EXPECT_EQ(e.registry().size(), 2u);
}

TEST(expression_test, infinite_and_nan_results_keep_code_zero) {
  expression overflow("1/0");
  EXPECT_EQ(overflow.evaluate(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(overflow.code(), expression::ok);
  expression invalid("sqrt(0-1)");
  EXPECT_TRUE(std::isnan(invalid.evaluate()));
  EXPECT_EQ(invalid.code(), expression::ok);
}

// A name the line does not hold must not end up in the registry: the copy would refer to the
// caller's temporary, gone once the call returns.
TEST(expression_test, set_variable_ignores_a_name_the_line_does_not_hold) {
  expression e("x+1");
  e.set_variable(variable("y", 5.0));
  EXPECT_EQ(e.registry().size(), 1u);
  EXPECT_EQ(e.registry().find("y"), nullptr);
  EXPECT_EQ(e.evaluate(), 1.0);
}

// By name and number, as by a variable: any case finds the line's variable, an unknown name
// adds nothing, and after a failed evaluation nothing changes.
TEST(expression_test, set_variable_by_name_sets_only_a_name_the_line_holds) {
  expression e("Rate*x+1");
  e.set_variable("RATE", 2.0);
  e.set_variable("x", 3.0);
  e.set_variable("y", 5.0);
  EXPECT_EQ(e.evaluate(), 7.0);
  EXPECT_EQ(e.registry().size(), 2u);
  EXPECT_EQ(e.registry().find("y"), nullptr);

  expression failed("x*");
  EXPECT_EQ(failed.evaluate(), 0.0);
  failed.set_variable("x", 5.0);
  EXPECT_EQ(number_of(failed, "x"), 0.0);
}

TEST(expression_test, shared_registry_outlives_the_expression) {
  variable_registry shared;
  {
    expression first("x*2", &shared);
    first.set_variable(variable("x", 4.0));
    EXPECT_EQ(first.evaluate(), 8.0);
  }
  ASSERT_NE(shared.find("x"), nullptr);
  EXPECT_EQ(shared.find("x")->get_value(), 4.0);
  expression second("X+1", &shared);
  EXPECT_EQ(second.evaluate(), 5.0);
  EXPECT_EQ(shared.size(), 1u);
}

}  // namespace
}  // namespace calcola

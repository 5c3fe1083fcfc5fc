#include "evaluate/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/operation.h"
#include "model/symbol.h"
#include "support/render.h"
#include "translate/translator.h"

namespace calcola {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// The callback gets the operand from the top of the stack first, so a swap shows in every row
// whose operator does not commute.
TEST(evaluator_test, applies_each_operator_to_its_left_and_right_operand) {
  struct row {
    const char* text;
    const char* postfix;
    double number;
  };
  const row rows[] = {
      {"10-4", "10 4 -", 6.0},
      {"2^3", "2 3 ^", 8.0},
      {"8/2", "8 2 /", 4.0},
      {"2^3^2", "2 3 ^ 2 ^", 64.0},
      {"10-4-3", "10 4 - 3 -", 3.0},
      {"2+3*4", "2 3 4 * +", 14.0},
      {"-(2)", "0 2 -", -2.0},
      // A unary sign is 0 and a two-operand sign of the lowest priority.
      {"-(-3)", "0 0 3 - -", 3.0},
      {"-2^2", "0 2 2 ^ -", -4.0},
      {"-3+5", "0 3 - 5 +", 2.0},
      {"2-(-3)", "2 0 3 - -", 5.0},
      {"(-2)^2", "0 2 - 2 ^", 4.0},
      {"sqrt(16)-ln(1)", "16 sqrt( 1 ln( -", 4.0},
      {"7", "7", 7.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    translator t(r.text, nullptr);
    ASSERT_EQ(t.status, infix_reader::ok);
    ASSERT_EQ(testing::render(t.postfix), r.postfix);
    evaluator e(t);
    EXPECT_DOUBLE_EQ(e.evaluate(), r.number);
    EXPECT_EQ(e.error, evaluator::ok);
    EXPECT_TRUE(e.operands.empty());
  }
}

// The evaluator does not judge the numbers it computes: an infinity or a NaN is a result.
TEST(evaluator_test, infinite_and_nan_results_are_not_errors) {
  struct row {
    const char* text;
    double number;  // NaN: any NaN
  };
  const row rows[] = {
      {"1/0", infinity},           {"0-1/0", -infinity},  {"ln(0)", -infinity},
      {"sqrt(0-1)", std::nan("")}, {"0/0", std::nan("")}, {"1/0-1/0", std::nan("")},
      {"1/(1/0)+2", 2.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    translator t(r.text, nullptr);
    ASSERT_EQ(t.status, infix_reader::ok);
    evaluator e(t);
    const double number = e.evaluate();
    EXPECT_EQ(e.error, evaluator::ok);
    if (std::isnan(r.number)) {
      EXPECT_TRUE(std::isnan(number)) << number;
    } else {
      EXPECT_EQ(number, r.number);
    }
  }
}

// Every line the reader accepts but that is not one whole expression: too few operands for an
// operator, or nothing at all. The evaluation stops at the first failing operator, so nothing
// after it is computed.
TEST(evaluator_test, fails_when_an_operator_lacks_operands_or_nothing_is_left) {
  struct row {
    const char* text;
    const char* postfix;
  };
  const row rows[] = {
      {"2*", "2 *"},
      {"+", "0 +"},
      {"-", "0 -"},
      {"2+", "2 +"},
      // After "*" the "-" is no sign: "*" finds one operand, and "3 -" must not run after it.
      {"2*-3", "2 * 3 -"},
      {"", ""},
      {"   ", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    translator t(r.text, nullptr);
    ASSERT_EQ(t.status, infix_reader::ok);
    ASSERT_EQ(testing::render(t.postfix), r.postfix);
    evaluator e(t);
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.error, evaluator::evaluation_error);
    EXPECT_TRUE(e.temporaries.empty());
  }
}

// The reader refuses two operands in a row, so surplus operands only reach the evaluator in a
// postfix sequence changed by hand; the evaluator still refuses to pick one of them.
TEST(evaluator_test, fails_on_surplus_operands_and_recovers_at_the_next_evaluation) {
  translator t("2+3", nullptr);
  ASSERT_EQ(t.status, infix_reader::ok);
  symbol* const plus = t.postfix.back();
  t.postfix.pop_back();
  ASSERT_EQ(testing::render(t.postfix), "2 3");
  evaluator e(t);
  EXPECT_EQ(e.evaluate(), 0.0);
  EXPECT_EQ(e.error, evaluator::evaluation_error);

  // The operands left over by the failure must not reach the next evaluation.
  t.postfix.push_back(plus);
  EXPECT_EQ(e.evaluate(), 5.0);
  EXPECT_EQ(e.error, evaluator::ok);
  EXPECT_TRUE(e.operands.empty());
}

// The parentheses and the table's closing entry have no callback. The plain "(" can be left in
// a postfix sequence; calling its missing callback would crash.
TEST(evaluator_test, fails_at_an_operation_without_callback) {
  for (const operation& op : operations) {
    if (op.callback != nullptr) continue;
    SCOPED_TRACE(std::string("operation \"") + std::string(op.name) + "\"");
    translator t("2", nullptr);
    ASSERT_EQ(t.status, infix_reader::ok);
    symbol s(op);
    t.postfix.push_back(&s);
    evaluator e(t);
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.error, evaluator::evaluation_error);
    EXPECT_TRUE(e.temporaries.empty());
  }
}

TEST(evaluator_test, reads_variables_anew_and_keeps_every_result_until_teardown) {
  translator t("a*b+c", nullptr);
  ASSERT_EQ(t.status, infix_reader::ok);
  evaluator e(t);
  ASSERT_EQ(e.registry, t.registry);
  variable* const a = t.registry->find("a");
  variable* const b = t.registry->find("b");
  variable* const c = t.registry->find("c");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  a->set_value(2.0);
  b->set_value(3.0);
  c->set_value(1.0);

  EXPECT_EQ(e.evaluate(), 7.0);
  EXPECT_EQ(e.temporaries.size(), 2u);
  b->set_value(10.0);
  EXPECT_EQ(e.evaluate(), 21.0);
  EXPECT_EQ(e.temporaries.size(), 4u);
  c->set_value(-1.0);
  EXPECT_EQ(e.evaluate(), 19.0);
  EXPECT_EQ(e.temporaries.size(), 6u);

  // The results of the first evaluation are still there, unchanged.
  EXPECT_EQ(e.temporaries[0].get_value(), 6.0);
  EXPECT_EQ(e.temporaries[1].get_value(), 7.0);
  EXPECT_TRUE(e.operands.empty());
}

}  // namespace
}  // namespace calcola

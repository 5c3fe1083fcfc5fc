/*
 * Checks that a line with only constants translates and evaluates, with precedence applied.
 */
#include <gtest/gtest.h>

#include "evaluate/expression.h"

namespace calcola {
namespace {

TEST(expression_test, evaluates_a_line_without_variables) {
  expression e("2+3*4");
  ASSERT_EQ(e.code, infix_reader::ok);
  // 3*4 comes first, giving 12, and then 2+12 gives 14.
  EXPECT_DOUBLE_EQ(e.evaluate(), 14.0);
}

}  // namespace
}  // namespace calcola

// The operator table and its math functions.
#include "model/operation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

#include "evaluate/expression.h"

namespace calcola {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Every entry by what it does in a line: its name is read from the text, its priority decides
// against its neighbours, its callback computes the number, and a parenthesis or function
// groups. Each row fails for a wrong name, priority, arity, callback or flag of one entry.
struct line_row {
  const char* text;
  double value;
};

TEST(operation_table_test, each_entry_computes_its_operation_in_a_line) {
  static_assert(operation_count == 15);
  EXPECT_EQ(operation_table, operations.data());
  const line_row rows[] = {
      // One operator each, with operands that tell left from right.
      {"2^3", 8},
      {"16^0.5", 4},
      {"7*2", 14},
      {"8/2", 4},
      {"7+2", 9},
      {"7-2", 5},
      // Priorities: "^" above "*" and "/", these above "+" and "-", equals from the left.
      {"2*3^2", 18},
      {"2^3*2", 16},
      {"2+3*4", 14},
      {"2-8/4", 0},
      {"8/2*4", 16},
      {"2-3+4", 3},
      {"2^3^2", 64},
      // A sign is 0 and the operator: "-2^2" is 0-2^2.
      {"-2^2", -4},
      {"+3", 3},
      // Groups: "(" and ")" around an expression, and every function with its own "(".
      {"(2+3)*4", 20},
      {"2*(3+4)", 14},
      {"((1))", 1},
      {"ln(1)", 0},
      {"exp(1)", 2.718281828459045},
      {"sen(1)", 0.8414709848078965},
      {"cos(1)", 0.5403023058681398},
      {"tan(1)", 1.5574077246549023},
      {"arctan(1)*4", 3.141592653589793},
      {"sqrt(2)", 1.4142135623730951},
      {"sqrt(4+5)*2", 6},
      {"exp(ln(2)+ln(3))", 6},
      // The edge numbers: infinities from a division by zero and from overflow, pow's 0^0,
      // the square's own path (a negative base, and an overflow), a negative exponent.
      {"1/0", inf},
      {"-1/0", -inf},
      {"ln(0)", -inf},
      {"exp(710)", inf},
      {"0^0", 1},
      {"(-3)^2", 9},
      {"1e200^2", inf},
      {"4^(-1)", 0.25},
      {"1e308*10", inf},
  };
  for (const line_row& r : rows) {
    SCOPED_TRACE(r.text);
    expression e(r.text);
    ASSERT_EQ(e.code(), expression::ok);
    EXPECT_DOUBLE_EQ(e.evaluate(), r.value);
  }
}

TEST(operation_table_test, operations_outside_their_domain_give_a_nan_in_a_line) {
  for (const char* text : {"0/0", "sqrt(-1)", "ln(-1)", "(-8)^(1/3)", "1/0-1/0", "0*(1/0)"}) {
    SCOPED_TRACE(text);
    expression e(text);
    ASSERT_EQ(e.code(), expression::ok);
    EXPECT_TRUE(std::isnan(e.evaluate()));
  }
}

TEST(operation_table_test, a_walk_stops_at_the_sentinel_after_fourteen_entries) {
  int walked = 0;
  const operation* op = operation_table;
  for (; op->valid; ++op) ++walked;
  EXPECT_EQ(walked, 14);
  EXPECT_EQ(op, &operation_table[14]);
  EXPECT_TRUE(op->name.empty());
  EXPECT_EQ(op->priority, -1);
}

TEST(operation_table_test, the_sentinel_is_the_only_invalid_entry) {
  for (std::size_t i = 0; i < operation_count; ++i) {
    SCOPED_TRACE(operation_table[i].name);
    EXPECT_EQ(operation_table[i].valid, i != operation_count - 1);
  }
}

TEST(operation_table_test, no_name_hides_a_later_one_in_a_first_match_walk) {
  // The infix reader takes the first entry whose name the text shows; an earlier name that is a
  // prefix of a later one would make the later entry unreachable.
  for (std::size_t i = 0; operation_table[i].valid; ++i) {
    for (std::size_t j = i + 1; operation_table[j].valid; ++j) {
      EXPECT_FALSE(operation_table[j].name.starts_with(operation_table[i].name))
          << '"' << operation_table[i].name << "\" hides \"" << operation_table[j].name << '"';
    }
  }
}

TEST(operation_table_test, only_operators_and_functions_have_callbacks_and_arity_fits_them) {
  for (const operation* op = operation_table; op->valid; ++op) {
    SCOPED_TRACE(op->name);
    const bool parenthesis = op->name == "(" || op->name == ")";
    EXPECT_EQ(op->callback == nullptr, parenthesis);
    EXPECT_LE(op->arity, max_arity);
    EXPECT_EQ(op->arity == 2, !op->opener && !op->closer);
  }
}

TEST(operation_test, flags_follow_from_name_and_priority) {
  // The construction rule, on names beyond the table's, so that a rule that merely matches the
  // fifteen entries is caught.
  struct row {
    std::string_view name;
    int priority;
    bool valid;
    bool opener;
    bool closer;
    bool is_function;
  };
  const row rows[] = {
      {"+", 2, true, false, false, false},
      {"", 0, true, false, false, false},  // priority zero is valid
      {"", -1, false, false, false, false},
      {"x", -5, false, false, false, false},
      {"(", -1, false, true, false, false},  // validity does not depend on the name
      {"(", 1, true, true, false, false},
      {"((", 1, true, true, false, false},
      {"(x", 1, true, true, false, false},  // begins with '(': an opener, no function
      {"f(", 1, true, true, false, true},
      {"log10(", 1, true, true, false, true},
      {"a(b", 1, true, true, false, true},  // '(' anywhere makes an opener
      {")(", 1, true, true, false, true},   // an opener is never a closer
      {")", 1, true, false, true, false},
      {"))", 1, true, false, true, false},
      {")x", 1, true, false, true, false},   // begins with ')': a closer
      {"x)", 1, true, false, false, false},  // ')' elsewhere: nothing
      {"[", 1, true, false, false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << '"' << r.name << "\" priority " << r.priority);
    const operation op(r.name, r.priority, nullptr, 1);
    EXPECT_EQ(op.name, r.name);
    EXPECT_EQ(op.priority, r.priority);
    EXPECT_EQ(op.arity, 1);
    EXPECT_EQ(op.valid, r.valid);
    EXPECT_EQ(op.opener, r.opener);
    EXPECT_EQ(op.closer, r.closer);
    EXPECT_EQ(op.is_function, r.is_function);
  }
}

TEST(operation_test, construction_keeps_callback_and_arity_in_argument_order) {
  const operation op("#", 7, subtract, 2);
  EXPECT_EQ(op.priority, 7);
  EXPECT_EQ(op.arity, 2);
  EXPECT_EQ(op.callback, subtract);
  static constexpr operation at_compile_time("g(", 1, square_root, 1);
  static_assert(at_compile_time.opener && at_compile_time.is_function && !at_compile_time.closer);
}

const operation& entry(std::string_view name) {
  for (const operation* op = operation_table; op->valid; ++op) {
    if (op->name == name) return *op;
  }
  ADD_FAILURE() << "no entry " << name;
  return operation_table[operation_count - 1];
}

TEST(operation_callbacks_test, two_operand_callbacks_take_the_right_operand_first) {
  // Element 0 was on top of the stack: the right operand. Operands are distinct and the
  // operators asymmetric where they can be, so a swapped or repeated index shows.
  struct row {
    std::string_view name;
    double right;  // a[0]
    double left;   // a[1]
    double result;
  };
  const row rows[] = {
      {"^", 3, 2, 8},                           // 2^3, not 3^2
      {"^", 0.5, 16, 4},                        // 16^0.5
      {"^", -1, 4, 0.25},                       // 4^-1
      {"^", 0, 0, 1},                           // pow(0, 0)
      {"*", 2, 7, 14},                          // neither 4 nor 49
      {"*", -3, 0.5, -1.5},  {"/", 2, 8, 4},    // 8/2, not 2/8
      {"/", 4, 1, 0.25},     {"/", 0, 1, inf},  // division by zero gives an infinity
      {"/", 0, -1, -inf},    {"+", 2, 7, 9},    // neither 4 nor 14
      {"+", -0.25, 1, 0.75}, {"-", 2, 7, 5},    // 7-2, not 2-7
      {"-", 7, 2, -5},       {"-", -1, -1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.left << ' ' << r.name << ' ' << r.right);
    const operation& op = entry(r.name);
    ASSERT_EQ(op.arity, 2);
    ASSERT_NE(op.callback, nullptr);
    const double operands[2] = {r.right, r.left};
    EXPECT_DOUBLE_EQ(op.callback(operands), r.result);
  }
}

// A square is computed as a product: it must give pow's number bit for bit, signed zeros,
// infinities, overflow and underflow included, and a NaN with pow's sign ("nan" or "-nan").
TEST(operation_callbacks_test, a_square_gives_what_pow_gives) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bases[] = {0.0,    -0.0, 3.0,  -1.5, 0.1,  1e200,   -1e200, 1e-200, -1e-170,
                          5e-324, inf,  -inf, nan,  -nan, 1.0 / 3, 1e154,  -7e153, 2.5e-162};
  for (const double base : bases) {
    SCOPED_TRACE(testing::Message() << base << "^2");
    const double operands[2] = {2.0, base};
    const double got = entry("^").callback(operands);
    // Through a volatile, or the compiler would turn this pow into a product too.
    volatile double two = 2.0;
    const double want = std::pow(base, two);
    EXPECT_EQ(std::signbit(got), std::signbit(want));
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, want);
    }
  }
}

TEST(operation_callbacks_test, invalid_operations_give_a_nan_and_evaluation_goes_on) {
  struct row {
    std::string_view name;
    double right;
    double left;
  };
  const row rows[] = {{"/", 0, 0}, {"^", 0.5, -8}, {"-", inf, inf}, {"*", 0, inf}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.left << ' ' << r.name << ' ' << r.right);
    const double operands[2] = {r.right, r.left};
    EXPECT_TRUE(std::isnan(entry(r.name).callback(operands)));
  }
}

TEST(operation_callbacks_test, functions_use_their_one_operand) {
  // A one-element array: reading a second element is caught by the sanitizer build. The
  // expected numbers are written out, and sin, cos, tan and arctan of 1 all differ, so an
  // entry wired to the wrong function shows.
  struct row {
    std::string_view name;
    double operand;
    double result;
  };
  const row rows[] = {
      {"ln(", 1, 0},
      {"ln(", 2.718281828459045, 1},
      {"ln(", 0, -inf},
      {"exp(", 0, 1},
      {"exp(", 1, 2.718281828459045},
      {"exp(", -inf, 0},
      {"sen(", 1, 0.8414709848078965},
      {"sen(", 1.5707963267948966, 1},
      {"cos(", 1, 0.5403023058681398},
      {"cos(", 0, 1},
      {"tan(", 1, 1.5574077246549023},
      {"tan(", 0, 0},
      {"arctan(", 1, 0.7853981633974483},
      {"arctan(", inf, 1.5707963267948966},
      {"sqrt(", 4, 2},
      {"sqrt(", 2, 1.4142135623730951},
      {"sqrt(", inf, inf},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.name << r.operand << ')');
    const operation& op = entry(r.name);
    ASSERT_EQ(op.arity, 1);
    ASSERT_NE(op.callback, nullptr);
    const double operands[1] = {r.operand};
    EXPECT_DOUBLE_EQ(op.callback(operands), r.result);
  }
}

TEST(operation_callbacks_test, functions_outside_their_domain_give_a_nan) {
  struct row {
    std::string_view name;
    double operand;
  };
  const row rows[] = {{"sqrt(", -1}, {"ln(", -1}, {"sen(", inf}, {"cos(", -inf}, {"tan(", inf}};
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.name << r.operand << ')');
    const double operands[1] = {r.operand};
    EXPECT_TRUE(std::isnan(entry(r.name).callback(operands)));
  }
}

TEST(operation_callbacks_test, callbacks_leave_their_operands_alone) {
  for (const operation* op = operation_table; op->valid; ++op) {
    if (op->callback == nullptr) continue;
    SCOPED_TRACE(op->name);
    double operands[2] = {0.75, 1.5};
    const double first = op->callback(operands);
    EXPECT_EQ(operands[0], 0.75);
    EXPECT_EQ(operands[1], 1.5);
    EXPECT_EQ(op->callback(operands), first);  // keeps nothing between calls
  }
}

TEST(operation_test, only_plus_and_minus_may_be_read_as_a_sign) {
  for (const operation* op = operation_table; op->valid; ++op) {
    SCOPED_TRACE(op->name);
    EXPECT_EQ(is_sign_operation(*op), op->name == "+" || op->name == "-");
  }
}

}  // namespace
}  // namespace calcola

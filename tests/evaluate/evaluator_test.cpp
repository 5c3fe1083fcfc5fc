#include "evaluate/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <concepts>
#include <limits>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "evaluate/expression.h"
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
      // Seventeen operands deep before the first operation: the stack must have room for all.
      {"1-(2-(3-(4-(5-(6-(7-(8-(9-(10-(11-(12-(13-(14-(15-(16-17)))))))))))))))",
       "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 - - - - - - - - - - - - - - - -", 9.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    translator t(r.text, nullptr);
    ASSERT_EQ(t.status(), infix_reader::ok);
    ASSERT_EQ(testing::render(t.postfix()), r.postfix);
    evaluator e(t);
    EXPECT_DOUBLE_EQ(e.evaluate(), r.number);
    EXPECT_EQ(e.error(), evaluator::ok);
    EXPECT_TRUE(e.operands().empty());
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
    ASSERT_EQ(t.status(), infix_reader::ok);
    evaluator e(t);
    const double number = e.evaluate();
    EXPECT_EQ(e.error(), evaluator::ok);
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
    ASSERT_EQ(t.status(), infix_reader::ok);
    ASSERT_EQ(testing::render(t.postfix()), r.postfix);
    evaluator e(t);
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.error(), evaluator::evaluation_error);
    EXPECT_TRUE(e.temporaries().empty());
  }
}

// The table's entry of an operator, by its name.
const operation& entry(std::string_view name) {
  for (const operation& op : operations) {
    if (op.name == name) return op;
  }
  return operations.back();
}

// The reader refuses two operands in a row, so surplus operands only reach an evaluator in a
// sequence built by hand; it still refuses to pick one of them, every time, and what a failure
// leaves on the stack does not pile up from one evaluation to the next.
TEST(evaluator_test, fails_on_surplus_operands_every_time) {
  const symbol two(2.0);
  const symbol three(3.0);
  const std::vector<const symbol*> sequence{&two, &three};
  evaluator e(sequence, nullptr);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.error(), evaluator::evaluation_error);
    EXPECT_EQ(e.operands().size(), 2u);
  }
}

// The parentheses and the table's closing entry have no callback. The plain "(" can be left in
// a postfix sequence; calling its missing callback would crash.
TEST(evaluator_test, fails_at_an_operation_without_callback) {
  for (const operation& op : operations) {
    if (op.callback != nullptr) continue;
    SCOPED_TRACE(std::string("operation \"") + std::string(op.name) + "\"");
    const symbol two(2.0);
    const symbol s(op);
    const std::vector<const symbol*> sequence{&two, &s};
    evaluator e(sequence, nullptr);
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.error(), evaluator::evaluation_error);
    EXPECT_TRUE(e.temporaries().empty());
  }
}

// An evaluation that fails part of the way has computed what came before the failing
// operation, in result symbols that the next evaluation reuses.
TEST(evaluator_test, a_failed_evaluation_keeps_the_results_it_reached) {
  const symbol two(2.0);
  const symbol three(3.0);
  const symbol times(entry("*"));
  const symbol plus(entry("+"));
  const std::vector<const symbol*> sequence{&two, &three, &times, &plus};  // "+" finds one
  evaluator e(sequence, nullptr);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(e.evaluate(), 0.0);
    EXPECT_EQ(e.error(), evaluator::evaluation_error);
    ASSERT_EQ(e.temporaries().size(), 1u);
    EXPECT_EQ(e.temporaries()[0].get_value(), 6.0);
    EXPECT_EQ(e.operands().size(), 1u);
  }
}

// An evaluator relies on the sequence it checked when it was made. The translator hands its
// sequence out as read-only, and an expression its translator as const: no caller can change
// what an evaluator walks, because no such code compiles.
template <typename T>
concept replaces_a_symbol = requires(T t, const symbol* s) {
  t.postfix()[0] = s;
};
template <typename T>
concept grows_the_sequence = requires(T t) {
  t.postfix().push_back(nullptr);
};
template <typename T>
concept reaches_a_mutable_translator = requires(T e) {
  { e.translation() } -> std::same_as<translator&>;
};
static_assert(!replaces_a_symbol<translator&>);
static_assert(!grows_the_sequence<translator&>);
static_assert(!reaches_a_mutable_translator<expression&>);
static_assert(std::is_same_v<decltype(std::declval<translator&>().postfix()),
                             std::span<const symbol* const>>);

TEST(evaluator_test, walks_a_sequence_built_by_hand) {
  variable x("x", 4.0);
  const symbol ten(10.0);
  const symbol over_x(x);
  const symbol minus(entry("-"));
  const std::vector<const symbol*> sequence{&ten, &over_x, &minus};
  evaluator e(sequence, nullptr);
  EXPECT_EQ(e.evaluate(), 6.0);
  x.set_value(-1.0);
  EXPECT_EQ(e.evaluate(), 11.0);
  EXPECT_EQ(e.error(), evaluator::ok);
}

// Each evaluation reads the variables anew; its results take the symbols of the evaluation
// before, so the temporaries stay one for each operation and hold the latest results.
TEST(evaluator_test, reads_variables_anew_and_reuses_the_result_symbols) {
  translator t("a*b+c", nullptr);
  ASSERT_EQ(t.status(), infix_reader::ok);
  evaluator e(t);
  ASSERT_EQ(e.registry(), t.registry());
  variable* const a = t.registry()->find("a");
  variable* const b = t.registry()->find("b");
  variable* const c = t.registry()->find("c");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  a->set_value(2.0);
  b->set_value(3.0);
  c->set_value(1.0);

  EXPECT_EQ(e.evaluate(), 7.0);
  ASSERT_EQ(e.temporaries().size(), 2u);
  const symbol* const product = &e.temporaries()[0];
  b->set_value(10.0);
  EXPECT_EQ(e.evaluate(), 21.0);
  c->set_value(-1.0);
  EXPECT_EQ(e.evaluate(), 19.0);

  ASSERT_EQ(e.temporaries().size(), 2u);
  EXPECT_EQ(&e.temporaries()[0], product);
  EXPECT_EQ(e.temporaries()[0].kind(), symbol::kind_constant);
  EXPECT_EQ(e.temporaries()[0].get_value(), 20.0);
  EXPECT_EQ(e.temporaries()[1].get_value(), 19.0);
  EXPECT_TRUE(e.operands().empty());
}

// Hands memory on to another resource and counts what it hands out.
class counting_resource final : public std::pmr::memory_resource {
 public:
  std::size_t bytes = 0;

 private:
  void* do_allocate(std::size_t size, std::size_t alignment) override {
    bytes += size;
    return std::pmr::new_delete_resource()->allocate(size, alignment);
  }
  void do_deallocate(void* p, std::size_t size, std::size_t alignment) override {
    std::pmr::new_delete_resource()->deallocate(p, size, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

// A script that feeds a table of values through one expression must not run out of memory:
// after the first evaluation, neither the count of temporaries nor the memory the evaluator has
// asked for grows, and every result is what the expression gives for its value.
TEST(evaluator_test, evaluating_again_takes_no_more_memory) {
  translator t("x*2+1+x*3+x*4+x*5+x*6+x*7+x*8+x*9", nullptr);
  ASSERT_EQ(t.status(), infix_reader::ok);
  counting_resource memory;
  evaluator e(t, &memory);
  variable* const x = t.registry()->find("x");
  ASSERT_NE(x, nullptr);
  // The same operations in the same order as the postfix sequence, so the same rounding.
  const auto expected = [](double v) {
    return v * 2 + 1 + v * 3 + v * 4 + v * 5 + v * 6 + v * 7 + v * 8 + v * 9;
  };

  x->set_value(0.5);
  EXPECT_EQ(e.evaluate(), expected(0.5));
  const std::size_t operations = e.temporaries().size();
  const std::size_t bytes = memory.bytes;
  EXPECT_EQ(operations, 16u);

  constexpr int evaluations = 100'000;
  int wrong = 0;
  for (int i = 1; i <= evaluations; ++i) {
    const double v = i * 0.125 - 3000.0;
    x->set_value(v);
    if (e.evaluate() != expected(v) || e.error() != evaluator::ok) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(e.temporaries().size(), operations);
  EXPECT_EQ(memory.bytes, bytes);
}

}  // namespace
}  // namespace calcola

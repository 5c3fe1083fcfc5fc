/*
 * Tests the translator, which reads a line through its own infix_reader and, when the reading
 * succeeds, reorders the reader's infix symbols into postfix by priority and left association. A
 * failed reading passes its status on and leaves the postfix empty, while the reader keeps what it
 * read. The registry is the reader's own or the one passed in. One test checks that a million
 * nested parentheses are handled.
 */
#include "translate/translator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "support/render.h"
#include "translate/infix_reader.h"
#include "translate/variable_registry.h"

namespace calcola {
namespace {

using testing::render;

// The conversion only reorders: every output symbol is one of the reader's own.
bool all_owned_by_infix(const translator& t) {
  // Compares addresses, not content: a postfix holding copies of equal symbols would fail here.
  for (const symbol* s : t.postfix()) {
    bool found = false;
    for (const symbol& owned : t.reader().infix()) found = found || &owned == s;
    if (!found) return false;
  }
  return true;
}

// The rows show that "^" also associates to the left: "2^3^2" becomes "2 3 ^ 2 ^", that is (2^3)^2
// = 64, not 2^9.
TEST(translator_test, converts_to_postfix_by_priority_and_left_association) {
  struct row_type {
    const char* input;
    const char* postfix;
  };
  const row_type rows[] = {
      {"", ""},
      {"7", "7"},
      {"2+3*4", "2 3 4 * +"},
      {"2*3+4", "2 3 * 4 +"},
      {"(2+3)*4", "2 3 + 4 *"},
      {"2*(3+4)/5", "2 3 4 + * 5 /"},
      {"2^3^2", "2 3 ^ 2 ^"},
      {"2^3*4", "2 3 ^ 4 *"},
      {"2*3^4", "2 3 4 ^ *"},
      {"2-3-4", "2 3 - 4 -"},
      {"2-(3-4)", "2 3 4 - -"},
      {"8/4/2", "8 4 / 2 /"},
      {"2/3*4", "2 3 / 4 *"},
      {"((2))", "2"},
      // The zero before a unary sign makes it an ordinary minus of the lowest priority.
      {"-2^2", "0 2 2 ^ -"},
      {"-2*3", "0 2 3 * -"},
      {"-(-3)", "0 0 3 - -"},
      {"2*(-3)", "2 0 3 - *"},
      // A function follows its argument; a plain parenthesis leaves nothing behind.
      {"exp(x+1)", "x 1 + exp("},
      {"exp(1+2)*3", "1 2 + exp( 3 *"},
      {"sqrt(sen(x))", "x sen( sqrt("},
      {"C0*exp(n*t)", "c0 n t * exp( *"},
      {"ln(2)^2", "2 ln( 2 ^"},
      {"X+x", "x x +"},
      // Malformed but read: the evaluation meets the missing operand.
      {"2*-3", "2 * 3 -"},
      {"2+", "2 +"},
  };
  for (const row_type& row : rows) {
    SCOPED_TRACE(row.input);
    const translator t(row.input, nullptr);
    // ASSERT returns from the whole test, so a failed row hides the rows after it.
    ASSERT_EQ(t.status(), infix_reader::ok);
    EXPECT_EQ(render(t.postfix()), row.postfix);
    EXPECT_TRUE(all_owned_by_infix(t));
  }
}

TEST(translator_test, a_failed_reading_passes_its_status_on_and_converts_nothing) {
  struct row_type {
    const char* input;
    int status;
  };
  const row_type rows[] = {
      {"2e", infix_reader::parsing_error},        {"(2", infix_reader::parenthesis_error},
      {"2)+(3", infix_reader::parenthesis_error}, {"2)+exp(3", infix_reader::parenthesis_error},
      {"()", infix_reader::operator_error},       {"2+-3", infix_reader::operator_error},
      {"--3", infix_reader::operator_error},      {"2x", infix_reader::syntax_error},
      {"2 3 +", infix_reader::syntax_error},      {"2+3 4*", infix_reader::syntax_error},
  };
  for (const row_type& row : rows) {
    SCOPED_TRACE(row.input);
    const translator t(row.input, nullptr);
    EXPECT_EQ(t.status(), row.status);
    EXPECT_EQ(t.reader().status(), row.status);
    // The reader stopped after appending at least one symbol in each of these rows, for example
    // "2" before the x in "2x".
    EXPECT_FALSE(t.reader().infix().empty());
    EXPECT_TRUE(t.postfix().empty());
  }
}

TEST(translator_test, hands_on_the_readers_registry) {
  const translator own("a*b", nullptr);
  // With no registry given, the reader makes one, and the translator returns that same pointer.
  EXPECT_EQ(own.registry(), own.reader().registry());
  ASSERT_NE(own.registry(), nullptr);
  EXPECT_EQ(own.registry()->size(), 2U);

  variable_registry shared;
  const translator borrowing("a*b", &shared);
  EXPECT_EQ(borrowing.registry(), &shared);
  EXPECT_EQ(shared.size(), 2U);
}

TEST(translator_test, deep_nesting_translates_without_recursion) {
  constexpr std::size_t depth = 1'000'000;
  // A conversion that recursed once per parenthesis would need a million nested calls; the infix
  // count is 1,000,000 openers + 1,000,000 closers + the 1, so 2,000,001.
  const std::string line = std::string(depth, '(') + "1" + std::string(depth, ')');
  const translator t(line.c_str(), nullptr);
  EXPECT_EQ(t.status(), infix_reader::ok);
  EXPECT_EQ(t.reader().infix().size(), 2 * depth + 1);
  EXPECT_EQ(render(t.postfix()), "1");
}

}  // namespace
}  // namespace calcola

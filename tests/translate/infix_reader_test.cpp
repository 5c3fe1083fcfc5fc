#include "translate/infix_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/operation.h"
#include "support/helpers.h"
#include "support/render.h"
#include "translate/variable_registry.h"

namespace calcola {
namespace {

using testing::tracked_variable;

using testing::render;

constexpr int ok = infix_reader::ok;
constexpr int parsing_error = infix_reader::parsing_error;
constexpr int parenthesis_error = infix_reader::parenthesis_error;
constexpr int operator_error = infix_reader::operator_error;
constexpr int syntax_error = infix_reader::syntax_error;

struct reading_row {
  const char* input;
  const char* infix;  // what was appended before the reading stopped
  int status;
};

void expect_readings(std::span<const reading_row> rows) {
  for (const reading_row& row : rows) {
    SCOPED_TRACE(row.input);
    const infix_reader reader(row.input, nullptr);
    EXPECT_EQ(render(reader.infix()), row.infix);
    EXPECT_EQ(reader.status(), row.status);
  }
}

std::string walk(const variable_registry& registry) {
  std::string names;
  for (const auto& [key, held] : registry) {
    if (!names.empty()) names += ' ';
    names += key;
  }
  return names;
}

TEST(infix_reader_test, reads_well_formed_lines) {
  const reading_row rows[] = {
      {"", "", ok},
      {" \t\n ", "", ok},
      {"2+3*4", "2 + 3 * 4", ok},
      {"  2 *\t( x - 1 ) ", "2 * ( x - 1 )", ok},
      {"C0*exp(n*t)", "c0 * exp( n * t )", ok},
      {"((2))", "( ( 2 ) )", ok},
      {"0,5", "0.5", ok},
      {"1,5+2,25", "1.5 + 2.25", ok},
      {".5e1", "5", ok},
      {"X+x", "x + x", ok},
      // A function is the lower-case name with its parenthesis; elsewhere the word is a name.
      {"exp*2", "exp * 2", ok},
      {"arctan(x)", "arctan( x )", ok},
      {"ln(x)+sen(x)-cos(x)/tan(x)^sqrt(x)", "ln( x ) + sen( x ) - cos( x ) / tan( x ) ^ sqrt( x )",
       ok},
      // A trailing operator is left to the evaluation.
      {"2+", "2 +", ok},
  };
  expect_readings(rows);
}

TEST(infix_reader_test, a_sign_in_unary_position_gets_a_zero_before_it) {
  const reading_row rows[] = {
      {"-3", "0 - 3", ok},
      {"+3", "0 + 3", ok},
      {"-(2)", "0 - ( 2 )", ok},
      {"-(-3)", "0 - ( 0 - 3 )", ok},
      {"(-2)", "( 0 - 2 )", ok},
      {"(-2)^2", "( 0 - 2 ) ^ 2", ok},
      {"-2^2", "0 - 2 ^ 2", ok},
      {"-3+5", "0 - 3 + 5", ok},
      {"exp(-x)", "exp( 0 - x )", ok},
      {"2-(+3)", "2 - ( 0 + 3 )", ok},
      {"2-(-3)", "2 - ( 0 - 3 )", ok},
      // A second sign right after a unary one is refused like two signs anywhere: read as
      // 0 - 0 - 3, "--3" would give -3.
      {"--3", "0 -", operator_error},
      {"-+3", "0 -", operator_error},
      {"+-3", "0 +", operator_error},
      {"- -3", "0 -", operator_error},
      {"-+x", "0 -", operator_error},
      {"(--3)", "( 0 -", operator_error},
      {"2*(+-2)", "2 * ( 0 +", operator_error},
      // After an operand a sign is a two-operand operator and passes the pair check.
      {"2*-3", "2 * - 3", ok},
      {"2--3", "2 -", operator_error},
      {"2+-3", "2 +", operator_error},
      {"(2)-+3", "( 2 ) -", operator_error},
  };
  expect_readings(rows);
}

TEST(infix_reader_test, stops_at_the_first_error_keeping_what_it_read) {
  const reading_row rows[] = {
      // An opener right after an operand.
      {"2(3)", "2", syntax_error},
      {"x(2)", "x", syntax_error},
      {"exp (1)", "exp", syntax_error},
      {"EXP(1)", "exp", syntax_error},
      // An operand right after an operand or after a closer.
      {"2x", "2", syntax_error},
      {"2 3", "2", syntax_error},
      {"x y", "x", syntax_error},
      {"2 3 +", "2", syntax_error},
      {"2+3 4*", "2 + 3", syntax_error},
      {"(2)3", "( 2 )", syntax_error},
      {"(2) x", "( 2 )", syntax_error},
      {"exp(1)2", "exp( 1 )", syntax_error},
      // No operand where one must begin.
      {"2#3", "2", syntax_error},
      {"2*#", "2 *", syntax_error},
      {"\xe9", "", syntax_error},
      {"2+\xc3\xa8", "2 +", syntax_error},
      // Openers and closers that do not pair up.
      {"(2", "( 2", parenthesis_error},
      {"exp(exp(1)", "exp( exp( 1 )", parenthesis_error},
      {")", "", parenthesis_error},
      {"2)", "2", parenthesis_error},
      {"2)+(3", "2", parenthesis_error},
      {"2)+exp(3", "2", parenthesis_error},
      {"(1))+(2", "( 1 )", parenthesis_error},
      // The pair check comes before the balance.
      {"()", "(", operator_error},
      {"exp()", "exp(", operator_error},
      {"(2)(3)", "( 2 )", operator_error},
      {"(*2)", "(", operator_error},
      // The number reader takes an e after a number, blanks or not, as an exponent.
      {"2e", "2", parsing_error},
      {"2 exp(1)", "2", parsing_error},
      {"1.", "1", parsing_error},
  };
  expect_readings(rows);
}

TEST(infix_reader_test, registers_each_distinct_name_once_in_lower_case) {
  struct row_type {
    const char* input;
    const char* variables;
  };
  const row_type rows[] = {
      {"2+3", ""},
      {"X+x", "x"},
      {"C0*exp(n*t)", "c0 n t"},
      {"b*A1+a-B", "a a1 b"},
      // Names read before an error stay registered.
      {"a+b)", "a b"},
  };
  for (const row_type& row : rows) {
    SCOPED_TRACE(row.input);
    const infix_reader reader(row.input, nullptr);
    EXPECT_EQ(walk(*reader.registry()), row.variables);
  }
}

TEST(infix_reader_test, every_occurrence_of_a_name_refers_to_the_registered_variable) {
  const infix_reader reader("Rate*t+rate", nullptr);
  ASSERT_EQ(reader.status(), ok);
  const variable* rate = reader.registry()->find("rate");
  ASSERT_NE(rate, nullptr);
  EXPECT_TRUE(rate->is_own_holder());
  EXPECT_DOUBLE_EQ(rate->get_value(), 0.0);
  EXPECT_EQ(reader.infix().front().get_variable(), rate);
  EXPECT_EQ(reader.infix().back().get_variable(), rate);
}

TEST(infix_reader_test, a_shared_registry_is_used_and_outlives_the_reader) {
  std::vector<std::string> deaths;
  {
    variable_registry shared;
    auto known = std::make_unique<tracked_variable>("k", 7.0, deaths);
    const variable* const k = known.get();
    ASSERT_EQ(shared.insert(std::move(known)), variable_registry::added);

    for (const char* line : {"K*y", "y+k)"}) {
      SCOPED_TRACE(line);
      const infix_reader reader(line, &shared);
      EXPECT_EQ(reader.registry(), &shared);
      ASSERT_FALSE(reader.infix().empty());
    }
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(walk(shared), "k y");
    EXPECT_EQ(shared.find("K"), k);
    EXPECT_DOUBLE_EQ(k->get_value(), 7.0);
    EXPECT_DOUBLE_EQ(shared.find("y")->get_value(), 0.0);

    // A later reader over the same registry finds the variables registered by an earlier one.
    const infix_reader reader("y*k", &shared);
    EXPECT_EQ(reader.infix().front().get_variable(), shared.find("y"));
    EXPECT_EQ(reader.infix().back().get_variable(), k);
    EXPECT_EQ(shared.size(), 2U);
  }
  EXPECT_EQ(deaths, std::vector<std::string>{"k"});
}

TEST(infix_reader_test, commas_become_decimal_points_in_its_copy_of_the_text) {
  const infix_reader reader("f(1,5 , 2)", nullptr);
  EXPECT_EQ(reader.text(), "f(1.5 . 2)");
}

const operation& entry(std::string_view name) {
  for (const operation* op = operation_table; op->valid; ++op) {
    if (op->name == name) return *op;
  }
  ADD_FAILURE() << "no operation " << name;
  return *operation_table;
}

TEST(infix_reader_test, check_operator_pair_rejects_only_the_listed_pairs) {
  struct pair_row {
    const char* current;
    const char* previous;
    int result;
  };
  const pair_row rows[] = {
      // Two signs in a row.
      {"+", "+", operator_error},
      {"-", "+", operator_error},
      {"+", "-", operator_error},
      {"-", "-", operator_error},
      // A group may not begin with a two-operand operator other than a sign, nor be empty.
      {"*", "(", operator_error},
      {"/", "exp(", operator_error},
      {"^", "sqrt(", operator_error},
      {")", "(", operator_error},
      {")", "arctan(", operator_error},
      // A group may not follow a group.
      {"(", ")", operator_error},
      {"ln(", ")", operator_error},
      // Everything else passes and is left to the evaluation.
      {"+", "(", ok},
      {"-", "sen(", ok},
      {"(", "(", ok},
      {"cos(", "tan(", ok},
      {"(", "*", ok},
      {"exp(", "-", ok},
      {"+", "*", ok},
      {"-", "/", ok},
      {"*", "+", ok},
      {"*", "/", ok},
      {"^", "^", ok},
      {")", ")", ok},
      {"-", ")", ok},
      {"^", ")", ok},
      {")", "*", ok},
  };
  for (const pair_row& row : rows) {
    SCOPED_TRACE(std::string(row.previous) + " then " + row.current);
    EXPECT_EQ(infix_reader::check_operator_pair(&entry(row.current), &entry(row.previous)),
              row.result);
  }
}

}  // namespace
}  // namespace calcola

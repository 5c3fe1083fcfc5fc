// Values, variables and symbols.
#include "model/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>

#include "model/operation.h"
#include "model/symbol.h"
#include "model/variable.h"

namespace calcola {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// ---- value -------------------------------------------------------------------------------

TEST(value_test, reports_its_number_and_the_name_costant_whatever_the_number) {
  const double numbers[] = {0.0, -0.0, 1.0, -2.5, 1e300, -inf, inf, nan};
  for (const double n : numbers) {
    SCOPED_TRACE(n);
    const value v(n);
    if (std::isnan(n)) {
      EXPECT_TRUE(std::isnan(v.get_value()));
      EXPECT_TRUE(std::isnan(v.to_double()));
    } else {
      EXPECT_EQ(v.get_value(), n);
      EXPECT_EQ(v.to_double(), n);
      EXPECT_EQ(std::signbit(v.get_value()), std::signbit(n));
    }
    EXPECT_EQ(v.get_name(), "costant");
    EXPECT_EQ(v.get_name(), constant_name);
  }
}

TEST(value_test, set_value_replaces_the_number) {
  value v(1.0);
  v.set_value(-4.25);
  EXPECT_EQ(v.get_value(), -4.25);
  EXPECT_EQ(v.to_double(), -4.25);
  EXPECT_EQ(v.value::get_value(), -4.25);
  EXPECT_EQ(v.get_name(), "costant");
}

TEST(value_test, assign_copies_the_other_number_and_returns_itself) {
  value target(1.0);
  const value source(6.5);
  value& returned = target.assign(source);
  EXPECT_EQ(&returned, &target);
  EXPECT_EQ(target.get_value(), 6.5);
  EXPECT_EQ(source.get_value(), 6.5);
}

TEST(value_test, assign_from_itself_changes_nothing) {
  value v(3.0);
  EXPECT_EQ(&v.assign(v), &v);
  EXPECT_EQ(v.get_value(), 3.0);
}

TEST(value_test, assign_reads_the_field_of_the_source_not_its_holder) {
  // A copy of a variable keeps the stale number of its source in its own field; value::assign
  // reads that field directly, where variable::assign would ask the holder.
  variable original("x", 5.0);
  const variable copy(original);
  original.set_value(9.0);
  ASSERT_EQ(copy.get_value(), 9.0);
  ASSERT_EQ(copy.value::get_value(), 5.0);

  value plain(0.0);
  plain.assign(copy);
  EXPECT_EQ(plain.get_value(), 5.0);
}

// ---- variable ----------------------------------------------------------------------------

TEST(variable_test, construction_lowers_the_name_and_makes_its_own_holder) {
  struct row {
    const char* given;
    const char* stored;
  };
  const row rows[] = {
      {"x", "x"},
      {"X", "x"},
      {"C0", "c0"},
      {"Tau2", "tau2"},
      {"ABCXYZ", "abcxyz"},
      {"aBc9Z", "abc9z"},
      {"A_b-Z@[", "a_b-z@["},
      {"", ""},
      // Only A to Z are mapped: bytes above 127 and punctuation stay as they are.
      {"\xC9t\xC0", "\xC9t\xC0"},
      {"costant", "costant"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.given);
    const variable v(r.given, 2.5);
    EXPECT_EQ(v.get_name(), r.stored);
    EXPECT_EQ(v.name_view(), r.stored);
    EXPECT_EQ(v.get_value(), 2.5);
    EXPECT_EQ(v.to_double(), 2.5);
    EXPECT_TRUE(v.assigned());
    EXPECT_TRUE(v.is_own_holder());
  }
}

TEST(variable_test, reads_through_a_reference_to_value_are_the_variable_ones) {
  variable v("Speed", 3.0);
  value& as_value = v;
  EXPECT_EQ(as_value.get_name(), "speed");
  as_value.set_value(8.0);
  EXPECT_EQ(v.get_value(), 8.0);
  EXPECT_EQ(as_value.to_double(), 8.0);
}

TEST(variable_test, a_copy_reports_its_holder_number_and_ignores_set_value) {
  // The edge case: v.set_value(5), copy, set_value(7) on the copy changes nothing.
  variable v("V", 0.0);
  v.set_value(5.0);
  variable copy(v);
  EXPECT_FALSE(copy.is_own_holder());
  EXPECT_EQ(copy.get_value(), 5.0);
  copy.set_value(7.0);
  EXPECT_EQ(copy.get_value(), 5.0);
  EXPECT_EQ(v.get_value(), 5.0);
  EXPECT_EQ(copy.value::get_value(), 5.0);  // the copy's own field is untouched too

  // Later changes of the holder show through the copy, number and name alike.
  v.set_value(-1.5);
  EXPECT_EQ(copy.get_value(), -1.5);
  EXPECT_EQ(copy.to_double(), -1.5);
  EXPECT_EQ(copy.get_name(), "v");
  EXPECT_EQ(copy.name_view(), "v");
}

TEST(variable_test, a_copy_of_a_copy_reports_the_first_holder) {
  variable v("n", 1.0);
  const variable first(v);
  const variable second(first);
  v.set_value(42.0);
  EXPECT_EQ(second.get_value(), 42.0);
  EXPECT_EQ(second.get_name(), "n");
  EXPECT_FALSE(second.is_own_holder());
}

TEST(variable_test, copies_are_assigned_as_their_source) {
  const variable v("a", 1.0);
  const variable copy(v);
  EXPECT_TRUE(copy.assigned());
}

TEST(variable_test, copy_assignment_takes_the_source_holder_number_and_keeps_name_and_holder) {
  variable target("Target", 1.0);
  variable source("source", 2.0);
  variable stale_copy(source);  // its own field keeps 2
  source.set_value(3.0);

  variable& returned = (target = stale_copy);
  EXPECT_EQ(&returned, &target);
  EXPECT_EQ(target.get_value(), 3.0);  // the holder's number, not the copy's stale 2
  EXPECT_EQ(target.get_name(), "target");
  EXPECT_TRUE(target.is_own_holder());
  EXPECT_TRUE(target.assigned());
  EXPECT_EQ(source.get_value(), 3.0);
  EXPECT_EQ(source.get_name(), "source");

  // Changing the source afterwards does not reach the target: it took a number, not a link.
  source.set_value(4.0);
  EXPECT_EQ(target.get_value(), 3.0);
}

TEST(variable_test, copy_assignment_from_itself_changes_nothing) {
  variable v("v", 7.0);
  variable& same = v;
  v = same;
  EXPECT_EQ(v.get_value(), 7.0);
  EXPECT_TRUE(v.assigned());
  EXPECT_EQ(v.get_name(), "v");
}

TEST(variable_test, copy_assignment_into_a_copy_keeps_reporting_the_holder) {
  variable holder("h", 1.0);
  variable copy(holder);
  const variable other("o", 9.0);
  copy = other;
  EXPECT_EQ(copy.value::get_value(), 9.0);  // its own field changed
  EXPECT_EQ(copy.get_value(), 1.0);         // but it still reads the holder
  EXPECT_EQ(copy.get_name(), "h");
  EXPECT_EQ(holder.get_value(), 1.0);
}

TEST(variable_test, assign_takes_the_source_value_through_its_table_and_sets_assigned) {
  variable source("s", 2.0);
  const variable stale_copy(source);  // own field 2
  source.set_value(6.0);
  const value plain(-3.5);

  struct row {
    const char* what;
    const value* source;
    double expected;
  };
  const row rows[] = {
      {"plain value", &plain, -3.5},
      {"variable", &source, 6.0},
      // Through the table: a copy gives its holder's 6, not its stale 2.
      {"copy of a variable", &stale_copy, 6.0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    variable target("t", 0.0);
    value& returned = target.assign(*r.source);
    EXPECT_EQ(&returned, &target);
    EXPECT_EQ(target.get_value(), r.expected);
    EXPECT_TRUE(target.assigned());
    EXPECT_EQ(target.get_name(), "t");
    EXPECT_TRUE(target.is_own_holder());
  }
}

TEST(variable_test, assign_from_itself_changes_nothing) {
  variable v("v", 7.0);
  EXPECT_EQ(&v.assign(v), &v);
  EXPECT_EQ(v.get_value(), 7.0);
  EXPECT_TRUE(v.assigned());
}

// ---- symbol ------------------------------------------------------------------------------

TEST(symbol_test, the_kinds_are_one_two_and_four) {
  EXPECT_EQ(symbol::kind_operation, 1);
  EXPECT_EQ(symbol::kind_constant, 2);
  EXPECT_EQ(symbol::kind_variable, 4);
}

TEST(symbol_test, an_operation_symbol_points_to_its_table_entry_and_is_worth_zero) {
  for (std::size_t i = 0; i + 1 < operation_count; ++i) {
    const operation& op = operation_table[i];
    SCOPED_TRACE(op.name);
    const symbol s(op);
    EXPECT_EQ(s.kind(), symbol::kind_operation);
    EXPECT_EQ(s.get_operation(), &op);
    EXPECT_EQ(s.get_value(), 0.0);
    EXPECT_EQ(s.get_target_value(), nullptr);
    EXPECT_EQ(s.get_variable(), nullptr);
  }
}

TEST(symbol_test, a_constant_symbol_holds_a_plain_value) {
  const double numbers[] = {0.0, 12.0, -0.5, 1e-300, inf};
  for (const double n : numbers) {
    SCOPED_TRACE(n);
    const symbol s(n);
    EXPECT_EQ(s.kind(), symbol::kind_constant);
    EXPECT_EQ(s.get_value(), n);
    EXPECT_EQ(s.operand_value(), n);
    ASSERT_NE(s.get_target_value(), nullptr);
    EXPECT_EQ(s.get_target_value()->get_name(), "costant");
    EXPECT_EQ(s.get_operation(), nullptr);
    EXPECT_EQ(s.get_variable(), nullptr);
  }
}

TEST(symbol_test, two_constant_symbols_own_separate_values) {
  const symbol a(1.0);
  const symbol b(1.0);
  EXPECT_NE(a.get_target_value(), b.get_target_value());
}

TEST(symbol_test, a_variable_symbol_follows_its_registered_variable) {
  variable registered("X", 1.0);
  const symbol s(registered);
  EXPECT_EQ(s.kind(), symbol::kind_variable);
  EXPECT_EQ(s.get_variable(), &registered);
  EXPECT_EQ(s.get_target_value(), &registered);
  EXPECT_EQ(s.get_operation(), nullptr);
  EXPECT_EQ(s.get_value(), 1.0);
  registered.set_value(-8.0);
  EXPECT_EQ(s.get_value(), -8.0);
  EXPECT_EQ(s.operand_value(), -8.0);
}

// Counts destructions, to see which variables a symbol destroys.
class counted_variable : public variable {
 public:
  counted_variable(const variable& source, int& destroyed) : variable(source), count(destroyed) {}
  counted_variable(const char* given_name, double initial, int& destroyed)
      : variable(given_name, initial), count(destroyed) {}
  counted_variable(const counted_variable&) = delete;
  counted_variable& operator=(const counted_variable&) = delete;
  ~counted_variable() override { ++count; }

 private:
  int& count;
};

TEST(symbol_test, destroying_a_variable_symbol_leaves_a_registered_variable_alive) {
  int destroyed = 0;
  {
    counted_variable registered("r", 4.0, destroyed);
    {
      const symbol s(registered);
      EXPECT_EQ(s.get_value(), 4.0);
    }
    EXPECT_EQ(destroyed, 0);
    // Still intact and readable.
    EXPECT_EQ(registered.get_value(), 4.0);
    EXPECT_EQ(registered.get_name(), "r");
    registered.set_value(5.0);
    EXPECT_EQ(registered.get_value(), 5.0);
  }
  EXPECT_EQ(destroyed, 1);  // by its own scope, once
}

// A symbol over a copy makes the copy itself, so it owns what it frees and frees what it owns
// (LeakSanitizer and valgrind see the rest): the copy reads its holder, and the holder, or a
// copy it was made from, stays its caller's.
TEST(symbol_test, a_symbol_over_a_copy_makes_it_and_leaves_the_source_alone) {
  int destroyed = 0;
  counted_variable holder("h", 2.0, destroyed);
  counted_variable callers_copy(holder, destroyed);
  {
    const symbol over_holder(symbol::copy_of, holder);
    const symbol over_copy(symbol::copy_of, callers_copy);
    for (const symbol* s : {&over_holder, &over_copy}) {
      EXPECT_EQ(s->kind(), symbol::kind_variable);
      ASSERT_NE(s->get_variable(), nullptr);
      EXPECT_FALSE(s->get_variable()->is_own_holder());
      EXPECT_NE(s->get_variable(), &holder);
      EXPECT_NE(s->get_variable(), &callers_copy);
    }
    holder.set_value(3.0);
    EXPECT_EQ(over_holder.get_value(), 3.0);  // the copy reads its holder
    EXPECT_EQ(over_copy.operand_value(), 3.0);
    EXPECT_EQ(over_copy.get_variable()->get_name(), "h");
  }
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(holder.get_value(), 3.0);
  EXPECT_EQ(callers_copy.get_value(), 3.0);
}

// Over a variable given by reference, a symbol destroys nothing of its caller's: a registered
// variable is referred to, and a copy given so is copied, not taken.
TEST(symbol_test, a_symbol_over_a_reference_never_destroys_it) {
  variable holder("h", 1.0);
  struct row {
    const char* what;
    bool own_holder;
  };
  const row rows[] = {{"own holder", true}, {"copy", false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    int destroyed = 0;
    counted_variable target =
        r.own_holder ? counted_variable("t", 2.0, destroyed) : counted_variable(holder, destroyed);
    {
      const symbol s(static_cast<variable&>(target));
      EXPECT_EQ(s.get_value(), r.own_holder ? 2.0 : 1.0);
      EXPECT_EQ(s.get_variable() == &target, r.own_holder);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(target.get_value(), r.own_holder ? 2.0 : 1.0);  // intact and readable
  }
  EXPECT_EQ(holder.get_value(), 1.0);
}

TEST(symbol_test, symbols_keep_their_place_in_a_growing_store) {
  // The owning sequence of a line: targets are referred to by address, so a symbol must not move
  // when later ones are appended.
  // The registered variable outlives the symbols, as a registry outlives a line's symbols.
  variable registered("v", 1.0);
  std::deque<symbol> store;
  store.emplace_back(0.5);
  store.emplace_back(registered);
  store.emplace_back(operation_table[0]);
  const symbol* first = &store.front();
  const value* first_target = first->get_target_value();
  for (int i = 0; i < 5000; ++i) store.emplace_back(static_cast<double>(i));
  EXPECT_EQ(&store.front(), first);
  EXPECT_EQ(store.front().get_target_value(), first_target);
  EXPECT_EQ(store.front().get_value(), 0.5);
  EXPECT_EQ(store[1].get_value(), 1.0);
  EXPECT_EQ(store[2].get_operation(), &operation_table[0]);
  EXPECT_EQ(store.back().get_value(), 4999.0);
}

}  // namespace
}  // namespace calcola

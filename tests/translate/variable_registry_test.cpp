#include "translate/variable_registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/symbol.h"
#include "model/variable.h"
#include "support/helpers.h"

namespace calcola {
namespace {

using testing::tracked_variable;

std::string walk(const variable_registry& registry) {
  std::string names;
  for (const auto& [key, held] : registry) {
    EXPECT_EQ(key, held->get_name());
    if (!names.empty()) names += ' ';
    names += key;
  }
  return names;
}

TEST(variable_registry_test, find_looks_up_the_lower_case_name_exactly) {
  variable_registry registry;
  EXPECT_EQ(registry.find("x"), nullptr);

  auto fresh = std::make_unique<variable>("x", 2.0);
  variable* const held = fresh.get();
  ASSERT_EQ(registry.insert(std::move(fresh)), variable_registry::added);

  EXPECT_EQ(registry.find("x"), held);
  EXPECT_EQ(registry.find("X"), held);
  EXPECT_EQ(registry.find("y"), nullptr);
  EXPECT_EQ(registry.find("xx"), nullptr);
  EXPECT_EQ(registry.find(""), nullptr);
}

// The name looked up is compared in lower case with every key on the way down the map: a
// comparison that lowered only one side would miss a name given with capitals.
TEST(variable_registry_test, find_in_any_case_among_many_names) {
  variable_registry registry;
  const char* const names[] = {"a", "b1", "c0", "m", "n", "t", "z", "z9", "zz"};
  for (const char* name : names) {
    ASSERT_EQ(registry.insert(std::make_unique<variable>(name, 0.0)), variable_registry::added);
  }
  for (const char* name : names) {
    SCOPED_TRACE(name);
    variable* const held = registry.find(name);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->get_name(), name);
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(registry.find(upper), held);
    EXPECT_EQ(registry.find(upper + "0"), nullptr);
  }
  EXPECT_EQ(registry.find("Z0"), nullptr);
  EXPECT_EQ(registry.find("B"), nullptr);
}

// Among many names, each is found in any case while more are added, and none under another's.
TEST(variable_registry_test, finds_every_name_while_many_are_added) {
  variable_registry registry;
  constexpr int count = 1000;
  auto name_of = [](int i) { return "Rate" + std::to_string(i); };
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(registry.insert(std::make_unique<variable>(name_of(i), i)), variable_registry::added);
    ASSERT_NE(registry.find("rate0"), nullptr) << "after adding " << i;
  }
  for (int i = 0; i < count; ++i) {
    const variable* held = registry.find(name_of(i));
    ASSERT_NE(held, nullptr) << i;
    EXPECT_EQ(held->get_value(), i);
    EXPECT_EQ(registry.find("RATE" + std::to_string(i)), held);
    EXPECT_EQ(registry.find("rate" + std::to_string(i) + "x"), nullptr);
  }
  EXPECT_EQ(registry.find("rate"), nullptr);
  EXPECT_EQ(registry.find("rate" + std::to_string(count)), nullptr);
}

// Names that differ only in their length or in their last byte each find their own entry or
// none; a name given as a view into a longer text is read to the view's end and no further; a
// byte above 127 is a byte like any other, which no case mapping changes.
TEST(variable_registry_test, finds_names_of_every_length_and_no_near_miss) {
  variable_registry registry;
  const std::vector<std::string> names = {"a",           "abcdefg",      "abcdefgh", "abcdefgi",
                                          "temperatura", "temperatura1", "x",        "\xc9t\xe0"};
  for (const std::string& name : names) {
    ASSERT_EQ(registry.insert(std::make_unique<variable>(name, 0.0)), variable_registry::added);
  }
  const struct {
    std::string_view looked_up;
    const char* found;  // null: nothing
  } cases[] = {
      {"A", "a"},
      {"ABCDEFG", "abcdefg"},
      {"abcdefgH", "abcdefgh"},
      {"ABCDEFGI", "abcdefgi"},
      {"TemperaturA", "temperatura"},
      {"temperatura1", "temperatura1"},
      {std::string_view("a\0", 2), nullptr},
      {std::string_view("x=5").substr(0, 1), "x"},
      {std::string_view("X5").substr(0, 1), "x"},
      {std::string_view("abcdefgh").substr(0, 7), "abcdefg"},
      {std::string_view("ab").substr(0, 0), nullptr},
      {"\xc9T\xe0", "\xc9t\xe0"},
      {"\xe9t\xe0", nullptr},
      {"abcdef", nullptr},
      {"abcdefgj", nullptr},
      {"temperatur", nullptr},
      {"temperatura2", nullptr},
      {"b", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.looked_up));
    variable* const held = registry.find(c.looked_up);
    if (c.found == nullptr) {
      EXPECT_EQ(held, nullptr);
    } else {
      ASSERT_NE(held, nullptr);
      EXPECT_EQ(held->get_name(), c.found);
    }
  }
}

TEST(variable_registry_test, mixed_case_names_share_one_entry) {
  variable_registry registry;
  ASSERT_EQ(registry.insert(std::make_unique<variable>("Rate", 1.0)), variable_registry::added);
  EXPECT_EQ(registry.insert(std::make_unique<variable>("RATE", 3.0)), variable_registry::merged);
  EXPECT_EQ(registry.size(), 1U);
  EXPECT_EQ(walk(registry), "rate");
  EXPECT_DOUBLE_EQ(registry.find("rAtE")->get_value(), 3.0);
}

TEST(variable_registry_test, walk_follows_byte_wise_order_of_the_names) {
  variable_registry registry;
  for (const char* name : {"b", "a1", "a", "a10", "a2", "B2"}) {
    ASSERT_EQ(registry.insert(std::make_unique<variable>(name, 0.0)), variable_registry::added)
        << name;
  }
  // Byte-wise, not by the number inside a name: a10 comes before a2.
  EXPECT_EQ(walk(registry), "a a1 a10 a2 b b2");
}

TEST(variable_registry_test, insert_of_a_known_name_updates_the_held_variable_in_place) {
  std::vector<std::string> deaths;
  variable_registry registry;
  auto first = std::make_unique<variable>("x", 2.0);
  variable* const held = first.get();
  ASSERT_EQ(registry.insert(std::move(first)), variable_registry::added);
  const symbol occurrence(*held);

  auto update = std::make_unique<tracked_variable>("x", 5.0, deaths);
  EXPECT_EQ(registry.insert(std::move(update)), variable_registry::merged);

  EXPECT_EQ(registry.size(), 1U);
  EXPECT_EQ(registry.find("x"), held);
  EXPECT_DOUBLE_EQ(held->get_value(), 5.0);
  EXPECT_TRUE(held->assigned());
  EXPECT_EQ(held->get_name(), "x");
  EXPECT_TRUE(held->is_own_holder());
  // Every symbol over the held variable sees the new number.
  EXPECT_DOUBLE_EQ(occurrence.get_value(), 5.0);
  EXPECT_EQ(deaths, std::vector<std::string>{"x"});
}

TEST(variable_registry_test, insert_of_a_copy_merges_its_holders_number) {
  // A value set by name arrives as a copy of a variable, which reports its holder's number.
  variable_registry registry;
  ASSERT_EQ(registry.insert(std::make_unique<variable>("n", 1.0)), variable_registry::added);
  const variable source("n", 8.0);
  EXPECT_EQ(registry.insert(std::make_unique<variable>(source)), variable_registry::merged);
  EXPECT_DOUBLE_EQ(registry.find("n")->get_value(), 8.0);
  EXPECT_TRUE(registry.find("n")->is_own_holder());
}

TEST(variable_registry_test, teardown_destroys_every_variable_once_in_name_order) {
  std::vector<std::string> deaths;
  {
    variable_registry registry;
    for (const char* name : {"c", "a", "d", "b", "e"}) {
      ASSERT_EQ(registry.insert(std::make_unique<tracked_variable>(name, 0.0, deaths)),
                variable_registry::added);
    }
    EXPECT_TRUE(deaths.empty());
  }
  EXPECT_EQ(deaths, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

}  // namespace
}  // namespace calcola

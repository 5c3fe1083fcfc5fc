// The columns a message lists for a name that no header name is.
#include "table/nearest_names.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calcola {
namespace {

TEST(nearest_names_test, ranks_equal_then_prefix_then_inside_then_by_distance) {
  const std::vector<std::string> header = {"disp", "mpg_city", "hp_mpg", "MPG", "cyl", "mpx"};
  struct ranking {
    std::string_view asked;
    std::size_t count;
    std::vector<std::size_t> expected;
  };
  const std::vector<ranking> rankings = {
      // As written but for case, then a name it starts, then one holding it, then the nearest.
      {"mpg", 6, {3, 1, 2, 5, 4, 0}},
      {"mpg", 2, {3, 1}},
      // A name that starts what was asked counts as one that it starts.
      {"MPG_CITY_2", 1, {1}},
      // Equally far: the header's order.
      {"zzz", 2, {3, 4}},
      {"mpg", 0, {}},
  };
  for (const ranking& r : rankings) {
    SCOPED_TRACE(std::string(r.asked) + " " + std::to_string(r.count));
    EXPECT_EQ(nearest_names(header, r.asked, r.count), r.expected);
  }
  EXPECT_TRUE(nearest_names({}, "mpg", 10).empty());
}

}  // namespace
}  // namespace calcola

// The header names nearest to a name asked for, for messages about a table of many columns.
#include "table/nearest_names.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "model/characters.h"

namespace calcola {

namespace {

// How many bytes of each name the edit distance looks at: enough to tell names apart, and it
// keeps a header of many long names cheap to rank.
constexpr std::size_t compared_bytes = 32;

enum class likeness { equal, prefix, inside, other };

likeness how_alike(std::string_view name, std::string_view asked) {
  if (name == asked) return likeness::equal;
  if (name.starts_with(asked) || asked.starts_with(name)) return likeness::prefix;
  if (name.find(asked) != std::string_view::npos || asked.find(name) != std::string_view::npos) {
    return likeness::inside;
  }
  return likeness::other;
}

// Two rows of the table, not the whole: the names are short, and few are compared.
std::size_t edit_distance(std::string_view one, std::string_view other) {
  one = one.substr(0, compared_bytes);
  other = other.substr(0, compared_bytes);
  std::vector<std::size_t> above(other.size() + 1);
  std::vector<std::size_t> row(other.size() + 1);
  std::iota(above.begin(), above.end(), std::size_t{0});
  for (std::size_t i = 0; i < one.size(); ++i) {
    row[0] = i + 1;
    for (std::size_t j = 0; j < other.size(); ++j) {
      const std::size_t change = above[j] + (one[i] == other[j] ? 0 : 1);
      row[j + 1] = std::min({change, above[j + 1] + 1, row[j] + 1});
    }
    std::swap(above, row);
  }
  return above[other.size()];
}

}  // namespace

std::vector<std::size_t> nearest_names(std::span<const std::string> names, std::string_view asked,
                                       std::size_t count) {
  const std::string wanted = to_lower(asked);
  using rank = std::tuple<likeness, std::size_t, std::size_t>;
  std::vector<rank> ranks;
  ranks.reserve(names.size());
  for (std::size_t index = 0; index < names.size(); ++index) {
    const std::string name = to_lower(names[index]);
    ranks.emplace_back(how_alike(name, wanted), edit_distance(name, wanted), index);
  }
  count = std::min(count, ranks.size());
  const auto last = ranks.begin() + static_cast<std::ptrdiff_t>(count);
  std::partial_sort(ranks.begin(), last, ranks.end());
  std::vector<std::size_t> nearest;
  nearest.reserve(count);
  std::for_each(ranks.begin(), last, [&](const rank& r) { nearest.push_back(std::get<2>(r)); });
  return nearest;
}

}  // namespace calcola

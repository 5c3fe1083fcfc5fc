// Which header names are nearest to a name that none of them is, for a message that lists a
// few of a table's many columns.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calcola {

// The indexes of at most `count` of `names`, nearest to `asked` first. Ignoring ASCII case, a
// name equal to it comes first, then one that starts it or that it starts ("mpg" and "mpg_city"),
// then one that holds it or that it holds, then the rest; within each, by edit distance
// (Levenshtein, on the first bytes of each only: a long name costs no more than a short one),
// then in the header's order.
[[nodiscard]] std::vector<std::size_t> nearest_names(std::span<const std::string> names,
                                                     std::string_view asked, std::size_t count);

}  // namespace calcola

// The distinct variables of one expression, by lower-case name; owner of every one of them.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/variable.h"

namespace calcola {

// Orders names as their lower-case forms compare in the standard string order (byte by byte,
// unsigned), without making the lower-case copy: a name can be looked up, in any case, as the
// caller holds it.
struct case_folding_less {
  using is_transparent = void;
  [[nodiscard]] bool operator()(std::string_view left, std::string_view right) const;
};

class variable_registry {
 public:
  // The order of the dialogue and the listing. The keys are the names in lower case.
  using map_type = std::map<std::string, std::unique_ptr<variable>, case_folding_less>;

  static constexpr int added = 0;
  static constexpr int merged = 1;

  variable_registry() = default;
  variable_registry(const variable_registry&) = delete;
  variable_registry& operator=(const variable_registry&) = delete;
  // Destroys the variables in ascending order of their names, which is the map's own order,
  // before the map frees its nodes.
  ~variable_registry();

  // The variable of `name`, in whatever case; null when there is none.
  [[nodiscard]] variable* find(std::string_view name) const;
  // Keyed by v's name as it reports it. A new name adds v itself, which must be its own holder;
  // a known name copies v's number into the held variable and destroys v.
  [[nodiscard]] int insert(std::unique_ptr<variable> v);

  [[nodiscard]] std::size_t size() const { return entries.size(); }
  [[nodiscard]] map_type::const_iterator begin() const { return entries.begin(); }
  [[nodiscard]] map_type::const_iterator end() const { return entries.end(); }

 private:
  map_type entries;
};

// The names the dialogue asks for, in the registry's order: the variables that hold their own
// number, without the constant's.
[[nodiscard]] std::vector<std::string> collect_variable_names(const variable_registry& registry);

}  // namespace calcola

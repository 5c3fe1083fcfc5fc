// The distinct variables of one expression, by lower-case name; owner of every one of them.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "model/variable.h"

namespace calcola {

// The standard string order (byte by byte, unsigned) of the names in lower case. The keys are in
// lower case already, so among them it is the plain string order; a name looked up is lowered
// character by character as it is compared, with no lowered copy made of it.
struct lower_case_order {
  using is_transparent = void;
  [[nodiscard]] bool operator()(const std::string& left, const std::string& right) const {
    return left < right;
  }
  [[nodiscard]] bool operator()(const std::string& key, std::string_view name) const {
    return compare(key, name) < 0;
  }
  [[nodiscard]] bool operator()(std::string_view name, const std::string& key) const {
    return compare(key, name) > 0;
  }

 private:
  // Negative, zero or positive as the key comes before, equals or comes after the lowered name.
  [[nodiscard]] static int compare(std::string_view key, std::string_view name);
};

class variable_registry {
 public:
  // The order of the dialogue and the listing.
  using map_type = std::map<std::string, std::unique_ptr<variable>, lower_case_order>;

  static constexpr int added = 0;
  static constexpr int merged = 1;

  variable_registry() = default;
  variable_registry(const variable_registry&) = delete;
  variable_registry& operator=(const variable_registry&) = delete;
  // Destroys the variables in ascending order of their names, not in the map's own order.
  ~variable_registry();

  // Case-insensitive: the key looked up is `name` in lower case.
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

}  // namespace calcola

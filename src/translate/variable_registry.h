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

class variable_registry {
 public:
  // The order of the dialogue and the listing: the standard string order (byte by byte,
  // unsigned) of the names in lower case, which are the keys.
  using map_type = std::map<std::string, std::unique_ptr<variable>>;

  static constexpr int added = 0;
  static constexpr int merged = 1;

  variable_registry() = default;
  variable_registry(const variable_registry&) = delete;
  variable_registry& operator=(const variable_registry&) = delete;
  // Destroys the variables in ascending order of their names, not in the map's own order.
  ~variable_registry();

  // Case-insensitive: the key looked up is `name` in lower case. Through a hash of the name
  // rather than down the map, as a caller may set its variables by name before every
  // evaluation.
  [[nodiscard]] variable* find(std::string_view name) const;
  // Keyed by v's name as it reports it. A new name adds v itself, which must be its own holder;
  // a known name copies v's number into the held variable and destroys v.
  [[nodiscard]] int insert(std::unique_ptr<variable> v);

  [[nodiscard]] std::size_t size() const { return entries.size(); }
  [[nodiscard]] map_type::const_iterator begin() const { return entries.begin(); }
  [[nodiscard]] map_type::const_iterator end() const { return entries.end(); }

 private:
  using entry_type = map_type::value_type;

  void index_entry(const entry_type& entry);
  // In the first empty place of the index from the hash of its name on.
  void place(const entry_type& entry);

  map_type entries;
  // The same entries by a hash of their names, for find() only: the map keeps the order and
  // owns. Open addressing over a power-of-two size, never more than half full, so that a
  // lookup of a name that is not there soon meets an empty place. Map entries never move, so
  // pointers to them stay valid.
  std::vector<const entry_type*> index;
};

}  // namespace calcola

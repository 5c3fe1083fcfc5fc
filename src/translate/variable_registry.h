// The distinct variables of one expression, by lower-case name; owner of every one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/text.h"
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

  // Case-insensitive: the key looked up is `name` in lower case. Through the index rather than
  // down the map, and in line, as a caller may set its variables by name before every
  // evaluation.
  [[nodiscard]] variable* find(std::string_view name) const {
    if (index.empty()) return nullptr;
    const std::uint64_t word = name_word(name);
    const std::size_t last = index.size() - 1;
    for (std::size_t at = spread(word) & last;; at = (at + 1) & last) {
      const slot& here = index[at];
      if (here.held == nullptr) return nullptr;
      if (here.word == word &&
          (name.size() <= packed_length || is_key_of(here.held->name_view(), name))) {
        return here.held;
      }
    }
  }
  // Keyed by v's name as it reports it. A new name adds v itself, which must be its own holder;
  // a known name copies v's number into the held variable and destroys v.
  [[nodiscard]] int insert(std::unique_ptr<variable> v);

  [[nodiscard]] std::size_t size() const { return entries.size(); }
  [[nodiscard]] map_type::const_iterator begin() const { return entries.begin(); }
  [[nodiscard]] map_type::const_iterator end() const { return entries.end(); }

 private:
  using entry_type = map_type::value_type;

  // A name in lower case as one word. Up to `packed_length` bytes it is the name itself, its
  // first byte lowest and its length in the top byte, so that two such names are equal exactly
  // when their words are; a longer name gets a hash of its bytes with the top byte all ones, a
  // length no packed name has.
  static constexpr std::size_t packed_length = 7;
  static constexpr std::size_t byte_bits = 8;
  static constexpr std::size_t length_shift = packed_length * byte_bits;
  [[nodiscard]] static std::uint64_t name_word(std::string_view name) {
    if (name.size() > packed_length) return long_name_word(name);
    std::uint64_t word = static_cast<std::uint64_t>(name.size()) << length_shift;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto byte = static_cast<unsigned char>(to_lower(name[i]));
      word |= static_cast<std::uint64_t>(byte) << (i * byte_bits);
    }
    return word;
  }
  [[nodiscard]] static std::uint64_t long_name_word(std::string_view name);
  // The word's bits mixed into the low ones, which choose the place: the upper half of a
  // multiplication by 2^64 over the golden ratio.
  [[nodiscard]] static std::size_t spread(std::uint64_t word) {
    constexpr std::uint64_t golden = 0x9e3779b97f4a7c15U;
    constexpr unsigned half = 32;
    return static_cast<std::size_t>((word * golden) >> half);
  }
  // Whether `name` in lower case is `key`, which is in lower case already.
  [[nodiscard]] static bool is_key_of(std::string_view key, std::string_view name);

  void index_entry(const entry_type& entry);
  // In the first empty place of the index from its word's on.
  void place(const entry_type& entry);

  map_type entries;
  // The same variables by the words of their names, for find() only: the map keeps the order
  // and owns. Open addressing over a power-of-two size, never more than half full, so that a
  // lookup of a name that is not there soon meets an empty place.
  struct slot {
    std::uint64_t word = 0;
    variable* held = nullptr;  // none: the place is empty
  };
  std::vector<slot> index;
};

}  // namespace calcola

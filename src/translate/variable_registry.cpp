#include "translate/variable_registry.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "model/text.h"

namespace calcola {

std::uint64_t variable_registry::long_name_word(std::string_view name) {
  // FNV-1a over the name in lower case.
  constexpr std::uint64_t basis = 14695981039346656037U;
  constexpr std::uint64_t prime = 1099511628211U;
  constexpr std::uint64_t top_byte = std::uint64_t{0xff} << length_shift;
  std::uint64_t hash = basis;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(to_lower(c));
    hash *= prime;
  }
  return hash | top_byte;
}

bool variable_registry::is_key_of(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  return std::equal(key.begin(), key.end(), name.begin(),
                    [](char k, char n) { return k == to_lower(n); });
}

variable_registry::~variable_registry() {
  for (auto& entry : entries) entry.second.reset();
}

void variable_registry::index_entry(const entry_type& entry) {
  constexpr std::size_t smallest = 8;
  if (entries.size() * 2 <= index.size()) {
    place(entry);
    return;
  }
  // Made again at twice the size: every entry, the new one among them, takes its place anew.
  index.assign(std::max(smallest, std::bit_ceil(entries.size() * 2)), slot{});
  for (const entry_type& held : entries) place(held);
}

void variable_registry::place(const entry_type& entry) {
  const std::uint64_t word = name_word(entry.first);
  const std::size_t last = index.size() - 1;
  std::size_t at = spread(word) & last;
  while (index[at].held != nullptr) at = (at + 1) & last;
  index[at] = {word, entry.second.get()};
}

int variable_registry::insert(std::unique_ptr<variable> v) {
  auto [place, inserted] = entries.try_emplace(v->get_name());
  if (inserted) {
    place->second = std::move(v);
    index_entry(*place);
    return added;
  }
  *place->second = *v;
  return merged;
}

}  // namespace calcola

#include "translate/variable_registry.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "model/text.h"

namespace calcola {

namespace {

// FNV-1a over the name in lower case, so that the cases of one name meet in one place.
std::size_t lower_case_hash(std::string_view name) {
  constexpr std::uint64_t basis = 14695981039346656037U;
  constexpr std::uint64_t prime = 1099511628211U;
  std::uint64_t hash = basis;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(to_lower(c));
    hash *= prime;
  }
  return static_cast<std::size_t>(hash);
}

// Whether `name` in lower case is `key`, which is in lower case already.
bool is_key_of(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  return std::equal(key.begin(), key.end(), name.begin(),
                    [](char k, char n) { return k == to_lower(n); });
}

}  // namespace

variable_registry::~variable_registry() {
  for (auto& entry : entries) entry.second.reset();
}

variable* variable_registry::find(std::string_view name) const {
  if (index.empty()) return nullptr;
  const std::size_t last = index.size() - 1;
  for (std::size_t at = lower_case_hash(name) & last;; at = (at + 1) & last) {
    const entry_type* entry = index[at];
    if (entry == nullptr) return nullptr;
    if (is_key_of(entry->first, name)) return entry->second.get();
  }
}

void variable_registry::index_entry(const entry_type& entry) {
  constexpr std::size_t smallest = 8;
  if (entries.size() * 2 <= index.size()) {
    place(entry);
    return;
  }
  // Made again at twice the size: every entry, the new one among them, takes its place anew.
  index.assign(std::max(smallest, std::bit_ceil(entries.size() * 2)), nullptr);
  for (const entry_type& held : entries) place(held);
}

void variable_registry::place(const entry_type& entry) {
  const std::size_t last = index.size() - 1;
  std::size_t at = lower_case_hash(entry.first) & last;
  while (index[at] != nullptr) at = (at + 1) & last;
  index[at] = &entry;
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

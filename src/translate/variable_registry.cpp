#include "translate/variable_registry.h"

#include <algorithm>

#include "model/text.h"

namespace calcola {

int lower_case_order::compare(std::string_view key, std::string_view name) {
  const std::size_t common = std::min(key.size(), name.size());
  for (std::size_t i = 0; i < common; ++i) {
    const auto k = static_cast<unsigned char>(key[i]);
    const auto n = static_cast<unsigned char>(to_lower(name[i]));
    if (k != n) return k < n ? -1 : 1;
  }
  if (key.size() == name.size()) return 0;
  return key.size() < name.size() ? -1 : 1;
}

variable_registry::~variable_registry() {
  for (auto& entry : entries) entry.second.reset();
}

variable* variable_registry::find(std::string_view name) const {
  const auto found = entries.find(name);
  return found == entries.end() ? nullptr : found->second.get();
}

int variable_registry::insert(std::unique_ptr<variable> v) {
  auto [place, inserted] = entries.try_emplace(v->get_name());
  if (inserted) {
    place->second = std::move(v);
    return added;
  }
  *place->second = *v;
  return merged;
}

}  // namespace calcola

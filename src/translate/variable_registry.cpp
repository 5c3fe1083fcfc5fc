#include "translate/variable_registry.h"

#include <algorithm>

#include "model/text.h"

namespace calcola {

variable_registry::~variable_registry() {
  for (auto& entry : entries) entry.second.reset();
}

variable* variable_registry::find(std::string_view name) const {
  // Most names arrive in lower case already (the dialogue's): look them up without a copy.
  const bool lower =
      std::none_of(name.begin(), name.end(), [](char c) { return to_lower(c) != c; });
  const auto found = lower ? entries.find(name) : entries.find(to_lower(name));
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

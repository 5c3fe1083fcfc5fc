// Case-insensitive lookup of a line's variables and the merge of a name given twice.
#include "translate/variable_registry.h"

#include <algorithm>

#include "model/characters.h"

namespace calcola {

bool case_folding_less::operator()(std::string_view left, std::string_view right) const {
  const std::size_t common = std::min(left.size(), right.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Equal bytes need no lowering: a name given in the case of its key costs a plain compare.
    if (left[i] == right[i]) continue;
    const auto l = static_cast<unsigned char>(to_lower(left[i]));
    const auto r = static_cast<unsigned char>(to_lower(right[i]));
    if (l != r) return l < r;
  }
  return left.size() < right.size();
}

variable_registry::~variable_registry() {
  for (auto& entry : entries) entry.second.reset();
}

variable* variable_registry::find(std::string_view name) const {
  const auto found = entries.find(name);
  return found == entries.end() ? nullptr : found->second.get();
}

int variable_registry::insert(std::unique_ptr<variable> v) {
  auto [entry, inserted] = entries.try_emplace(v->get_name());
  if (inserted) {
    entry->second = std::move(v);
    return added;
  }
  *entry->second = *v;
  return merged;
}

std::vector<std::string> collect_variable_names(const variable_registry& registry) {
  std::vector<std::string> names;
  for (const auto& [key, v] : registry) {
    if (!v->is_own_holder()) continue;
    std::string name = v->get_name();
    if (name != constant_name) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace calcola

/*
 * Turns symbols into text for test rows: both sequence overloads hand join a way to reach each
 * symbol, held by value or by pointer, and join spaces the texts apart.
 */
#include "support/render.h"

#include <sstream>

namespace calcola::testing {

// An operation or variable shows its name; anything else shows its value as a stream prints it.
std::string render(const symbol& s) {
  if (const operation* op = s.get_operation()) return std::string(op->name);
  if (const variable* v = s.get_variable()) return v->get_name();
  std::ostringstream number;
  number << s.get_value();
  return number.str();
}

namespace {

template <typename Sequence, typename Deref>
std::string join(const Sequence& sequence, Deref deref) {
  std::string text;
  for (const auto& element : sequence) {
    if (!text.empty()) text += ' ';
    text += render(deref(element));
  }
  return text;
}

}  // namespace

std::string render(const std::pmr::deque<symbol>& sequence) {
  return join(sequence, [](const symbol& s) -> const symbol& { return s; });
}

std::string render(std::span<const symbol* const> sequence) {
  return join(sequence, [](const symbol* s) -> const symbol& { return *s; });
}

}  // namespace calcola::testing

// A named number's copies and assignments, which keep reporting the variable they came from.
#include "model/variable.h"

#include "model/characters.h"

namespace calcola {

variable::variable(std::string_view given_name, double initial)
    : value(initial), name(to_lower(given_name)), holder(this) {}

// Both write the variable's own number, whether or not it is its own holder: a copy keeps it,
// unread.
variable& variable::operator=(const variable& other) {
  if (&other != this) {
    value::set_value(other.get_value());
    assigned_ = other.assigned_;
  }
  return *this;
}

value& variable::assign(const value& other) {
  if (&other != this) {
    value::set_value(other.get_value());
    assigned_ = true;
  }
  return *this;
}

}  // namespace calcola

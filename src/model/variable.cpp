#include "model/variable.h"

#include "model/text.h"

namespace calcola {

variable::variable(std::string_view given_name, double initial)
    : value(initial), name(to_lower(given_name)), holder(this) {}

variable& variable::operator=(const variable& other) {
  if (&other != this) {
    number = other.get_value();
    assigned = other.assigned;
  }
  return *this;
}

value& variable::assign(const value& other) {
  if (&other != this) {
    number = other.get_value();
    assigned = true;
  }
  return *this;
}

}  // namespace calcola

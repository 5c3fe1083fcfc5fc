// A number's name and its assignment, the two operations of value that are not in line.
#include "model/value.h"

namespace calcola {

std::string value::get_name() const { return constant_name; }

value& value::assign(const value& other) {
  if (&other != this) number = other.number;
  return *this;
}

}  // namespace calcola

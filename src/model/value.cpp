// A number's assignment, the one operation of value that is not in line.
#include "model/value.h"

namespace calcola {

std::string value::get_name() const { return constant_name; }

value& value::assign(const value& other) {
  if (&other != this) number = other.number;
  return *this;
}

}  // namespace calcola

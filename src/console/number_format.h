// Numbers as a default-formatted double prints on a stream: %g with six significant digits.
#pragma once

#include <ostream>

namespace calcola {

void write_number(std::ostream& out, double number);

}  // namespace calcola

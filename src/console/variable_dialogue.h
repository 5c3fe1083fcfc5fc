// Asks the user for the values of an expression's variables.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/stream_input.h"
#include "evaluate/expression.h"
#include "translate/variable_registry.h"

namespace calcola {

// True when a number was read for every variable; false when there are none or, unless
// `forced`, the user declines at the question. A line that is not one number is refused and
// the same name asked again.
bool ask_variables(expression& e, bool forced, line_input& in, std::ostream& out);

}  // namespace calcola

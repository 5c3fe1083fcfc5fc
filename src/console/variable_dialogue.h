// Asks the user for the values of an expression's variables.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/line_input.h"
#include "evaluate/expression.h"
#include "translate/variable_registry.h"

namespace calcola {

// Appends the names the user is asked for, in the registry's order, and returns how many
// `names` then holds.
int collect_variable_names(const variable_registry& registry, std::vector<std::string>& names);

// The number a value line gives: a ',' is a decimal point there too; leading white space is
// skipped, the rest after the number ignored, and a line with no number gives 0.
double value_line_number(std::string& line);
// The same, and in `whole` whether the number is all the line holds after its leading white
// space: what a script's value must be.
double value_line_number(std::string& line, bool& whole);

// True when a number was read for every variable; false when there are none or, unless
// `forced`, the user declines at the question.
bool ask_variables(expression& e, bool forced, line_input& in, std::ostream& out);

}  // namespace calcola

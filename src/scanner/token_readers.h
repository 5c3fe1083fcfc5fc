// Number literals as constant symbols, and the decimal point the C conversion expects.
#pragma once

#include <string>

#include "model/symbol_store.h"
#include "scanner/parser.h"

namespace calcola {

// '.' or ',': the decimal point that atof accepts in the current locale.
[[nodiscard]] char probe_decimal_separator();

// The number of a normalised literal, as atof gives it once every ',' and '.' in `text` is
// `decimal_separator`: the longest leading part that forms a number, or 0 when none does.
[[nodiscard]] double convert_literal(std::string& text, char decimal_separator);

// Reads a literal at the cursor and appends one constant symbol, even after an error: the
// caller finds the error in the scanner's status.
void read_number(parser& scanner, char decimal_separator, symbol_store& infix);

}  // namespace calcola

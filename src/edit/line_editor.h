// The line editor at a terminal, as the console sees it: a line_input, with no word of the
// library behind it, which stays inside edit/.
#pragma once

#include <memory>
#include <ostream>

#include "edit/line_input.h"

namespace calcola {

// The editor, when standard input and standard output are both terminals and the program was
// built with one; null otherwise, and the caller reads the plain stream. One per program.
[[nodiscard]] std::unique_ptr<line_input> open_line_editor(std::ostream& output);

}  // namespace calcola

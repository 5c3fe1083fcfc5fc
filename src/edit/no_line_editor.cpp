// A build without GNU readline: every line is a plain line read, at a terminal too.
#include "edit/line_editor.h"

namespace calcola {

std::unique_ptr<line_input> open_line_editor(std::ostream& /*output*/) { return nullptr; }

}  // namespace calcola

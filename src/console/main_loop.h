// The whole console session: banner, expressions, values, results.
#pragma once

#include <istream>
#include <ostream>

#include "console/stream_input.h"

namespace calcola {

// Exit status after an empty line or the end of input.
inline constexpr int status_done = 0;
// Exit status after an error code the console has no message for.
inline constexpr int status_unknown_error = -1;

int run_main_loop(line_input& in, std::ostream& out);
// The same over a plain stream, as a pipe, a file or a test drives it.
int run_main_loop(std::istream& in, std::ostream& out);

}  // namespace calcola

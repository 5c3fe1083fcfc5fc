// A bracketed paste's text as the lines it answers, one question each. Nothing here needs
// readline or a terminal.
#pragma once

#include <string>
#include <string_view>

namespace calcola {

// `pasted` with each of its line ends as one LF. A CR and the CR or LF after it are one line end:
// terminals send a pasted LF as a CR, so a line of a Windows file arrives ending in "\r\r". A CR
// or an LF alone is one too. A paste is data, and a blank line (nothing, or white space alone)
// holds none: it is left out, line end and all, so that no blank line answers a value with 0 or
// ends the program. `blank_so_far` tells whether the line being edited, which the paste's first
// line ends, is blank.
[[nodiscard]] std::string pasted_lines(std::string_view pasted, bool blank_so_far);

}  // namespace calcola

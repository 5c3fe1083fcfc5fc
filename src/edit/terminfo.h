// The terminal's capabilities, from the terminfo entry that libedit loaded for it.
#pragma once

#include <string>

namespace calcola {

// The string capability `name` ("BE", "clear"); empty when the terminal has none.
[[nodiscard]] std::string terminal_capability(const char* name);

// Writes a capability to standard output through terminfo's output routine, which turns its
// padding ("$<50>", which vt100's have) into delays rather than text; `rows` is how many rows it
// touches, for padding that grows with them.
void put_capability(const std::string& capability, int rows = 1);

}  // namespace calcola

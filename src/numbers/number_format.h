// Numbers as a default-formatted double prints on a stream: %g, with six significant digits
// unless a script asks for another count, or for the fewest that read back.
#pragma once

#include <cstddef>
#include <ostream>

namespace calcola {

// The dialogue's count, and the range a script may ask for: with 17 every double reads back as
// itself.
inline constexpr int default_digits = 6;
inline constexpr int fewest_digits = 1;
inline constexpr int most_digits = 17;
// Asks for the fewest significant digits, from 1 to 17, that read back as the same double, laid
// out as %g lays out that many: what a script that reads the numbers back wants, in fewer bytes
// than 17 digits.
inline constexpr int shortest_digits = 0;
// Room for any number's text: "-1.2345678901234567e-308" and the like, with room to spare.
inline constexpr std::size_t longest_number = 32;

// Puts the number's text at `first`, which has room for longest_number characters, and returns
// the end of it. `digits` runs from fewest_digits to most_digits, or is shortest_digits.
char* format_number(char* first, double number, int digits = default_digits);

void write_number(std::ostream& out, double number, int digits = default_digits);

}  // namespace calcola

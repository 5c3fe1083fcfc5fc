// The code page of a header that a spreadsheet on Windows saved: its names in UTF-8, for the
// -c that names them and for the messages that show them.
#pragma once

#include <string>
#include <string_view>

namespace calcola {

// Appends the code point (at most U+10FFFF, no surrogate) in UTF-8.
void append_utf8(std::string& out, char32_t code);

// Whether `text` is UTF-8: no stray continuation byte, no sequence cut short or longer than it
// needs, no surrogate, nothing above U+10FFFF.
[[nodiscard]] bool is_utf8(std::string_view text);

// `text` read as Windows-1252, in UTF-8. Its five unassigned bytes stand for the C1 controls of
// the same numbers, as ISO-8859-1 reads them.
[[nodiscard]] std::string windows_1252_in_utf8(std::string_view text);

}  // namespace calcola

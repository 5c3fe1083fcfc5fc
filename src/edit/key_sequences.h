// The escape sequences that terminals send for keys, read whole. readline matches them against
// its bindings a byte at a time: where a sequence leaves them it inserts the rest as text ("~",
// "5D", ";5u"). The line editor reads each sequence to its last byte first, and lets only a bound
// one through. Nothing here needs readline or a terminal.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace calcola {

enum class sequence_state {
  // No key's sequence starts here: the bytes go to the editor as they are.
  none,
  // The start of one, whose rest has not come yet.
  incomplete,
  // A whole sequence of `length` bytes.
  complete,
};

struct sequence_scan {
  sequence_state state = sequence_state::none;
  std::size_t length = 0;
};

// What starts at the front of `bytes`: a CSI sequence (ESC [, parameters, a final byte; the
// Linux console's ESC [ [ and a letter; rxvt's final "$"), an SS3 one (ESC O, parameters, a
// final byte), or either after one more ESC, which is how xterm's metaSendsEscape and iTerm2's
// Esc+ send Alt with a key.
[[nodiscard]] sequence_scan scan_key_sequence(std::string_view bytes);

// The same key with Alt, as xterm sends it ("ESC [ 1 ; 3 D" for Left, "ESC [ 3 ; 3 ~" for
// Delete): where a key comes after an ESC, the line editor looks for this form among the
// bindings. Empty for a sequence that has no such form.
[[nodiscard]] std::string with_alt(std::string_view sequence);

// Where a terminal's cursor position report ("ESC [ row ; column R") stands among the typed
// bytes, and the row it gives, from 0.
struct cursor_report {
  std::size_t offset = 0;
  std::size_t length = 0;
  int row = 0;
};
[[nodiscard]] std::optional<cursor_report> find_cursor_report(std::string_view bytes);

}  // namespace calcola

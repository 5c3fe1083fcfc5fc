// What the terminal sent, as readline reads it: a key's escape sequence read whole first, and
// let through only when something is bound to it, since readline, which matches a byte at a time,
// would insert the rest of one it does not know ("~", "5D", ";5u"); a byte that begins no
// character of the locale's set, which readline would drop, as U+FFFD.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace calcola {

class typed_keys {
 public:
  // Waits at most `timeout_ms` (-1: without end) for the terminal and appends what it sent; false
  // when nothing came.
  bool fill(int timeout_ms);
  // Makes the next key ready for readline, or drops it.
  void pass_keys_through();
  // The next byte for readline, waiting for one when none is there; EOF once the terminal is
  // gone.
  int take_byte();
  // The cursor's row, from 0, from the report that the terminal sends once asked; nothing when
  // none came in time. The report is taken out of what was typed, and the keys typed meanwhile
  // stay.
  [[nodiscard]] std::optional<int> cursor_row();
  // Whether a key is ready for readline within `timeout_ms`.
  [[nodiscard]] bool available(int timeout_ms);

  [[nodiscard]] bool ready() const { return checked > 0; }
  [[nodiscard]] bool empty() const { return bytes.empty(); }
  [[nodiscard]] bool terminal_gone() const { return terminal_gone_; }
  // Ctrl-C: what was typed before it goes, as the terminal's own line discipline would drop it.
  void clear() {
    bytes.clear();
    checked = 0;
  }

 private:
  void pass_character_through();

  std::string bytes;
  // The first `checked` bytes may go to readline.
  std::size_t checked = 0;
  bool terminal_gone_ = false;
};

}  // namespace calcola

// The characters typed at the terminal, as the line editor reads them: in the editor's
// character set, with no byte ever dropped, and awake to the signals that come meanwhile.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "edit/signals.h"

namespace calcola {

// How long the rest of a character or of a key's escape sequence may take to arrive after its
// first byte: a terminal sends them at once, a person cannot type that fast.
inline constexpr int sequence_pause_ms = 100;

// What stands for a byte that is no character of the thread's character set: U+FFFD where the
// set has it, "?" elsewhere. libedit would drop the byte.
[[nodiscard]] wchar_t replacement_character();

// Reads one character from the start of `bytes` (not empty) in the thread's character set into
// `character`; returns how many bytes it took, or 0 when `bytes` may be the start of a longer
// character and `more_may_come`. A byte that begins no character becomes the replacement
// character, alone.
[[nodiscard]] std::size_t decode_character(std::string_view bytes, bool more_may_come,
                                           wchar_t& character);

// Where a terminal's cursor position report ("ESC [ row ; column R") stands in `bytes`, and the
// row it gives, from 0.
struct cursor_report {
  std::size_t offset = 0;
  std::size_t length = 0;
  int row = 0;
};
[[nodiscard]] std::optional<cursor_report> find_cursor_report(std::string_view bytes);

class key_reader {
 public:
  enum class result { character, end, signal, error };

  // Reads `input`; the watch's descriptor becoming readable means that a signal came.
  key_reader(int input, const signal_watch& signals)
      : terminal(input), wake(signals.wake_descriptor()) {}

  // The next character. In vi mode (`vi_escapes`) an Escape that starts no key's sequence
  // becomes lone_escape. Inside a bracketed paste a Tab becomes pasted_tab and a CR LF pair one
  // line end, the CR; the paste's own marks are read and dropped. `signal` leaves what was read
  // for the next call; `error` leaves errno.
  [[nodiscard]] result next(bool vi_escapes, wchar_t& character);

  // The cursor's row, from 0, from the report that the terminal sends once asked; nothing when
  // none came in time, or a signal came first. The report is taken out of what was typed, and
  // the keys typed meanwhile stay.
  [[nodiscard]] std::optional<int> cursor_row();

 private:
  enum class wait { bytes, timeout, end, signal, error };

  [[nodiscard]] std::string_view pending() const;
  // Waits at most `timeout_ms` (-1: without end) and appends what the terminal sent.
  [[nodiscard]] wait fill(int timeout_ms);
  // Makes sure that `count` bytes are pending, waiting a pause for each one missing: false
  // when they did not come (`waited` says why).
  [[nodiscard]] bool have(std::size_t count, wait& waited);
  [[nodiscard]] result next_escape(wchar_t& character);
  // The character at the front of what is pending, once its bytes are there; nothing when more
  // must be read first, or when it is the LF of a pasted CR LF.
  [[nodiscard]] std::optional<result> next_character(wchar_t& character);
  // Takes a bracketed paste's start or end mark from the front of what is pending: `signal`
  // when one came while the rest of a mark was awaited, else `character` (taken or not).
  [[nodiscard]] result take_paste_mark();
  // A character as the line gets it, inside a paste or not; false for the LF of a pasted CR LF.
  [[nodiscard]] bool as_typed(wchar_t& character);

  static constexpr std::size_t buffer_size = 64;
  int terminal;
  int wake;
  std::array<char, buffer_size> buffer{};
  std::size_t start = 0;
  std::size_t end = 0;
  bool pasting = false;
  bool after_pasted_cr = false;
};

}  // namespace calcola

// The bytes the terminal sends, filtered before readline sees them: a bound key's sequence
// whole, an unbound one dropped, a byte of no character of the locale as U+FFFD.
#include "edit/typed_keys.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>

// clang-format off: readline.h needs stdio.h first
#include <readline/readline.h>
// clang-format on

#include "edit/key_sequences.h"

namespace calcola {

namespace {

// How long the rest of a key's escape sequence, or of a character, may take to come after its
// first byte: a terminal sends it at once, a person cannot type that fast.
constexpr int sequence_pause_ms = 100;
constexpr int wait_without_end = -1;
constexpr std::size_t read_size = 256;
// rl_editing_mode's value in vi mode.
constexpr int vi_editing_mode = 0;
constexpr unsigned char first_non_ascii = 0x80;

// The length of the character at the front of `bytes` in the locale's character set; 0 when they
// may be the start of a longer one, nothing when no character starts there.
std::optional<std::size_t> character_length(std::string_view bytes) {
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
  if (length == static_cast<std::size_t>(-2)) return 0;
  if (length == static_cast<std::size_t>(-1)) return std::nullopt;
  return length == 0 ? 1 : length;
}

std::string replacement_character() {
  std::mbstate_t state{};
  std::array<char, MB_LEN_MAX> bytes{};
  const std::size_t length = std::wcrtomb(bytes.data(), L'\uFFFD', &state);
  if (length == static_cast<std::size_t>(-1)) return "?";
  return {bytes.data(), length};
}

bool is_bound(std::string_view sequence) {
  int type = 0;
  rl_command_func_t* command =
      rl_function_of_keyseq_len(sequence.data(), sequence.size(), rl_get_keymap(), &type);
  return (type == ISFUNC && command != nullptr) || type == ISMACR;
}

}  // namespace

bool typed_keys::fill(int timeout_ms) {
  pollfd terminal{STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int ready = poll(&terminal, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    std::array<char, read_size> received{};
    const ssize_t count = read(STDIN_FILENO, received.data(), received.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) {
      terminal_gone_ = true;
      return false;
    }
    bytes.append(received.data(), static_cast<std::size_t>(count));
    return true;
  }
}

// Lets the next key go to readline: a byte, or an escape sequence whole. A sequence after an ESC
// (Alt, as metaSendsEscape sends it) goes as the key with Alt where that is bound, else as the
// key alone. A sequence that nothing is bound to is dropped whole.
void typed_keys::pass_keys_through() {
  while (checked == 0 && !bytes.empty()) {
    sequence_scan scan = scan_key_sequence(bytes);
    while (scan.state == sequence_state::incomplete && fill(sequence_pause_ms)) {
      scan = scan_key_sequence(bytes);
    }
    if (scan.state == sequence_state::none) {
      pass_character_through();
      return;
    }
    if (scan.state == sequence_state::incomplete) {
      checked = 1;
      return;
    }
    const std::string sequence = bytes.substr(0, scan.length);
    const bool after_escape = sequence[1] == '\x1b';
    // In vi mode an Escape before a key is vi's Escape, the key goes on its own after it.
    if (after_escape && rl_editing_mode == vi_editing_mode) {
      checked = 1;
      return;
    }
    std::string as_bound;
    if (is_bound(sequence)) {
      as_bound = sequence;
    } else if (after_escape) {
      const std::string key = sequence.substr(1);
      const std::string alt = with_alt(key);
      if (!alt.empty() && is_bound(alt)) {
        as_bound = alt;
      } else if (is_bound(key)) {
        as_bound = key;
      }
    }
    bytes.replace(0, scan.length, as_bound);
    checked = as_bound.size();
  }
}

// readline drops a byte that begins no character of the locale's set, and the line would be read
// without it: it stands as U+FFFD instead ("?" where the set has no such character), on the
// screen and in the line, which is then refused as the same bytes through a pipe are.
void typed_keys::pass_character_through() {
  const auto first = static_cast<unsigned char>(bytes.front());
  if (MB_CUR_MAX == 1 || first < first_non_ascii) {
    checked = 1;
    return;
  }
  std::optional<std::size_t> length = character_length(bytes);
  while (length == 0 && fill(sequence_pause_ms)) length = character_length(bytes);
  if (length.value_or(0) != 0) {
    checked = *length;
    return;
  }
  const std::string replacement = replacement_character();
  bytes.replace(0, 1, replacement);
  checked = replacement.size();
}

int typed_keys::take_byte() {
  while (bytes.empty()) {
    if (terminal_gone_ || (!fill(wait_without_end) && terminal_gone_)) return EOF;
  }
  const auto byte = static_cast<unsigned char>(bytes.front());
  bytes.erase(0, 1);
  if (checked > 0) --checked;
  return byte;
}

// The cursor's row, from 0, from the report that the terminal sends once asked; nothing when none
// came in time. The report is taken out of what was typed, and the keys typed meanwhile stay.
std::optional<int> typed_keys::cursor_row() {
  constexpr int report_wait_ms = 500;
  for (;;) {
    const std::optional<cursor_report> report = find_cursor_report(bytes);
    if (report) {
      bytes.erase(report->offset, report->length);
      checked = 0;
      return report->row;
    }
    if (!fill(report_wait_ms)) return std::nullopt;
  }
}

bool typed_keys::available(int timeout_ms) {
  if (checked == 0 && bytes.empty()) (void)fill(timeout_ms);
  pass_keys_through();
  return checked > 0;
}

}  // namespace calcola

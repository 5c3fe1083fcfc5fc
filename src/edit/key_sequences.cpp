// Reading a key's escape sequence to its final byte, so that the editor can drop one that
// nothing is bound to whole, and find a terminal's cursor report among the typed keys.
#include "edit/key_sequences.h"

#include <charconv>

#include "model/characters.h"

namespace calcola {

namespace {

constexpr char escape = '\x1b';
// ECMA-48's byte classes inside a control sequence.
constexpr char first_parameter = 0x30;
constexpr char last_parameter = 0x3f;
constexpr char first_intermediate = 0x20;
constexpr char last_intermediate = 0x2f;
constexpr char first_final = 0x40;
constexpr char last_final = 0x7e;
// rxvt ends a key's sequence with Shift in "$", which ECMA-48 counts among the intermediates.
constexpr char rxvt_shift_final = '$';
// The keys that xterm sends as a letter after ESC [ or ESC O: the arrows, Home, End, F1 to F4.
constexpr std::string_view letter_keys = "ABCDHFPQRS";
// xterm's modifier parameter is 1 plus a bit per modifier; Alt's is 2.
constexpr int alt_bit = 2;
constexpr int largest_modifier = 16;

bool is_parameter(char c) { return c >= first_parameter && c <= last_parameter; }
bool is_intermediate(char c) { return c >= first_intermediate && c <= last_intermediate; }
bool is_final(char c) { return c >= first_final && c <= last_final; }

// One sequence, without an ESC before it; `bytes` holds its ESC and at least one more byte.
sequence_scan scan_one(std::string_view bytes) {
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') return {};
  std::size_t at = 2;
  // The Linux console's F1 to F5: ESC [ [ and a letter.
  if (introducer == '[' && at < bytes.size() && bytes[at] == '[') {
    if (bytes.size() == at + 1) return {sequence_state::incomplete, 0};
    return {sequence_state::complete, at + 2};
  }
  while (at < bytes.size() && is_parameter(bytes[at])) ++at;
  if (introducer == '[') {
    while (at < bytes.size() && is_intermediate(bytes[at]) && bytes[at] != rxvt_shift_final) ++at;
  }
  if (at == bytes.size()) return {sequence_state::incomplete, 0};
  const char last = bytes[at];
  if (is_final(last) || (introducer == '[' && last == rxvt_shift_final)) {
    return {sequence_state::complete, at + 1};
  }
  // A control character or a byte above 127 inside: no key sends that.
  return {};
}

bool all_digits(std::string_view text) {
  return text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

sequence_scan scan_key_sequence(std::string_view bytes) {
  if (bytes.empty() || bytes.front() != escape) return {};
  if (bytes.size() == 1) return {sequence_state::incomplete, 0};
  if (bytes[1] != escape) return scan_one(bytes);
  if (bytes.size() == 2) return {sequence_state::incomplete, 0};
  const sequence_scan key = scan_one(bytes.substr(1));
  if (key.state != sequence_state::complete) return {key.state, 0};
  return {sequence_state::complete, key.length + 1};
}

std::string with_alt(std::string_view sequence) {
  constexpr std::size_t shortest = 3;
  if (sequence.size() < shortest || sequence.front() != escape) return {};
  const char last = sequence.back();
  const bool letter = letter_keys.find(last) != std::string_view::npos;
  const std::string_view parameters = sequence.substr(2, sequence.size() - shortest);
  if (sequence[1] == 'O') {
    if (!letter || !parameters.empty()) return {};
    return std::string("\x1b[1;") + std::to_string(1 + alt_bit) + last;
  }
  if (sequence[1] != '[') return {};
  const std::size_t semicolon = parameters.find(';');
  const std::string_view key = parameters.substr(0, semicolon);
  const std::string_view modifier = semicolon == std::string_view::npos
                                        ? std::string_view("1")
                                        : parameters.substr(semicolon + 1);
  int modifiers = 0;
  const auto [end, error] =
      std::from_chars(modifier.data(), modifier.data() + modifier.size(), modifiers);
  if (error != std::errc{} || end != modifier.data() + modifier.size() || modifiers < 1 ||
      modifiers > largest_modifier || !all_digits(key)) {
    return {};
  }
  const std::string alt = std::to_string(((modifiers - 1) | alt_bit) + 1);
  if (last == '~' && !key.empty()) return "\x1b[" + std::string(key) + ";" + alt + "~";
  if (letter && (key.empty() || key == "1")) return "\x1b[1;" + alt + last;
  return {};
}

std::optional<cursor_report> find_cursor_report(std::string_view bytes) {
  constexpr int decimal = 10;
  constexpr int largest_row = decimal * decimal * decimal;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t i = at + 2;
    int row = 0;
    for (; i < bytes.size() && is_digit(bytes[i]) && row < largest_row; ++i) {
      row = row * decimal + (bytes[i] - '0');
    }
    if (i == at + 2 || i >= bytes.size() || bytes[i] != ';') continue;
    const std::size_t column = ++i;
    while (i < bytes.size() && is_digit(bytes[i])) ++i;
    if (i == column || i >= bytes.size() || bytes[i] != 'R' || row == 0) continue;
    return cursor_report{at, i + 1 - at, row - 1};
  }
  return std::nullopt;
}

}  // namespace calcola

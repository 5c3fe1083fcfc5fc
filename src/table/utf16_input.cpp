// UTF-16 decoded to UTF-8, with what no UTF-16 can hold (a lone surrogate, an odd last byte)
// read as U+FFFD, as text editors show it.
#include "table/utf16_input.h"

#include <algorithm>
#include <optional>

#include "platform/standard_streams.h"
#include "table/code_page.h"

namespace calcola {

namespace {

constexpr long end_of_units = -1;
constexpr long none_held = -2;
constexpr char32_t replacement = 0xFFFD;
constexpr char32_t high_surrogates = 0xD800;
constexpr char32_t low_surrogates = 0xDC00;
constexpr char32_t past_surrogates = 0xE000;
constexpr char32_t surrogate_span = 0x400;
constexpr char32_t supplementary = 0x10000;
constexpr unsigned byte_bits = 8;

}  // namespace

utf16_input::utf16_input(std::streambuf* bytes, std::string_view start, bool big_endian)
    : source(bytes),
      big(big_endian),
      raw(std::max(block_size, start.size())),
      raw_end(start.size()) {
  std::copy(start.begin(), start.end(), raw.begin());
}

// Takes what the source has ready after the undecoded bytes (waiting for one, if need be).
bool utf16_input::fill_units() {
  if (source == nullptr) return false;
  std::copy(raw.begin() + static_cast<std::ptrdiff_t>(raw_at),
            raw.begin() + static_cast<std::ptrdiff_t>(raw_end), raw.begin());
  raw_end -= raw_at;
  raw_at = 0;
  const std::streamsize ready = std::max<std::streamsize>(source->in_avail(), 1);
  const auto room = static_cast<std::streamsize>(raw.size() - raw_end);
  const std::streamsize got = source->sgetn(raw.data() + raw_end, std::min(ready, room));
  if (got <= 0) {
    source = nullptr;
    return false;
  }
  raw_end += static_cast<std::size_t>(got);
  return true;
}

long utf16_input::next_unit() {
  if (held != none_held) {
    const long unit = held;
    held = none_held;
    return unit;
  }
  while (raw_end - raw_at < 2 && fill_units()) {
  }
  if (raw_end == raw_at) return end_of_units;
  if (raw_end - raw_at < 2) {
    raw_at = raw_end;
    return static_cast<long>(replacement);
  }
  const auto first = static_cast<unsigned>(static_cast<unsigned char>(raw[raw_at]));
  const auto second = static_cast<unsigned>(static_cast<unsigned char>(raw[raw_at + 1]));
  raw_at += 2;
  return static_cast<long>(big ? (first << byte_bits) | second : (second << byte_bits) | first);
}

void utf16_input::take_ascii_run() {
  constexpr unsigned char ascii_end = 0x80;
  const std::size_t low = big ? 1 : 0;
  while (raw_end - raw_at >= 2 && decoded.size() < block_size) {
    const auto first = static_cast<unsigned char>(raw[raw_at + low]);
    if (raw[raw_at + 1 - low] != '\0' || first >= ascii_end) return;
    decoded.push_back(static_cast<char>(first));
    raw_at += 2;
  }
}

// The next code point: a unit, or a pair of surrogates; U+FFFD for a surrogate without its pair.
std::optional<char32_t> utf16_input::next_code_point() {
  const long unit = next_unit();
  if (unit == end_of_units) return std::nullopt;
  const auto code_point = static_cast<char32_t>(unit);
  if (code_point < high_surrogates || code_point >= past_surrogates) return code_point;
  const long next = code_point < low_surrogates ? next_unit() : end_of_units;
  const auto low = static_cast<char32_t>(next);
  if (next != end_of_units && low >= low_surrogates && low < past_surrogates) {
    return supplementary + ((code_point - high_surrogates) * surrogate_span) +
           (low - low_surrogates);
  }
  held = next == end_of_units ? none_held : next;
  return replacement;
}

// Decodes what the source has ready, at least one code point, at most about a block.
std::streambuf::int_type utf16_input::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  decoded.clear();
  for (;;) {
    // Most of a table is ASCII, one byte for each unit: taken in a run, without the general
    // step's tests, it took a UTF-16 table 1.24x the UTF-8 one's CPU time instead of 1.46x
    // (farm-bench, 1.5 * 10^6 rows of 6-digit cells).
    if (held == none_held) take_ascii_run();
    if (decoded.size() >= block_size) break;
    const std::optional<char32_t> code_point = next_code_point();
    if (!code_point) break;
    append_utf8(decoded, *code_point);
    if (decoded.size() >= block_size || (raw_end - raw_at < 2 && held == none_held)) break;
  }
  if (decoded.empty()) return traits_type::eof();
  setg(decoded.data(), decoded.data(), decoded.data() + decoded.size());
  return traits_type::to_int_type(*gptr());
}

}  // namespace calcola

#include "table/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace calcola {

namespace {

constexpr unsigned char first_above_ascii = 0x80;

// The code points of 0x80 to 0x9F in Windows-1252; the rest of its upper half is ISO-8859-1's.
constexpr std::array<char16_t, 32> windows_1252_high = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

void append_utf8(std::string& out, char32_t code) {
  constexpr char32_t one_byte = 0x80;
  constexpr char32_t two_bytes = 0x800;
  constexpr unsigned six_bits = 0x3F;
  constexpr unsigned continuation = 0x80;
  if (code < one_byte) {
    out.push_back(static_cast<char>(code));
  } else if (code < two_bytes) {
    out.push_back(static_cast<char>(0xC0U | (code >> 6U)));
    out.push_back(static_cast<char>(continuation | (code & six_bits)));
  } else {
    out.push_back(static_cast<char>(0xE0U | (code >> 12U)));
    out.push_back(static_cast<char>(continuation | ((code >> 6U) & six_bits)));
    out.push_back(static_cast<char>(continuation | (code & six_bits)));
  }
}

// How many continuation bytes follow a lead byte, and the least code point the sequence may
// stand for; 0 continuations for a byte that leads none.
struct lead {
  std::size_t continuations;
  char32_t least;
};
lead lead_of(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return {2, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return {3, 0x10000};
  return {0, 0};
}

}  // namespace

bool is_utf8(std::string_view text) {
  constexpr char32_t surrogates = 0xD800;
  constexpr char32_t past_surrogates = 0xE000;
  constexpr char32_t past_unicode = 0x110000;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < first_above_ascii) {
      ++at;
      continue;
    }
    const lead sequence = lead_of(byte);
    if (sequence.continuations == 0 || text.size() - at <= sequence.continuations) return false;
    char32_t code = byte & (0x3FU >> sequence.continuations);
    for (std::size_t next = 1; next <= sequence.continuations; ++next) {
      const auto following = static_cast<unsigned char>(text[at + next]);
      if ((following & 0xC0U) != 0x80U) return false;
      code = (code << 6U) | (following & 0x3FU);
    }
    if (code < sequence.least || (code >= surrogates && code < past_surrogates) ||
        code >= past_unicode) {
      return false;
    }
    at += 1 + sequence.continuations;
  }
  return true;
}

std::string windows_1252_in_utf8(std::string_view text) {
  constexpr unsigned char past_high = 0xA0;
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool high = byte >= first_above_ascii && byte < past_high;
    append_utf8(out, high ? windows_1252_high.at(byte - first_above_ascii) : char32_t{byte});
  }
  return out;
}

}  // namespace calcola

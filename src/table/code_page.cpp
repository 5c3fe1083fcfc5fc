// A header saved in Windows-1252 turned into UTF-8, for naming its columns and for messages.
#include "table/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace calcola {

namespace {

constexpr unsigned char first_above_ascii = 0x80;
constexpr unsigned char past_c1_controls = 0xA0;

// The code points of 0x80 to 0x9F in Windows-1252; the rest of its upper half is ISO-8859-1's.
constexpr std::array<char16_t, 32> windows_1252_high = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

// A UTF-8 sequence of two, three or four bytes: the lead bytes that start it (C0, C1 and F5 to
// FF start none), the bits its lead byte sets, how many continuation bytes follow, and the
// least code point it may stand for (below that it is longer than it needs).
struct utf8_form {
  unsigned char first_lead;
  unsigned char last_lead;
  unsigned char lead_bits;
  std::size_t continuations;
  char32_t least;
};
constexpr std::array<utf8_form, 3> utf8_forms = {{
    {0xC2, 0xDF, 0xC0, 1, 0x80},
    {0xE0, 0xEF, 0xE0, 2, 0x800},
    {0xF0, 0xF4, 0xF0, 3, 0x10000},
}};
constexpr unsigned continuation_mask = 0xC0;
constexpr unsigned continuation_mark = 0x80;
constexpr unsigned continuation_bits = 6;
constexpr unsigned continuation_payload = 0x3F;
constexpr char32_t surrogates = 0xD800;
constexpr char32_t past_surrogates = 0xE000;
constexpr char32_t past_unicode = 0x110000;

// The form whose lead byte `byte` is, or null.
const utf8_form* form_led_by(unsigned char byte) {
  for (const utf8_form& form : utf8_forms) {
    if (byte >= form.first_lead && byte <= form.last_lead) return &form;
  }
  return nullptr;
}

}  // namespace

void append_utf8(std::string& out, char32_t code) {
  if (code < first_above_ascii) {
    out.push_back(static_cast<char>(code));
    return;
  }
  // The longest form whose least code point it reaches.
  const utf8_form* form = &utf8_forms.front();
  for (const utf8_form& longer : utf8_forms) {
    if (code >= longer.least) form = &longer;
  }
  out.push_back(
      static_cast<char>(form->lead_bits | (code >> (continuation_bits * form->continuations))));
  for (std::size_t left = form->continuations; left-- > 0;) {
    out.push_back(static_cast<char>(continuation_mark |
                                    ((code >> (continuation_bits * left)) & continuation_payload)));
  }
}

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < first_above_ascii) {
      ++at;
      continue;
    }
    const utf8_form* const form = form_led_by(byte);
    if (form == nullptr || text.size() - at <= form->continuations) return false;
    char32_t code = byte & (continuation_payload >> form->continuations);
    for (std::size_t next = 1; next <= form->continuations; ++next) {
      const auto following = static_cast<unsigned char>(text[at + next]);
      if ((following & continuation_mask) != continuation_mark) return false;
      code = (code << continuation_bits) | (following & continuation_payload);
    }
    if (code < form->least || (code >= surrogates && code < past_surrogates) ||
        code >= past_unicode) {
      return false;
    }
    at += 1 + form->continuations;
  }
  return true;
}

std::string windows_1252_in_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * utf8_forms[1].continuations + text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool high = byte >= first_above_ascii && byte < past_c1_controls;
    append_utf8(out, high ? windows_1252_high.at(byte - first_above_ascii) : char32_t{byte});
  }
  return out;
}

}  // namespace calcola

// Numbers read from text and written as text, against the library's conversions, which the
// program's own quick ways must equal: the same double, bit for bit, and the same length of text
// read; the same bytes written. The input is read as a number's text, and the number read is
// written with every count of digits a script may ask for, and with the fewest that read back,
// against the first count whose C library's %g text reads back; so are its first eight bytes, as
// a double. The same text is read with each pair of marks a table may give (--decimal,
// --thousands), against a slow reading that checks the groups one by one and hands the library
// the plain number.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "numbers/number_format.h"
#include "numbers/number_text.h"

namespace {

bool same_number(double got, double want) {
  if (std::isnan(want)) return std::isnan(got) && std::signbit(got) == std::signbit(want);
  return std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want);
}

// Returns the number read, for the writing to take too: decimals near a half of their last digit
// are where a digit is most easily got wrong.
double check_reading(std::string_view text) {
  std::size_t length = 0;
  std::size_t want_length = 0;
  const double got = calcola::leading_number(text, length);
  const double want = calcola::strtod_leading_number(text, want_length);
  if (length != want_length || !same_number(got, want)) std::abort();
  return got;
}

// The length of the thousands mark at the start of `text` by the plain rule: the mark itself, or
// for a space also U+00A0, U+202F and Windows-1252's A0.
std::size_t reference_mark(std::string_view text, char thousands) {
  if (text.empty() || thousands == calcola::number_marks::no_thousands) return 0;
  if (text.front() == thousands) return 1;
  if (thousands != ' ') return 0;
  for (const std::string_view space : {"\xC2\xA0", "\xE2\x80\xAF", "\xA0"}) {
    if (text.starts_with(space)) return space.size();
  }
  return 0;
}

// The marked text as a number, slowly: sign, whole part in groups of three after a first of one
// to three when it has a mark, the decimal mark made '.', and the library's reading of the rest.
bool reference_marked(std::string_view text, calcola::number_marks marks, double& number) {
  if (text.find('(') != std::string_view::npos) return false;
  std::string plain;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) plain.push_back(text[at++]);
  std::string whole;
  std::size_t group = 0;
  bool grouped = false;
  for (;;) {
    if (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      whole.push_back(text[at++]);
      ++group;
      continue;
    }
    const std::size_t mark = reference_mark(text.substr(at), marks.thousands);
    if (mark == 0) break;
    if (grouped ? group != 3 : (group == 0 || group > 3)) return false;
    grouped = true;
    group = 0;
    at += mark;
  }
  if (grouped && group != 3) return false;
  plain += whole;
  std::string_view rest = text.substr(at);
  if (rest.starts_with(marks.decimal)) {
    plain.push_back('.');
    rest.remove_prefix(1);
  }
  if (rest.find_first_of(".,") != std::string_view::npos) return false;
  plain += rest;
  std::size_t length = 0;
  number = calcola::strtod_leading_number(plain, length);
  return length != 0 && length == plain.size();
}

void check_marked_reading(std::string_view text) {
  constexpr char none = calcola::number_marks::no_thousands;
  constexpr std::array<std::array<char, 2>, 7> pairs = {
      {{'.', none}, {',', none}, {'.', ','}, {',', '.'}, {'.', ' '}, {',', ' '}, {'.', '\''}}};
  for (const auto& [decimal, thousands] : pairs) {
    calcola::number_marks marks;
    marks.decimal = decimal;
    marks.thousands = thousands;
    bool is_number = false;
    const double got = calcola::marked_number(text, marks, is_number);
    double want = 0.0;
    const bool want_number = reference_marked(text, marks, want);
    if (is_number != want_number || (is_number && !same_number(got, want))) std::abort();
  }
}

void check_writing(double number) {
  if (std::isnan(number) || std::isinf(number)) return;
  for (int digits = calcola::fewest_digits; digits <= calcola::most_digits; ++digits) {
    std::array<char, calcola::longest_number> got{};
    std::array<char, calcola::longest_number> want{};
    const char* const got_end = calcola::format_number(got.data(), number, digits);
    const char* const want_end = std::to_chars(want.data(), want.data() + want.size(), number,
                                               std::chars_format::general, digits)
                                     .ptr;
    if (std::string_view(got.data(), got_end) != std::string_view(want.data(), want_end)) {
      std::abort();
    }
  }
}

// The fewest digits that read back, as the C library finds them: %g's text for each count in
// turn, read back by strtod.
void check_fewest_digits(double number) {
  if (std::isnan(number) || std::isinf(number)) return;
  std::array<char, calcola::longest_number> want{};
  for (int digits = calcola::fewest_digits; digits <= calcola::most_digits; ++digits) {
    (void)std::snprintf(want.data(), want.size(), "%.*g", digits, number);
    if (same_number(std::strtod(want.data(), nullptr), number)) break;
  }
  std::array<char, calcola::longest_number> got{};
  const char* const got_end = calcola::format_number(got.data(), number, calcola::shortest_digits);
  if (std::string_view(got.data(), got_end) != std::string_view(want.data())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double read = check_reading(text);
  check_writing(read);
  check_fewest_digits(read);
  check_marked_reading(text);
  if (size >= sizeof(double)) {
    double number = 0.0;
    std::memcpy(&number, data, sizeof(double));
    check_writing(number);
    check_fewest_digits(number);
  }
  return 0;
}

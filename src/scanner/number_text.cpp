#include "scanner/number_text.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace calcola {

double leading_number(std::string_view text) {
  std::size_t length = 0;
  return leading_number(text, length);
}

double leading_number(std::string_view text, std::size_t& length) {
  length = 0;
  const char* first = text.data();
  const char* const last = first + text.size();
  const bool negative = first != last && *first == '-';
  if (first != last && (*first == '-' || *first == '+')) ++first;
  // from_chars takes no sign of its own, and "+-2" must not become -2.
  if (first != last && (*first == '-' || *first == '+')) return 0.0;
  double number = 0.0;
  const auto result = std::from_chars(first, last, number);
  if (result.ec != std::errc::invalid_argument) {
    length = static_cast<std::size_t>(result.ptr - text.data());
  }
  if (result.ec == std::errc::result_out_of_range) {
    // Overflow and underflow: atof's infinity or tiny number, not from_chars' refusal.
    return std::atof(std::string(text).c_str());
  }
  // No number at all: atof's plain 0, whatever sign stood before ("-" is 0, not -0).
  if (result.ec != std::errc{}) return 0.0;
  return negative ? -number : number;
}

}  // namespace calcola

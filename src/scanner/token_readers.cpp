#include "scanner/token_readers.h"

#include <cstdlib>

#include "scanner/number_text.h"

namespace calcola {

// name = letter { letter | digit }, upper-cased.
std::string parser::read_name() {
  std::string text;
  if (!is_letter(current)) record_error("name expected");
  if (status != ok) return text;
  while (is_letter_or_digit(current)) {
    text += to_upper(current);
    read_char();
  }
  skip_white();
  return text;
}

// integer = digit { digit }
void parser::read_integer_into(std::string& out) {
  if (!is_digit(current)) record_error("Integer expected");
  if (status != ok) return;
  while (is_digit(current)) {
    out += current;
    read_char();
  }
  skip_white();
}

std::string parser::read_integer() {
  std::string text;
  read_integer_into(text);
  return text;
}

void parser::take_sign_into(std::string& out) {
  if (!is_sign(current)) return;
  out += current;
  expect_char(current);
}

// signed_integer = [ sign ] integer
std::string parser::read_signed_integer() {
  std::string text;
  take_sign_into(text);
  read_integer_into(text);
  return text;
}

// float = { digit } [ "." digit { digit } ] [ ( "e" | "E" ) [ sign ] integer ]
// Normalised: no white space, the exponent letter 'E' and the exponent always signed.
void parser::read_float_into(std::string& out) {
  if (!is_digit(current) && current != '.') record_error("Float expected");
  if (status != ok) return;
  while (is_digit(current)) {
    out += current;
    read_char();
  }
  if (current == '.') {
    expect_char('.');
    out += '.';
    if (!is_digit(current)) {
      record_error("Float expected");
      return;
    }
    while (is_digit(current)) {
      out += current;
      read_char();
    }
  }
  skip_white();
  if (current != 'e' && current != 'E') return;
  current = 'E';
  expect_char('E');
  out += 'E';
  if (is_sign(current)) {
    out += current;
    advance(true);
  } else {
    out += '+';
  }
  // One sign at most: a second one is an error, not a part of the exponent.
  read_integer_into(out);
}

std::string parser::read_float() {
  std::string text;
  read_float_into(text);
  return text;
}

// signed_float = [ sign ] float
void parser::read_signed_float_into(std::string& out) {
  take_sign_into(out);
  read_float_into(out);
}

std::string parser::read_signed_float() {
  std::string text;
  read_signed_float_into(text);
  return text;
}

char probe_decimal_separator() {
  // 2^-23: anything above it means the comma was taken as a decimal point.
  constexpr double threshold = 1.1920928955078125e-07;
  return std::atof("0,5") > threshold ? ',' : '.';
}

double convert_literal(std::string& text, char decimal_separator) {
  for (char& c : text) {
    if (c == '.' || c == ',') c = decimal_separator;
  }
  // With '.' the locale plays no part, so the conversion can skip it.
  if (decimal_separator == '.') return leading_number(text);
  return std::atof(text.c_str());
}

void read_number(parser& scanner, char decimal_separator, symbol_store& infix) {
  std::string text;
  scanner.read_signed_float_into(text);
  infix.emplace_back(convert_literal(text, decimal_separator));
}

}  // namespace calcola

// Reading the tokens of the language's grammar: names, numbers and their decimal point.
#include "scanner/token_readers.h"

#include <cstdlib>

#include "numbers/number_text.h"

namespace calcola {

// name = letter { letter | digit }, upper-cased.
std::string parser::read_name() {
  std::string text;
  if (!is_letter(current_)) record_error("name expected");
  if (status_ != ok) return text;
  while (is_letter_or_digit(current_)) {
    text += to_upper(current_);
    read_char();
  }
  skip_white();
  return text;
}

// integer = digit { digit }
void parser::read_integer_into(std::string& out) {
  if (!is_digit(current_)) record_error("Integer expected");
  if (status_ != ok) return;
  while (is_digit(current_)) {
    out += current_;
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
  if (!is_sign(current_)) return;
  out += current_;
  expect_char(current_);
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
  if (!is_digit(current_) && current_ != '.') record_error("Float expected");
  if (status_ != ok) return;
  while (is_digit(current_)) {
    out += current_;
    read_char();
  }
  if (current_ == '.') {
    expect_char('.');
    out += '.';
    if (!is_digit(current_)) {
      record_error("Float expected");
      return;
    }
    while (is_digit(current_)) {
      out += current_;
      read_char();
    }
  }
  skip_white();
  if (current_ != 'e' && current_ != 'E') return;
  current_ = 'E';
  expect_char('E');
  out += 'E';
  if (is_sign(current_)) {
    out += current_;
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

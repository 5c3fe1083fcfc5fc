// The character scanner: where the text stands, white space, and the error it records.
#include "scanner/parser.h"

#include <cstring>

namespace calcola {

parser::parser(const char* text) : parser(std::string_view(text, std::strlen(text))) {}

parser::parser(std::string_view text, std::pmr::memory_resource* memory)
    : buffer(text.substr(0, text.find('\0')), memory), length(buffer.size()) {
  start();
}

void parser::start() {
  read_char();
  skip_white();
}

void parser::expect_char(char c) {
  if (current_ == c) {
    read_char();
    skip_white();
    return;
  }
  std::string text = "  ";
  text += c;
  text += "   expected";
  record_error(std::move(text));
}

void parser::expect_text(std::string_view t) {
  for (char c : t) {
    if (status_ != ok) break;
    if (current_ != c) {
      std::string text = " ";
      text += t;
      text += "  expected";
      record_error(std::move(text));
      break;
    }
    read_char();
  }
  skip_white();
}

bool parser::looks_at(std::string_view t) const {
  if (end_of_text) return false;
  // Bounded by the text's length, so a `t` holding a zero byte never reads past the end.
  return std::string_view(buffer).substr(position - 1).starts_with(t);
}

}  // namespace calcola

#include "scanner/parser.h"

#include <cstring>

namespace calcola {

parser::parser(const char* text) : parser(std::string_view(text, std::strlen(text))) {}

parser::parser(std::string_view text) : buffer(text.substr(0, text.find('\0'))) {
  length = buffer.size();
  start();
}

void parser::start() {
  read_char();
  skip_white();
}

void parser::expect_char(char c) {
  if (current == c) {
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
    if (status != ok) break;
    if (current != c) {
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
  // The terminator differs from every character of t, so the walk never passes the end.
  const char* here = buffer.data() + position - 1;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (here[i] != t[i]) return false;
  }
  return true;
}

}  // namespace calcola

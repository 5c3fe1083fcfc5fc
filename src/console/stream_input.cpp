// The plain stream's answers: a whole line, or a (y/n) answer's first non-blank character.
#include "console/stream_input.h"

#include <limits>

namespace calcola {

bool stream_input::read_line(std::string_view prompt, line_kind /*kind*/, std::string& line) {
  out << prompt;
  line.clear();
  // getline fails only when it takes nothing at all, not even a line break.
  return !std::getline(in, line).fail();
}

bool stream_input::read_answer(std::string_view prompt, char& answer) {
  out << prompt;
  if (!(in >> std::skipws >> answer)) return false;
  // The rest of the line is part of the answer: "yes" must not feed "s" to the next question.
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return true;
}

}  // namespace calcola

// Splitting a bracketed paste into the lines that answer the questions, its blank lines left out.
#include "edit/pasted_lines.h"

#include <cstddef>

#include "numbers/number_text.h"

namespace calcola {

namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string pasted_lines(std::string_view pasted, bool blank_so_far) {
  std::string lines;
  lines.reserve(pasted.size());
  // Whether what stands before the pasted part of the current line is blank: the line being
  // edited for the first line, nothing for the others.
  bool blank_before = blank_so_far;
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < pasted.size(); ++at) {
    const char c = pasted[at];
    if (!is_line_end(c)) {
      lines.push_back(c);
      continue;
    }
    if (c == '\r' && at + 1 < pasted.size() && is_line_end(pasted[at + 1])) ++at;
    if (blank_before && is_blank(std::string_view(lines).substr(line_start))) {
      lines.resize(line_start);
    } else {
      lines.push_back('\n');
      line_start = lines.size();
    }
    blank_before = true;
  }
  return lines;
}

}  // namespace calcola

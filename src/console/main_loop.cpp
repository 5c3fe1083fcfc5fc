// The dialogue itself: the banner, each expression with its values and result, and the
// messages of the lines that fail.
#include "console/main_loop.h"

#include <string>

#include "console/variable_dialogue.h"
#include "evaluate/expression.h"
#include "numbers/number_format.h"
#include "wording/messages.h"

namespace calcola {

namespace {

// False when the code has no message: the session cannot go on.
bool report_error(int code, std::ostream& out) {
  out << wording::error_header;
  const std::string_view message = wording::message_for(code);
  if (message.empty()) {
    out << wording::unknown_code << wording::program_ends;
    return false;
  }
  out << message << wording::can_continue;
  return true;
}

void list_variables(const expression& e, std::ostream& out) {
  out << wording::with_values;
  for (const auto& [key, v] : e.registry()) {
    out << v->name_view() << '=';
    write_number(out, v->get_value());
    out << '\n';
  }
  out << '\n';
}

// Values, listing and result, as often as the user asks; false when the session must end.
bool run_cycles(expression& e, line_input& in, std::ostream& out) {
  (void)ask_variables(e, true, in, out);
  do {
    list_variables(e, out);
    const double result = e.evaluate();
    // A failed evaluation is an error, not a result of 0.
    if (e.code() != expression::ok) return report_error(e.code(), out);
    out << wording::result;
    write_number(out, result);
    out << '\n';
  } while (ask_variables(e, false, in, out));
  return true;
}

}  // namespace

int run_main_loop(line_input& in, std::ostream& out) {
  out << wording::banner;
  std::string line;
  for (;;) {
    // An empty line ends the session, as the end of input does; a last line that the end of
    // input cut short is still an expression.
    if (!in.read_line(wording::expression_prompt, line_kind::expression, line) || line.empty()) {
      return status_done;
    }
    expression e(line.c_str());
    const bool go_on =
        e.code() != expression::ok ? report_error(e.code(), out) : run_cycles(e, in, out);
    if (!go_on) return status_unknown_error;
  }
}

int run_main_loop(std::istream& in, std::ostream& out) {
  stream_input input(in, out);
  return run_main_loop(input, out);
}

}  // namespace calcola

// calcola: reads expressions on standard input, prints their values on standard output.
#include <unistd.h>

#include <istream>
#include <ostream>

#include "console/main_loop.h"
#include "platform/standard_streams.h"
#ifdef CALCOLA_HAVE_LIBEDIT
#include "console/edit_input.h"
#endif

namespace {

int run(std::istream& in, std::ostream& out) {
#ifdef CALCOLA_HAVE_LIBEDIT
  // At a terminal the user edits the lines; pipes and files keep the plain stream.
  if (const auto editor = calcola::edit_input::open_at_terminal(out)) {
    return calcola::run_main_loop(*editor, out);
  }
#endif
  return calcola::run_main_loop(in, out);
}

}  // namespace

int main() {
  calcola::output_buffer output(STDOUT_FILENO);
  std::ostream out(&output);
  // Reading flushes the output first, so every prompt is out before the program waits.
  calcola::input_buffer input(STDIN_FILENO, out);
  std::istream in(&input);
  const int status = run(in, out);
  out.flush();
  return status;
}

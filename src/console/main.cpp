// calcola: reads expressions on standard input, prints their values on standard output.
#include <iostream>

#include "console/main_loop.h"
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
  std::ios::sync_with_stdio(false);
  // Every prompt must be on the screen before the program waits for the answer.
  std::cin.tie(&std::cout);
  const int status = run(std::cin, std::cout);
  std::cout.flush();
  return status;
}

// calcola: reads expressions on standard input, prints their values on standard output.
#include <iostream>

#include "console/main_loop.h"

int main() {
  std::ios::sync_with_stdio(false);
  // Every prompt must be on the screen before the program waits for the answer.
  std::cin.tie(&std::cout);
  const int status = calcola::run_main_loop(std::cin, std::cout);
  std::cout.flush();
  return status;
}

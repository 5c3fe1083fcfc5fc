// A whole session: the input is everything the user types, read by the console loop in-process.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/main_loop.h"
#include "wording/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  const int status = calcola::run_main_loop(in, out);
  // The console produces no code it has no message for, so the session always ends normally.
  if (status != calcola::status_done) std::abort();
  if (out.str().rfind(calcola::wording::banner, 0) != 0) std::abort();
  return 0;
}

#include "edit/terminfo.h"

// term.h names every capability as a macro ("columns", "tab"): it stays in this file alone.
#include <term.h>

#include <cstdio>

namespace calcola {

namespace {

int put_to_terminal(int byte) { return std::putchar(byte); }

}  // namespace

std::string terminal_capability(const char* name) {
  // The terminal that libedit set up: before that, or for a name that is no string, nothing.
  if (cur_term == nullptr) return {};
  // terminfo's declaration predates const; it does not write to the name.
  const char* const value =
      tigetstr(const_cast<char*>(name));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  // terminfo's mark for a name that is no string capability: (char*)-1.
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast,performance-no-int-to-ptr)
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

void put_capability(const std::string& capability, int rows) {
  if (capability.empty()) return;
  tputs(capability.c_str(), rows, &put_to_terminal);
}

}  // namespace calcola

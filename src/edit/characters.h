// The character set that the line editor works in, apart from the program's own locale: the
// expression reader, the value reading and the number conversions always run in "C".
#pragma once

#include <locale.h>  // NOLINT(modernize-deprecated-headers): locale_t and newlocale are POSIX's

#include <clocale>
#include <memory>
#include <type_traits>

namespace calcola {

struct locale_closer {
  void operator()(locale_t characters) const noexcept { freelocale(characters); }
};
using locale_owner = std::unique_ptr<std::remove_pointer_t<locale_t>, locale_closer>;

// The user's own character set (LC_ALL, LC_CTYPE, LANG) when it is neither ASCII nor UTF-8, such
// as ISO-8859-1, where every byte a terminal sends is a character; UTF-8 otherwise, C.UTF-8's
// or the user's own. Null when the machine has neither: libedit would then drop every byte
// above 127.
[[nodiscard]] locale_owner editor_character_set();

// While it lasts, the calling thread, and libedit in it, works in `characters`.
class character_set_scope {
 public:
  explicit character_set_scope(locale_t characters) : before(uselocale(characters)) {}
  ~character_set_scope() { uselocale(before); }
  character_set_scope(const character_set_scope&) = delete;
  character_set_scope& operator=(const character_set_scope&) = delete;

 private:
  locale_t before;
};

}  // namespace calcola

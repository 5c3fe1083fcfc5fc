#include "edit/characters.h"

#include <langinfo.h>

#include <string>

namespace calcola {

namespace {

// Asked of the thread's locale: a static glibc's nl_langinfo_l answers for the thread's locale,
// whatever locale it is given.
std::string codeset_of(locale_t characters) {
  const character_set_scope scope(characters);
  return nl_langinfo(CODESET);
}

bool is_utf8(locale_t characters) {
  const std::string codeset = codeset_of(characters);
  return codeset == "UTF-8" || codeset == "utf8";
}

bool is_ascii(locale_t characters) {
  const std::string codeset = codeset_of(characters);
  return codeset == "ANSI_X3.4-1968" || codeset == "US-ASCII" || codeset == "ASCII";
}

locale_owner character_set_of(const char* name) {
  return locale_owner(newlocale(LC_CTYPE_MASK, name, nullptr));
}

}  // namespace

locale_owner editor_character_set() {
  locale_owner users = character_set_of("");
  if (users && !is_utf8(users.get()) && !is_ascii(users.get())) return users;
  // C.UTF-8 first: only the character set matters here, and it has nothing else of its own.
  for (const char* name : {"C.UTF-8", "C.utf8"}) {
    locale_owner utf8 = character_set_of(name);
    if (utf8 && is_utf8(utf8.get())) return utf8;
  }
  if (users && is_utf8(users.get())) return users;
  return nullptr;
}

}  // namespace calcola

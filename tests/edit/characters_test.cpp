// The line editor's character set: which one it takes for the user's locale, what it makes of
// the bytes a terminal sends, and that it changes nothing else the program does: the character
// tests, the case mappings and every number read or written.
#ifdef CALCOLA_HAVE_LIBEDIT
#include "edit/characters.h"

#include <gtest/gtest.h>
#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/number_format.h"
#include "console/variable_dialogue.h"
#include "edit/reader.h"
#include "evaluate/expression.h"
#include "numbers/number_text.h"
#include "scanner/token_readers.h"

namespace calcola {
namespace {

// Every answer that might depend on the character set, in one comparable record.
struct answers {
  std::vector<int> classes;  // per byte: one bit per character test, then the case mappings
  std::vector<double> numbers;
  std::string written;

  bool operator==(const answers&) const = default;
};

answers take_answers() {
  using test = int (*)(int);
  const test tests[] = {&isalpha, &isdigit, &isalnum, &isspace,  &isupper, &islower,
                        &ispunct, &isprint, &iscntrl, &isxdigit, &isgraph, &isblank};
  answers got;
  for (int byte = 0; byte <= 255; ++byte) {
    int bits = 0;
    for (const test t : tests) bits = bits * 2 + (t(byte) != 0 ? 1 : 0);
    got.classes.push_back(bits);
    got.classes.push_back(std::toupper(byte));
    got.classes.push_back(std::tolower(byte));
  }
  // Blanks of other character sets before a number: U+00A0 and U+2007 in UTF-8, 0xA0 alone.
  const std::string texts[] = {"2.5",
                               "-1e3x",
                               "  3",
                               "0,5",
                               "\xc2\xa0"
                               "7",
                               "\xa0"
                               "7",
                               "inf",
                               "\xe2\x80\x87"
                               "8",
                               "1e400"};
  for (const std::string& text : texts) {
    got.numbers.push_back(std::atof(text.c_str()));
    got.numbers.push_back(std::strtod(text.c_str(), nullptr));
    got.numbers.push_back(leading_number(text));
    got.numbers.push_back(value_line_number(text).value_or(-1.0));
  }
  got.numbers.push_back(probe_decimal_separator());
  // Whole lines, with bytes above 127 in them: the code of each, and its number.
  for (const char* line : {"2\xc3\x97"
                           "3",
                           "sen(30\xc2\xb0)", "\xc3\xa9+1",
                           "\xa0"
                           "1+1",
                           "ARCTAN(1)*4", "2,5*2", "x\xc3\xac"}) {
    expression e(line);
    got.numbers.push_back(e.code());
    got.numbers.push_back(e.evaluate());
  }
  std::ostringstream out;
  for (const double number : {1.0 / 3, 2.5e3, 1e6, -1e-5, 100000.0}) {
    write_number(out, number);
    out << ' ';
  }
  got.written = out.str();
  return got;
}

// The user's locale for the length of a test: LC_ALL, which wins over LC_CTYPE and LANG.
class users_locale {
 public:
  explicit users_locale(const char* name) {
    if (const char* was = std::getenv("LC_ALL"); was != nullptr) before = was;
    setenv("LC_ALL", name, 1);
  }
  ~users_locale() {
    if (before) {
      setenv("LC_ALL", before->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
  users_locale(const users_locale&) = delete;
  users_locale& operator=(const users_locale&) = delete;

 private:
  std::optional<std::string> before;
};

bool machine_has(const char* name) {
  return locale_owner(newlocale(LC_CTYPE_MASK, name, nullptr)) != nullptr;
}

TEST(edit_characters_test,
     the_editor_takes_a_single_byte_character_set_of_the_user_and_utf8_otherwise) {
  struct row {
    const char* users;
    std::string_view character_set;
  };
  const row rows[] = {
      {"C", "UTF-8"},
      {"POSIX", "UTF-8"},
      {"C.UTF-8", "UTF-8"},
      {"it_IT.UTF-8", "UTF-8"},
      {"no_SUCH.locale", "UTF-8"},
      {"it_IT.ISO-8859-1", "ISO-8859-1"},
      {"en_US.ISO-8859-1", "ISO-8859-1"},
  };
  for (const row& r : rows) {
    if (!machine_has(r.users) && r.character_set != "UTF-8") continue;
    const users_locale users(r.users);
    const locale_owner chosen = editor_character_set();
    ASSERT_NE(chosen, nullptr) << r.users;
    const character_set_scope scope(chosen.get());
    EXPECT_EQ(nl_langinfo(CODESET), r.character_set) << r.users;
  }
  // The program's own locale is not the editor's.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(edit_characters_test, a_utf8_character_set_changes_no_answer_of_the_program) {
  ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  const answers in_c = take_answers();
  const users_locale users("C");
  const locale_owner characters = editor_character_set();
  ASSERT_NE(characters, nullptr) << "no UTF-8 locale on this machine";
  answers in_utf8;
  {
    const character_set_scope scope(characters.get());
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    in_utf8 = take_answers();
  }
  EXPECT_STREQ(nl_langinfo(CODESET), "ANSI_X3.4-1968");
  EXPECT_EQ(in_utf8.classes, in_c.classes);
  EXPECT_EQ(in_utf8.numbers, in_c.numbers);
  EXPECT_EQ(in_utf8.written, in_c.written);
}

// What the editor makes of the bytes, one character at a time, in the character set `name`.
std::wstring decode_all(const char* name, std::string_view bytes) {
  const locale_owner characters(newlocale(LC_CTYPE_MASK, name, nullptr));
  const character_set_scope scope(characters.get());
  std::wstring decoded;
  while (!bytes.empty()) {
    wchar_t c = 0;
    const std::size_t used = decode_character(bytes, false, c);
    decoded += c;
    bytes.remove_prefix(used);
  }
  return decoded;
}

TEST(edit_characters_test, every_byte_reaches_the_line_as_a_character_or_as_a_replacement) {
  struct row {
    const char* character_set;
    std::string_view bytes;
    std::wstring_view characters;
  };
  const row rows[] = {
      {"C.UTF-8",
       "2\xc3\x97"
       "3",
       L"2\u00d73"},
      // A Latin-1 terminal's bytes, which no UTF-8 text holds: none is dropped.
      {"C.UTF-8",
       "2\xd7"
       "3",
       L"2\ufffd"
       "3"},
      {"C.UTF-8", "citt\xe0+1", L"citt\ufffd+1"},
      {"C.UTF-8", "\xc3(", L"\ufffd("},
      {"C.UTF-8", "\xe2\x88", L"\ufffd\ufffd"},
      {"C.UTF-8", "\xed\xa0\x80\xff", L"\ufffd\ufffd\ufffd\ufffd"},
      {"C.UTF-8", std::string_view("\0\x1b[D", 4), std::wstring_view(L"\0\x1b[D", 4)},
      {"it_IT.ISO-8859-1",
       "2\xd7"
       "3",
       L"2\u00d73"},
      {"it_IT.ISO-8859-1", "citt\xe0+1", L"citt\u00e0+1"},
      {"it_IT.ISO-8859-1", "\xc3\x97", L"\u00c3\u0097"},
  };
  for (const row& r : rows) {
    if (!machine_has(r.character_set)) continue;
    EXPECT_EQ(decode_all(r.character_set, r.bytes), r.characters)
        << r.character_set << ' ' << r.bytes;
  }
}

TEST(edit_characters_test, a_character_cut_short_waits_for_its_other_bytes) {
  const locale_owner utf8(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr));
  ASSERT_NE(utf8, nullptr);
  const character_set_scope scope(utf8.get());
  wchar_t c = 0;
  EXPECT_EQ(decode_character("\xe2\x88", true, c), 0U);
  EXPECT_EQ(decode_character("\xe2\x88\x92", true, c), 3U);
  EXPECT_EQ(c, L'\u2212');
  EXPECT_EQ(replacement_character(), L'\ufffd');
}

TEST(edit_characters_test, a_character_set_without_u_fffd_replaces_with_a_question_mark) {
  if (!machine_has("it_IT.ISO-8859-1")) GTEST_SKIP() << "it_IT.ISO-8859-1 is not generated here";
  const locale_owner latin1(newlocale(LC_CTYPE_MASK, "it_IT.ISO-8859-1", nullptr));
  const character_set_scope scope(latin1.get());
  EXPECT_EQ(replacement_character(), L'?');
}

}  // namespace
}  // namespace calcola
#endif

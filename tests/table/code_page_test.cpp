// Which headers are UTF-8, and a Windows-1252 header's names in UTF-8.
#include "table/code_page.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace calcola {
namespace {

TEST(code_page_test, tells_utf8_from_what_only_looks_like_it) {
  struct sample {
    const char* what;
    std::string text;
    bool utf8;
  };
  const sample samples[] = {
      {"ASCII, and nothing at all", "T;P (kPa)", true},
      {"empty", "", true},
      // The shortest and the longest of each length.
      {"U+0080 and U+07FF", "\xC2\x80\xDF\xBF", true},
      {"U+0800 and U+FFFF", "\xE0\xA0\x80\xEF\xBF\xBF", true},
      {"U+10000 and U+10FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
      {"beside the surrogates: U+D7FF and U+E000", "\xED\x9F\xBF\xEE\x80\x80", true},
      // Overlong: a code point written longer than it needs.
      {"'/' in two bytes", "\xC0\xAF", false},
      {"U+007F in two bytes", "\xC1\xBF", false},
      {"U+07FF in three bytes", "\xE0\x9F\xBF", false},
      {"U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", false},
      // UTF-16's surrogates, which stand for no character of their own.
      {"U+D800", "\xED\xA0\x80", false},
      {"U+DFFF", "\xED\xBF\xBF", false},
      // Past the last code point.
      {"U+110000", "\xF4\x90\x80\x80", false},
      {"a lead byte of five", "\xF8\x88\x80\x80\x80", false},
      {"FF", "\xFF", false},
      // Continuations out of place, and a sequence cut short.
      {"a continuation alone", "a\x80", false},
      {"a lead byte and ASCII", "\xC3(", false},
      {"cut short at the end", "ok\xE2\x82", false},
      {"a lead byte before a lead byte", "\xC3\xC3\xA8", false},
      {"Windows-1252's 'mètres'", "m\xE8tres", false},
  };
  for (const sample& s : samples) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(is_utf8(s.text), s.utf8);
  }
}

TEST(code_page_test, reads_windows_1252_in_utf8) {
  struct sample {
    const char* what;
    std::string text;
    std::string utf8;
  };
  const sample samples[] = {
      {"ASCII stays", "T;P", "T;P"},
      {"the upper half is ISO-8859-1's",
       "m\xE8tres \xB0"
       "C \xFF",
       "m\xC3\xA8tres \xC2\xB0"
       "C \xC3\xBF"},
      {"no-break space", "\xA0", "\xC2\xA0"},
      // The row 0x80 to 0x9F: its first, its last and some between.
      {"euro sign", "\x80", "\xE2\x82\xAC"},
      {"quotes and dashes", "\x93x\x94 \x96 \x97",
       "\xE2\x80\x9Cx\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\x94"},
      {"trade mark", "\x99", "\xE2\x84\xA2"},
      {"Y with diaeresis", "\x9F", "\xC5\xB8"},
      // The five bytes that Windows-1252 leaves unassigned: the C1 controls of their numbers.
      {"unassigned", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"a zero byte stays", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const sample& s : samples) {
    SCOPED_TRACE(s.what);
    const std::string got = windows_1252_in_utf8(s.text);
    EXPECT_EQ(got, s.utf8);
    EXPECT_TRUE(is_utf8(got));
  }
}

// Every byte has its character: 256 of them, none lost, each one in UTF-8.
TEST(code_page_test, gives_every_byte_a_character) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const std::string got = windows_1252_in_utf8(all);
  EXPECT_TRUE(is_utf8(got));
  std::size_t characters = 0;
  for (const char c : got) {
    if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) ++characters;
  }
  EXPECT_EQ(characters, all.size());
}

}  // namespace
}  // namespace calcola

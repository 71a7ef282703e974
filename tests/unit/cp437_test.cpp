// The code page 437 table, the nearest glyph of a Unicode character, UTF-8 text turned into
// cells, and the check that tells a UTF-8 file from a file of bytes.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"

namespace {

// Codes 1 to 255 must map to Unicode and back to the same code. Code 0 is left out of the loop
// because FromUnicode also returns 0 for a character outside the code page, as the last two checks
// show.
TEST(Cp437, TableRunsBothWaysForEveryCode) {
  for (int code = 1; code < 256; ++code) {
    const uint32_t u = cp437::ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(cp437::FromUnicode(u), code) << code;
  }
  // A few landmarks of each block of the high half.
  struct Case {
    uint8_t code;
    uint32_t unicode;
  };
  const Case cases[] = {
      {0x41, 'A'},      {0x80, 0x00C7}, {0x90, 0x00C9}, {0x9E, 0x20A7}, {0xA4, 0x00F1},
      {0xA5, 0x00D1},   {0xAF, 0x00BB}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC4, 0x2500},
      {0xC9, 0x2554},   {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xE3, 0x03C0},
      {0xEC, 0x221E},   {0xF8, 0x00B0}, {0xFD, 0x00B2}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  // int{c.code} makes a failure print the code as a number rather than as a raw byte.
  for (const Case& c : cases) EXPECT_EQ(cp437::ToUnicode(c.code), c.unicode) << int{c.code};
  EXPECT_EQ(cp437::FromUnicode(0x00C0), 0);  // A grave: not in the code page
  EXPECT_EQ(cp437::FromUnicode(0x4E2D), 0);
}

// A character in the code page keeps its own code. Any other character takes a lookalike: the
// unaccented letter, the same letter with a diaeresis, ASCII punctuation or a similar shape. When
// nothing is near, it becomes kSubstitute.
TEST(Cp437, NearestGlyphOfEachKindOfCharacter) {
  struct Case {
    uint32_t unicode;
    uint8_t code;
    const char* why;
  };
  const Case cases[] = {
      {'a', 'a', "ASCII as itself"},
      {'\t', '\t', "control codes stay"},
      {0x00E9, 0x82, "e acute"},
      {0x00DC, 0x9A, "U diaeresis"},
      {0x00DF, 0xE1, "sharp s"},
      {0x00D1, 0xA5, "N tilde"},
      {0x00C9, 0x90, "E acute"},
      {0x2502, 0xB3, "box drawing"},
      {0x03A9, 0xEA, "Omega"},
      {0x00C7, 0x80, "C cedilla"},
      {0x00C0, 'A', "A grave: unaccented"},
      {0x0161, 's', "s caron: unaccented"},
      {0x0151, 0x94, "o double acute: o diaeresis"},
      {0x0170, 0x9A, "U double acute: U diaeresis"},
      {0x201C, '"', "curly quote"},
      {0x2014, '-', "em dash"},
      {0x2022, 0xF9, "bullet"},
      {0x03B2, 0xE1, "beta: the sharp s"},
      {0x256D, 0xDA, "rounded corner"},
      {0x00DE, cp437::kSubstitute, "thorn: nothing near"},
      {0x4E2D, cp437::kSubstitute, "a CJK character"},
      {0x1F600, cp437::kSubstitute, "an emoji"},
      {0x0085, cp437::kSubstitute, "a C1 control"},
  };
  // c.why names the failing case.
  for (const Case& c : cases) EXPECT_EQ(cp437::NearestGlyph(c.unicode), c.code) << c.why;
}

// The conversion turns each decoded character into one cell byte and drops a byte order mark. Each
// byte that does not decode becomes its own 0xFE cell. For example, "\tx\xE2\x94" is four bytes
// whose last two are an unfinished sequence, so it gives four cells ending in two 0xFE.
TEST(Cp437, Utf8TextBecomesOneCellACharacter) {
  struct Case {
    std::string utf8;
    std::string cells;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 \xC3\xB1\x61nd\xC3\xBA \xC3\x9C\x62\x65rgr\xC3\xB6\xC3\x9F\x65",
       "caf\x82 \xA4" "and\xA3 \x9A" "bergr\x94\xE1" "e"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},           // three-byte lines
      {"\xEF\xBB\xBFtext", "text"},                                    // the byte order mark
      {"a\xF0\x9F\x98\x80" "b", "a\xFE" "b"},                          // four bytes, one cell
      {"\xE9t\xE9", "\xFEt\xFE"},                                      // stray bytes
      {"\tx\xE2\x94", "\tx\xFE\xFE"},                                  // cut short at the end
      {"", ""},
  };
  for (const Case& c : cases) {
    // Utf8ToCells rewrites the buffer in place, so it gets a copy. Every character is at least one
    // byte and gives at most one cell, so the result never outgrows the input.
    std::string text = c.utf8;
    const int32_t n = cp437::Utf8ToCells(text.data());
    // c_str() is read only up to the first NUL, so the converter must end the shortened text with
    // a NUL; the string's size still holds the old length.
    EXPECT_EQ(std::string(text.c_str()), c.cells) << c.utf8;
    EXPECT_EQ(n, static_cast<int32_t>(c.cells.size())) << c.utf8;
  }
}

// IsWideUtf8 is true only when some valid multi-byte sequence appears and no invalid one does, so
// plain ASCII answers false. Invalid here means cut short, over-long, past U+10FFFF or a lone
// continuation byte.
TEST(Utf8TextCheck, TellsUtf8FromBytes) {
  struct Case {
    std::vector<std::string> pieces;
    bool utf8;
    const char* why;
  };
  const Case cases[] = {
      {{"caf\xC3\xA9\n"}, true, "a two-byte letter"},
      {{"plain ASCII\n", "only\n"}, false, "nothing past ASCII"},
      {{"caf\xC3", "\xA9\n"}, true, "a sequence split between pieces"},
      {{"caf\xE9 ok\n"}, false, "Latin-1"},
      {{"\xC4\xC4\xC4\n"}, false, "code page 437 lines"},
      {{"end \xE2\x94"}, false, "cut short at the end"},
      {{"\xC0\x80"}, false, "an over-long lead"},
      {{"\xF5\x80\x80\x80"}, false, "past the last character"},
      {{"\xF0\x9F\x98\x80"}, true, "four bytes"},
      {{"\x80"}, false, "a continuation byte alone"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh check, because a sequence may be split across Feed calls and the
    // check holds that partial state between pieces.
    utf8::TextCheck check;
    for (const std::string& piece : c.pieces) check.Feed(piece);
    EXPECT_EQ(check.IsWideUtf8(), c.utf8) << c.why;
  }
}

}  // namespace

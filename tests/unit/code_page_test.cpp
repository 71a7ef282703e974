// The code page 437 table, the nearest glyph of a Unicode character, UTF-8 text turned into
// cells, and the check that tells a UTF-8 file from a file of bytes.
#include "platform/text/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace {

// Each code from 1 to 255 goes through ToUnicode and back through FromUnicode and must come back
// unchanged, so no two codes share a character. Code 0 is left out because FromUnicode also
// returns 0 for a character the page lacks, as the A grave and CJK checks below show.
TEST(Cp437, TableRunsBothWaysForEveryCode) {
  for (int code = 1; code < 256; ++code) {
    const uint32_t u = codepage::ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(codepage::FromUnicode(u), code) << code;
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
  // The code is widened to int so that a failure prints it as a number rather than as a raw byte.
  for (const Case& c : cases) EXPECT_EQ(codepage::ToUnicode(c.code), c.unicode) << int{c.code};
  EXPECT_EQ(codepage::FromUnicode(0x00C0), 0);  // A grave: not in the code page
  EXPECT_EQ(codepage::FromUnicode(0x4E2D), 0);
}

// NearestGlyph falls back in steps. It gives the page's own code when the page has the character,
// then an unaccented or look-alike letter, then a glyph of similar shape. When nothing is near it
// gives kSubstitute. Control codes below 32 pass through unchanged, but a C1 control does not.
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
      {0x00DE, codepage::kSubstitute, "thorn: nothing near"},
      {0x4E2D, codepage::kSubstitute, "a CJK character"},
      {0x1F600, codepage::kSubstitute, "an emoji"},
      {0x0085, codepage::kSubstitute, "a C1 control"},
  };
  for (const Case& c : cases) EXPECT_EQ(codepage::NearestGlyph(c.unicode), c.code) << c.why;
}

// The sequence of a character outside the code page.
std::string Foreign(uint32_t codepoint) {
  // The buffer is exactly kForeignBytes long, and the string is built with that explicit length,
  // so a zero byte inside the sequence is kept rather than ending the string.
  char bytes[codepage::kForeignBytes];
  EXPECT_TRUE(codepage::EncodeForeign(codepoint, bytes));
  return std::string(bytes, codepage::kForeignBytes);
}

// Utf8ToText writes zero-ended cells and returns their count. The byte order mark is dropped, and
// a character outside the page becomes its foreign sequence. Each malformed or cut-off byte
// becomes 0xFE, and the control byte 0x11 becomes a blank.
TEST(Cp437, Utf8TextBecomesProgramText) {
  struct Case {
    std::string utf8;
    std::string cells;
  };
  const Case cases[] = {
      {"caf\xC3\xA9 \xC3\xB1\x61nd\xC3\xBA \xC3\x9C\x62\x65rgr\xC3\xB6\xC3\x9F\x65",
       "caf\x82 \xA4" "and\xA3 \x9A" "bergr\x94\xE1" "e"},
      {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xDA\xC4\xBF"},           // three-byte lines
      {"\xEF\xBB\xBFtext", "text"},                                    // the byte order mark
      {"a\xF0\x9F\x98\x80" "b", "a" + Foreign(0x1F600) + "b"},          // four bytes
      {"\xD0\x9A\xD0\xB8", Foreign(0x41A) + Foreign(0x438)},             // Cyrillic
      {"\xE5\x9D\x82", Foreign(0x5742)},                                  // CJK
      {"\xF3\xA0\x80\x81", "\xFE"},                                      // past every sequence
      {"a\x11\xC3\xA9", "a \x82"},                                        // a lead byte's control
      {"\xE9t\xE9", "\xFEt\xFE"},                                      // stray bytes
      {"\tx\xE2\x94", "\tx\xFE\xFE"},                                  // cut short at the end
      {"", ""},
  };
  for (const Case& c : cases) {
    char text[64];
    // The whole 64-byte buffer is offered, and every expected result here fits in it with its
    // closing zero.
    const int32_t n = codepage::Utf8ToText(c.utf8.c_str(), text, sizeof text);
    EXPECT_EQ(std::string(text), c.cells) << c.utf8;
    EXPECT_EQ(n, static_cast<int32_t>(c.cells.size())) << c.utf8;
  }
  // In five bytes, 'a' and 'b' take two cells. The Cyrillic letter's sequence does not fit in what
  // is left, so conversion stops at 2 cells rather than writing part of it.
  char small[5];  // a character that does not fit whole stops the text
  EXPECT_EQ(codepage::Utf8ToText("ab\xD0\x9A", small, sizeof small), 2);
  EXPECT_EQ(std::string(small), "ab");
}

// Select changes one current page shared by every later call. Upper of a 437 letter whose capital
// the page lacks gives the unaccented capital, so 0x83 becomes 'A'. FontCharacter ignores the
// selection.
TEST(CodePage, EachCodePageHasItsLettersAndCapitals) {
  struct Case {
    int page;
    uint8_t code;
    uint32_t unicode;
    uint8_t upper;
  };
  const Case cases[] = {
      {437, 0x82, 0x00E9, 0x90}, {437, 0x83, 0x00E2, 'A'},  // 437: accents without capitals go
      {850, 0x83, 0x00E2, 0xB6}, {850, 0xE7, 0x00FE, 0xE8},
      {852, 0xA5, 0x0105, 0xA4}, {852, 0xE7, 0x0161, 0xE6},
      {866, 0xA0, 0x0430, 0x80}, {866, 0xEF, 0x044F, 0x9F}, {866, 0xF1, 0x0451, 0xF0},
      {737, 0x98, 0x03B1, 0x80}, {737, 0xAA, 0x03C2, 0x91}, {737, 0xE1, 0x03AC, 0xEA},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(codepage::Select(c.page));
    EXPECT_EQ(codepage::ToUnicode(c.code), c.unicode) << c.page << " " << int{c.code};
    EXPECT_EQ(codepage::FromUnicode(c.unicode), c.code) << c.page;
    EXPECT_EQ(codepage::Upper(c.code), c.upper) << c.page << " " << int{c.code};
    EXPECT_EQ(codepage::FontCharacter(0x80), 0x00C7u) << "the screen font stays 437's";
  }
  // An unknown page makes Select return false and leaves the page selected last, 737, in force.
  EXPECT_FALSE(codepage::Select(1252));
  EXPECT_EQ(codepage::Current(), 737);
  // The default is selected again so that later tests, which share the selection, start from it.
  ASSERT_TRUE(codepage::Select(codepage::kDefault));
}

TEST(CodePage, TextRoundTripsThroughUtf8) {
  const std::string host = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82 caf\xC3\xA9 \xE5\x9D\x82\xF0\x9F\x98\x80";
  for (const int page : {437, 866}) {
    ASSERT_TRUE(codepage::Select(page));
    // FromUtf8 must carry characters the page lacks, CJK and emoji included, since ToUtf8 is
    // expected to give the host text back whole.
    const std::string text = codepage::FromUtf8(host, '_');
    EXPECT_EQ(codepage::ToUtf8(text), host) << page;
    EXPECT_EQ(codepage::CharCount(text), 13u) << page;
    // Under 866 the first two bytes are two whole characters. Under 437 the first character takes
    // more than two bytes, so none fits.
    EXPECT_EQ(codepage::WholeCharsIn(text, 2), page == 866 ? 2u : 0u) << "no sequence cut";
  }
  EXPECT_EQ(codepage::FromUtf8("\xD0\x9A", '_'), "\x8A") << "866: Cyrillic in the code page";
  ASSERT_TRUE(codepage::Select(codepage::kDefault));
  // A stray 0xFF is not valid UTF-8, so it becomes the replacement character given, '_'.
  EXPECT_EQ(codepage::FromUtf8("a\xFF", '_'), "a_");
}

// TextCheck keeps its state between Feed calls, so a sequence split across two pieces still
// counts. The cases give true for text that holds a well-formed multi-byte sequence. They give
// false for plain ASCII, Latin-1 or code page bytes, over-long or out-of-range leads, a lone
// continuation byte and a sequence cut at the end.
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
    // Each case gets a fresh check because the check keeps what it has fed.
    utf8::TextCheck check;
    for (const std::string& piece : c.pieces) check.Feed(piece);
    EXPECT_EQ(check.IsWideUtf8(), c.utf8) << c.why;
  }
}

}  // namespace

// The font's text source: parsing, its errors, and the properties the screen read-back needs.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "font/font_source.h"

namespace {

std::string Block(int code, const char* firstRow = "#.......", int rows = 12) {
  std::string text = "code " + std::to_string(code) + " label\n";
  for (int r = 0; r < rows; ++r) text += std::string(r == 0 ? firstRow : "........") + "\n";
  return text;
}

TEST(FontSource, ParsesBlocksCommentsAndBits) {
  std::string text = "; a comment\n\n" + Block(65, "#......#") + "\r\n" + Block(66, ".#.#....");
  fontsource::Font font;
  std::string error;
  ASSERT_TRUE(fontsource::Parse(text, &font, &error)) << error;
  EXPECT_TRUE(font.glyphs[65].present);
  EXPECT_EQ(font.glyphs[65].rows[0], 0x81);
  EXPECT_EQ(font.glyphs[66].rows[0], 0x50);
  EXPECT_EQ(font.glyphs[66].rows[11], 0);
  EXPECT_FALSE(font.glyphs[67].present);
}

TEST(FontSource, ReportsMalformedSourceWithItsLine) {
  struct Case {
    std::string text;
    const char* expected;  // start of the error message
  };
  const Case cases[] = {
      {"hello\n", "line 1: expected a header"},
      {"code 256\n", "line 1: expected a header"},
      {"code\n", "line 1: expected a header"},
      {"code 6x\n", "line 1: expected a header"},
      {Block(65) + Block(65), "line 14: code 65 already defined at line 1"},
      {Block(65, "#......"), "line 2: row is 7 pixels wide"},
      {Block(65, "#........"), "line 2: row is 9 pixels wide"},
      {Block(65, "#..x...."), "line 2: pixel must be"},
      {Block(65, "#.......", 11), "line 12: code 65 has 11 rows"},
      {Block(65, "#.......", 11) + Block(66), "line 13: code 65 has 11 rows"},
      {Block(65, "#.......", 13), "line 14: code 65 has more than 12 rows"},
  };
  for (const Case& c : cases) {
    fontsource::Font font;
    std::string error;
    EXPECT_FALSE(fontsource::Parse(c.text, &font, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error << "\nfor:\n" << c.text;
  }
}

TEST(FontSource, UnreadableFileIsAnError) {
  fontsource::Font font;
  std::string error;
  EXPECT_FALSE(fontsource::ParseFile("/nonexistent/font.txt", &font, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// The compiled-in font has a glyph for every code from the blank on, the blank no-break space
// and ink for every other printable code page 437 character, and the caret at 31.
TEST(FontSource, EmbeddedFontCoversTheCodePage) {
  const fontsource::Font& font = fontsource::kEmbedded;
  for (int code = 0; code < fontsource::kCodes; ++code) {
    EXPECT_EQ(font.glyphs[code].present, code >= 31) << code;
  }
  for (int code : {32, 255}) EXPECT_TRUE(fontsource::IsBlank(font.glyphs[code]));
  for (int code = 33; code <= 254; ++code) {
    EXPECT_FALSE(fontsource::IsBlank(font.glyphs[code])) << code;
  }
  // The caret is a bar along the bottom of the cell; C cedilla has its cedilla below the line.
  EXPECT_NE(font.glyphs[31].rows[11], 0);
  EXPECT_NE(font.glyphs[128].rows[9], 0);
  EXPECT_EQ(font.glyphs[128].rows[9] & font.glyphs['C'].rows[9], 0);
}

// Reading text back needs every inked glyph to be unique, also when drawn with its colours
// swapped, and the right column blank so neighbouring cells never touch (but where a line of
// the line-drawing characters runs on to the next cell).
TEST(FontSource, EmbeddedGlyphsAreDistinct) {
  const fontsource::Font& font = fontsource::kEmbedded;
  std::set<std::string> seen;
  for (int code = 0; code < fontsource::kCodes; ++code) {
    const fontsource::Glyph& g = font.glyphs[code];
    if (!g.present || fontsource::IsBlank(g)) continue;
    std::string key(reinterpret_cast<const char*>(g.rows), sizeof g.rows);
    EXPECT_TRUE(seen.insert(key).second) << "glyph " << code << " repeats an earlier one";
    if (code >= 179 && code <= 218) continue;  // lines run on into the next cell
    for (uint8_t row : g.rows) EXPECT_EQ(row & 1, 0) << "glyph " << code << " inks column 7";
  }
  for (int code = 0; code < fontsource::kCodes; ++code) {
    const fontsource::Glyph& g = font.glyphs[code];
    if (!g.present) continue;
    std::string inverse(sizeof g.rows, '\0');
    for (int r = 0; r < fontsource::kGlyphHeight; ++r) inverse[r] = static_cast<char>(~g.rows[r]);
    EXPECT_EQ(seen.count(inverse), 0u) << "glyph " << code << " is another glyph inverted";
  }
}

// A line is read back by trying every glyph at every pixel, so no glyph may show, moved right by
// a few pixels (its right part cut off at the cell's edge), as another glyph.
TEST(FontSource, NoGlyphIsAnotherShifted) {
  const fontsource::Font& font = fontsource::kEmbedded;
  std::set<std::string> glyphs;
  for (const fontsource::Glyph& g : font.glyphs) {
    if (g.present && !fontsource::IsBlank(g)) glyphs.insert(std::string(g.rows, g.rows + 12));
  }
  for (int code = 0; code < fontsource::kCodes; ++code) {
    const fontsource::Glyph& g = font.glyphs[code];
    if (!g.present || fontsource::IsBlank(g)) continue;
    for (int shift = 1; shift < fontsource::kGlyphWidth; ++shift) {
      std::string moved(12, '\0');
      for (int r = 0; r < 12; ++r) moved[static_cast<size_t>(r)] = static_cast<char>(g.rows[r] >> shift);
      EXPECT_EQ(glyphs.count(moved), 0u) << "glyph " << code << " moved " << shift;
    }
  }
}

}  // namespace

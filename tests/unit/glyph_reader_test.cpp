// Reading text back from pixels: every glyph in any two colours, and what is not text.
#include "platform/glyph_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/font_source.h"
#include "tests/unit/glyph_paint.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

std::string Read(const std::vector<uint8_t>& image, int x, int y, int n) {
  std::vector<char> out(static_cast<size_t>(n) + 1, 'X');
  glyphread::ReadCells(image.data(), x, y, n, out.data());
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
  return std::string(out.data());
}

TEST(GlyphReader, ReadsEveryGlyphBackInAnyColours) {
  struct Pair {
    uint8_t ink, paper;
  };
  const Pair pairs[] = {{255, 21}, {47, 32}, {15, 0}, {0, 15}, {21, 255}, {5, 28}};
  for (const Pair& pair : pairs) {
    std::vector<uint8_t> image(kW * kH, 99);
    std::string expected;
    int cell = 0;
    for (int code = 0; code < fontsource::kCodes; ++code) {
      if (!fontsource::kEmbedded.glyphs[code].present) continue;
      // 70 cells a line, starting off the 8-pixel grid so no alignment is assumed.
      testfont::PaintGlyph(image.data(), 3 + 8 * (cell % 70), 5 + 12 * (cell / 70), code,
                           pair.ink, pair.paper);
      const bool blank = fontsource::IsBlank(fontsource::kEmbedded.glyphs[code]);
      expected += blank ? ' ' : static_cast<char>(code);
      ++cell;
    }
    std::string got;
    for (int line = 0; line * 70 < cell; ++line) {
      got += Read(image, 3, 5 + 12 * line, std::min(70, cell - 70 * line));
    }
    EXPECT_EQ(got, expected) << "ink " << int{pair.ink} << " paper " << int{pair.paper};
  }
}

TEST(GlyphReader, CellsThatAreNotTextReadAsQuestionMarks) {
  std::vector<uint8_t> image(kW * kH, 21);
  testfont::PaintGlyph(image.data(), 0, 0, 'A', 255, 21);
  image[4 * kW + 2] = 47;  // a third colour inside 'A'
  testfont::PaintGlyph(image.data(), 8, 0, 'B', 255, 21);
  image[11 * kW + 8 + 6] = 255;  // one stray ink pixel: no glyph has this shape
  testfont::PaintGlyph(image.data(), 16, 0, 'C', 255, 21);
  EXPECT_EQ(Read(image, 0, 0, 3), "??C");
}

TEST(GlyphReader, PlainCellsAndCellsPastTheEdgeAreBlanks) {
  std::vector<uint8_t> image(kW * kH, 7);
  testfont::PaintGlyph(image.data(), 624, 468, 'Z', 255, 21);
  EXPECT_EQ(Read(image, 0, 0, 3), "   ");
  EXPECT_EQ(Read(image, 624, 468, 3), "Z  ");  // the cells beyond x = 640 are outside
  EXPECT_EQ(Read(image, 624, 470, 1), " ");    // reaches below the last line
  EXPECT_EQ(Read(image, 0, 0, 0), "");
}

TEST(GlyphReader, CaretReadsAsItsCode) {
  std::vector<uint8_t> image(kW * kH, 0);
  testfont::PaintGlyph(image.data(), 0, 0, 'a', 47, 0);
  testfont::PaintGlyph(image.data(), 8, 0, 128, 47, 0);
  EXPECT_EQ(Read(image, 0, 0, 2), "a\x80");
}

}  // namespace

// Reading text back from pixels: every glyph in any two colours, and what is not text.
#include "platform/text/glyph_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "font/font_source.h"
#include "tests/unit/glyph_paint.h"

namespace {

constexpr int kW = 640;
constexpr int kH = 480;

std::string Read(const std::vector<uint8_t>& image, int x, int y, int n) {
  std::vector<char> out(static_cast<size_t>(n) * 3 + 1, 'X');
  glyphread::ReadCells(image.data(), x, y, n, out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
  return std::string(out.data());
}

std::string ReadLine(const std::vector<uint8_t>& image, int x, int y, int width, int bytes = 200) {
  std::vector<char> out(static_cast<size_t>(bytes), 'X');
  glyphread::ReadLine(image.data(), x, y, width, out.data(), bytes);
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
  testfont::PaintGlyph(image.data(), 8, 0, 31, 47, 0);
  testfont::PaintGlyph(image.data(), 16, 0, 128, 47, 0);
  EXPECT_EQ(Read(image, 0, 0, 3), "a\x1F\x80");
}

// A frame's lines over the top and bottom pixel rows of text (the panels' cursor) are seen
// through; lines of a colour the text holds too are not a frame.
TEST(GlyphReader, TextBetweenTheLinesOfAFrameReadsAsItself) {
  const char text[] = "SUB f00.txt Bg_";
  std::vector<uint8_t> image(kW * kH, 21);
  testfont::PaintText(image.data(), 8, 12, text, 5, 21);
  testfont::PaintText(image.data(), 8, 36, text, 15, 28);
  testfont::PaintText(image.data(), 8, 60, text, 5, 21);
  for (const int y : {12, 36}) {
    std::fill_n(image.begin() + y * kW, kW, uint8_t{41});
    std::fill_n(image.begin() + (y + 11) * kW, kW, uint8_t{41});
  }
  std::fill_n(image.begin() + 60 * kW, kW, uint8_t{5});  // the ink's colour: no frame
  std::fill_n(image.begin() + 71 * kW, kW, uint8_t{5});
  EXPECT_EQ(Read(image, 8, 12, 15), text);
  EXPECT_EQ(Read(image, 8, 36, 15), text);
  EXPECT_EQ(Read(image, 0, 12, 1), " ");  // a blank cell inside the frame
  EXPECT_NE(Read(image, 8, 60, 15), text);
}

// Every glyph, on a line that starts at each pixel offset from where the reading starts.
TEST(GlyphReaderLine, FindsEveryGlyphAtEveryPixelOffset) {
  std::string all;
  for (int code = 0; code < fontsource::kCodes; ++code) {
    if (fontsource::kEmbedded.glyphs[code].present) all += static_cast<char>(code);
  }
  for (int offset = 0; offset < 8; ++offset) {
    for (size_t from = 0; from < all.size(); from += 70) {
      const std::string piece = all.substr(from, 70);
      std::vector<uint8_t> image(kW * kH, 32);
      testfont::PaintText(image.data(), 5 + offset, 100, piece.c_str(), 47, 32);
      std::string expected;
      for (char c : piece) {
        const bool blank = fontsource::IsBlank(fontsource::kEmbedded.glyphs[static_cast<uint8_t>(c)]);
        expected += blank ? ' ' : c;
      }
      expected.erase(expected.find_last_not_of(' ') + 1);
      EXPECT_EQ(ReadLine(image, 5, 100, 630), expected) << "offset " << offset << " from " << from;
    }
  }
}

// Pieces of a status message, each drawn at its own x, as the program writes them.
TEST(GlyphReaderLine, ReadsPiecesDrawnAtAnyX) {
  struct Piece {
    int x;
    const char* text;
  };
  struct Case {
    std::vector<Piece> pieces;
    std::string expected;
  };
  const Case cases[] = {
      {{{23, "Can't open source file: "}, {216, "PIPE.DAT"}, {280, "     Press any key to continue."}},
       "Can't open source file: PIPE.DAT     Press any key to continue."},
      {{{23, "Can't write destination file: "}, {264, "A.TXT"}, {304, "   Press any key to continue."}},
       "Can't write destination file: A.TXT   Press any key to continue."},
      {{{23, "Read error: "}, {120, ".,.,"}}, "Read error: .,.,"},
      {{{23, "Write error: "}, {128, "'"}, {136, "     Press any key"}}, "Write error: '     Press any key"},
      {{{23, "Searching..."}, {420, "Press <ESC> to abort"}},
       "Searching..." + std::string(37, ' ') + "Press <ESC> to abort"},
      {{{30, "ab"}, {46, "cd"}}, "abcd"},     // side by side off the grid
      {{{30, "ab"}, {53, "cd"}}, "abcd"},     // 7 blank pixels: no whole blank cell
      {{{30, "ab"}, {54, "cd"}}, "ab cd"},    // 8 blank pixels: one
      {{{31, "x"}, {143, "y"}}, " x" + std::string(13, ' ') + "y"},
      {{{23, "Status: Ready   "}}, "Status: Ready"},
      {{{23, "ABCDEFGHIJ"}, {39, "."}}, "AB.DEFGHIJ"},  // a later piece over an earlier one
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image(kW * kH, 21);
    for (const Piece& piece : c.pieces) testfont::PaintText(image.data(), piece.x, 3, piece.text, 255, 21);
    EXPECT_EQ(ReadLine(image, 23, 3, 570), c.expected);
  }
  // Colours swapped: the paper is the commonest colour, whichever it is.
  std::vector<uint8_t> image(kW * kH, 255);
  testfont::PaintText(image.data(), 100, 3, "Inverse", 21, 255);
  EXPECT_EQ(ReadLine(image, 23, 3, 570), std::string(9, ' ') + "Inverse");
}

TEST(GlyphReaderLine, InkThatIsNoGlyphReadsAsQuestionMarks) {
  std::vector<uint8_t> image(kW * kH, 21);
  testfont::PaintText(image.data(), 30, 3, "AB", 255, 21);
  image[5 * kW + 70] = 255;  // a stray ink pixel, on a row where no glyph is one pixel
  testfont::PaintText(image.data(), 100, 3, "CD", 255, 21);
  image[7 * kW + 100] = 47;  // a third colour in the ink of 'C'
  EXPECT_EQ(ReadLine(image, 23, 3, 570), "AB   ?  ?D");
}

TEST(GlyphReaderLine, StripEdgesAndSmallBuffers) {
  std::vector<uint8_t> image(kW * kH, 21);
  testfont::PaintText(image.data(), 600, 3, "WX", 255, 21);
  EXPECT_EQ(ReadLine(image, 560, 3, 52), "     W?");  // 'X' reaches past the strip
  EXPECT_EQ(ReadLine(image, 560, 3, 500), "     WX");  // the strip is cut at the image's edge
  EXPECT_EQ(ReadLine(image, 560, 3, 500, 4), "   ");    // out holds 3 characters and the zero
  EXPECT_EQ(ReadLine(image, 560, 470, 50), "");         // reaches below the last line
  EXPECT_EQ(ReadLine(image, 640, 3, 50), "");
  EXPECT_EQ(ReadLine(image, 0, 3, 0), "");
}

}  // namespace

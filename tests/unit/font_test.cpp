// Text drawing: the glyph walk (tabs, the 79-cell limit, the code mapping), the copy width,
// recolouring, and the viewer's page lines. The main skin holds a glyph sheet painted from the
// compiled-in font; the screen is read back from video memory.
#include "screen/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "font/font_source.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/text/glyph_reader.h"
#include "screen/colours.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tests/unit/glyph_paint.h"

namespace {

constexpr uint8_t kInk = 255;
constexpr uint8_t kUntouched = 7;  // the screen before a test draws

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Configure(machine::Settings{});
    ASSERT_EQ(vesa::QueryVesaMode(), 0);
    vesa::SetVesaMode(0x101);
    vesa::FillRect(0, 0, 640, 480, kUntouched);
    if (skin::Image(skin::kMain) == nullptr) {
      ASSERT_TRUE(skin::AllocateImage(skin::kMain));
    }
    ASSERT_TRUE(font::AllocateLineBuffer());
    // Everything outside the sheet's cells is a colour no glyph uses, so a wrong lookup shows.
    uint8_t* image = skin::Image(skin::kMain);
    std::memset(image, 99, skin::kImageBytes);
    for (int code = 30; code <= 154; ++code) {
      const int index = code - 30;
      testfont::PaintGlyph(image, 24 + 8 * (index % 30), 266 + 12 * (index / 30), code, kInk,
                           font::kPaper);
    }
  }

  static uint8_t Pixel(int x, int y) { return hostdisplay::VideoMemory()[y * 640 + x]; }

  static std::string Cells(int x, int y, int n) {
    std::vector<char> out(static_cast<size_t>(n) + 1);
    glyphread::ReadCells(hostdisplay::VideoMemory(), x, y, n, out.data());
    return std::string(out.data());
  }

  // True when the 8 x 12 block at (x, y) shows glyph code in exactly these colours.
  static bool ShowsGlyph(int x, int y, int code, uint8_t ink, uint8_t paper) {
    std::vector<uint8_t> expected(640 * 12);
    testfont::PaintGlyph(expected.data(), 0, 0, code, ink, paper);
    for (int row = 0; row < 12; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (Pixel(x + col, y + row) != expected[row * 640 + col]) return false;
      }
    }
    return true;
  }

  // The first column at or after x on line y that still has the untouched colour.
  static int EndOfDrawing(int x, int y) {
    while (x < 640 && Pixel(x, y) != kUntouched) ++x;
    return x;
  }
};

TEST_F(FontTest, MapsCodesOntoTheSheet) {
  struct Case {
    const char* text;
    std::vector<int> glyphs;  // the code page 437 cell each character shows
  };
  const Case cases[] = {
      {"\xE4\xF6\xC4\xD6", {132, 148, 142, 153}},  // Latin-1 umlauts to their code page 437 cells
      {"\xFC\x9B\xE1\xFF\x84", {252, 155, 225, 255, 132}},  // past the sheet: the font table
      {"\x80\x81\x99", {128, 129, 153}},           // code page 437 letters as they are
      {"A\rB\x01\x1E", {'A', ' ', 'B', ' ', ' '}},  // control characters show as blanks
      {"AB\x1F", {'A', 'B', 31}},                   // but for the caret
  };
  for (const Case& c : cases) {
    vesa::FillRect(0, 100, 640, 12, kUntouched);
    font::DrawText(40, 100, c.text, 47, 32);
    for (size_t i = 0; i < c.glyphs.size(); ++i) {
      EXPECT_TRUE(ShowsGlyph(40 + 8 * static_cast<int>(i), 100, c.glyphs[i], 47, 32))
          << "character " << i << " of case " << c.glyphs[0];
    }
    EXPECT_EQ(EndOfDrawing(40, 100), 40 + 8 * static_cast<int>(c.glyphs.size()));
  }
}

TEST_F(FontTest, StopsAfter79Cells) {
  const std::string hundred(100, 'M');
  font::DrawText(0, 200, hundred.c_str(), 47, 32);
  EXPECT_EQ(Cells(0, 200, 80), std::string(79, 'M') + " ");
  EXPECT_EQ(EndOfDrawing(0, 200), 632);
  EXPECT_EQ(Pixel(632, 205), kUntouched);
}

TEST_F(FontTest, ExpandsTabsToFourCells) {
  struct Case {
    std::string text;
    std::string shown;  // as read back
    int width;          // pixels copied
  };
  const Case cases[] = {
      {"\tAB", "    AB", 48},
      {"A\tB\t", "A    B    ", 80},
      {std::string(77, 'x') + "\tyz", std::string(77, 'x') + "  ", 632},  // cut inside the tab
      {"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tQ", std::string(79, ' '), 632},
  };
  for (const Case& c : cases) {
    vesa::FillRect(0, 300, 640, 12, kUntouched);
    font::DrawText(0, 300, c.text.c_str(), 47, 32);
    EXPECT_EQ(Cells(0, 300, static_cast<int>(c.shown.size())), c.shown) << c.text;
    EXPECT_EQ(EndOfDrawing(0, 300), c.width) << c.text;
  }
  // A leading tab puts the first visible character 32 pixels to the right.
  vesa::FillRect(0, 300, 640, 12, kUntouched);
  font::DrawText(100, 300, "\tK", 47, 32);
  EXPECT_TRUE(ShowsGlyph(132, 300, 'K', 47, 32));
  EXPECT_TRUE(ShowsGlyph(100, 300, ' ', 47, 32));
}

TEST_F(FontTest, CopiesOnlyTheCellsJustRendered) {
  font::DrawText(0, 10, "a long line first", 47, 32);
  font::DrawText(0, 40, "ab", 47, 32);
  EXPECT_EQ(EndOfDrawing(0, 40), 16);
  font::DrawText(0, 60, "", 47, 32);
  EXPECT_EQ(Pixel(0, 60), kUntouched);
  font::DrawText(632, 470, "clipped", 47, 32);  // the copy is cut at the screen's edges
  EXPECT_EQ(Pixel(632, 470), 32);
  EXPECT_EQ(Pixel(631, 470), kUntouched);
}

TEST_F(FontTest, RecoloursOrCopiesTheSheetsColours) {
  const char* text = "Ok W";
  font::DrawText(0, 0, text, 47, 32);
  font::DrawPanelLine(0, 20, text);
  font::DrawText(0, 40, text, kInk, font::kPaper);
  for (int i = 0; i < 4; ++i) {
    const int code = static_cast<uint8_t>(text[i]);
    EXPECT_TRUE(ShowsGlyph(8 * i, 0, code, 47, 32));
    EXPECT_TRUE(ShowsGlyph(8 * i, 20, code, kInk, font::kPaper));
  }
  // With the sheet's own colours DrawText gives exactly the panel picture.
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 32; ++col) ASSERT_EQ(Pixel(col, 40 + row), Pixel(col, 20 + row));
  }
}

// Any pixel of the sheet that is not paper is ink, whatever its value: values next to the paper
// colour's, with its high bit flipped, 0 and 255 among them.
TEST_F(FontTest, RecoloursEveryInkValue) {
  uint8_t* image = skin::Image(skin::kMain);
  const int index = 'A' - 30;
  uint8_t* cell = image + (266 + 12 * (index / 30)) * 640 + 24 + 8 * (index % 30);
  std::vector<uint8_t> sheet(8 * 12);
  for (int i = 0; i < 8 * 12; ++i) {
    const int value = (font::kPaper + 1 + i * 3) % 256;
    sheet[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 5 == 0 ? font::kPaper : value);
  }
  sheet[1] = font::kPaper ^ 0x80;
  sheet[2] = 0;
  sheet[3] = 255;
  sheet[6] = font::kPaper - 1;
  for (int row = 0; row < 12; ++row) std::memcpy(cell + row * 640, &sheet[static_cast<size_t>(row * 8)], 8);
  font::DrawText(0, 0, "A", 47, 32);
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 8; ++col) {
      const bool paper = sheet[static_cast<size_t>(row * 8 + col)] == font::kPaper;
      ASSERT_EQ(Pixel(col, row), paper ? 32 : 47) << row << "," << col;
    }
  }
}

TEST_F(FontTest, RendersViewerLinesIntoThePageOnly) {
  const int pageBytes = 34 * 12 * 640;
  std::vector<uint8_t> page(static_cast<size_t>(pageBytes), kUntouched);
  font::RenderViewerLine(2, "Hi\tx", page.data(), pageBytes);
  for (int i = 0; i < 8; ++i) {
    const int code = "Hi    x"[i];
    if (code == 0) break;
    std::vector<uint8_t> expected(640 * 12);
    testfont::PaintGlyph(expected.data(), 0, 0, code, kInk, font::kPaper);
    for (int row = 0; row < 12; ++row) {
      ASSERT_EQ(std::memcmp(&page[static_cast<size_t>((24 + row) * 640 + 8 * i)],
                            &expected[static_cast<size_t>(row * 640)], 8),
                0)
          << "cell " << i << " row " << row;
    }
  }
  EXPECT_EQ(page[23 * 640], kUntouched);
  EXPECT_EQ(page[36 * 640], kUntouched);
  EXPECT_EQ(page[24 * 640 + 56], kUntouched);  // past the 7 cells rendered
  EXPECT_EQ(Pixel(0, 24), kUntouched);          // nothing reaches the screen

  // Lines that do not lie wholly inside the page are refused.
  std::vector<uint8_t> before = page;
  font::RenderViewerLine(34, "over", page.data(), pageBytes);
  font::RenderViewerLine(-1, "under", page.data(), pageBytes);
  font::RenderViewerLine(0, "short", page.data(), 11 * 640);
  EXPECT_EQ(page, before);
  font::RenderViewerLine(33, "last", page.data(), pageBytes);
  EXPECT_NE(page, before);
}

// Code page 437 cells render as they are, past the sheet in the sheet's own colours; a line that
// goes on past the 79th cell shows the cut mark there in its own colour.
TEST_F(FontTest, RendersViewerCellsWithTheCutMark) {
  struct Case {
    std::string cells;
    std::string shown;  // the cells as read back, the last one the mark when cut
    bool cut;
  };
  const std::string full(79, 'x');
  const Case cases[] = {
      {"\xC4\xE4\xE1\x90\xA4", "\xC4\xE4\xE1\x90\xA4", false},  // no Latin-1 letters moved
      {full, full, false},                                      // exactly the line: no mark
      {full + "y", std::string(78, 'x') + "\xAF", true},
      {std::string(76, 'x') + "\tz", std::string(76, 'x') + "  \xAF", true},  // cut inside a tab
      {std::string(75, 'x') + "\t", std::string(75, 'x') + "    ", false},
  };
  const int pageBytes = 34 * 12 * 640;
  for (const Case& c : cases) {
    std::vector<uint8_t> page(static_cast<size_t>(pageBytes), font::kPaper);
    font::RenderViewerCells(1, c.cells.c_str(), page.data(), pageBytes);
    std::vector<char> read(c.shown.size() + 1);
    glyphread::ReadCells(page.data(), 0, 12, static_cast<int>(c.shown.size()), read.data());
    EXPECT_EQ(std::string(read.data()), c.shown) << c.cells;
    // The text in the sheet's colours; the mark alone in its amber.
    const uint8_t* last = &page[static_cast<size_t>(12 * 640 + 78 * 8)];
    bool amber = false;
    for (int row = 0; row < 12; ++row) {
      for (int col = 0; col < 8; ++col) amber = amber || last[row * 640 + col] == colour::kCutMark;
    }
    EXPECT_EQ(amber, c.cut) << c.cells;
    EXPECT_EQ(page[static_cast<size_t>(24 * 640)], font::kPaper);  // the next line untouched
  }
  // Past the sheet the glyph is exactly the font's, in the sheet's ink.
  std::vector<uint8_t> page(static_cast<size_t>(pageBytes), font::kPaper);
  font::RenderViewerCells(0, "\xE1", page.data(), pageBytes);
  std::vector<uint8_t> expected(640 * 12);
  testfont::PaintGlyph(expected.data(), 0, 0, 0xE1, colour::kGlyphInk, font::kPaper);
  for (int row = 0; row < 12; ++row) {
    EXPECT_EQ(std::memcmp(&page[static_cast<size_t>(row * 640)], &expected[static_cast<size_t>(row * 640)], 8), 0);
  }
}

// What the status line shows reads back exactly: every printable character, in the status
// colours, and the Latin-1 umlauts as their code page 437 letters.
TEST_F(FontTest, StatusLineReadsBackExactly) {
  std::string all;
  for (int c = 32; c <= 126; ++c) all += static_cast<char>(c);
  const std::string lines[] = {all.substr(0, 70), all.substr(70),
                               "Copying 'R\xC4" "DME.TXT'  45%  \xE4\xF6\xD6"};
  const std::string expected[] = {lines[0], lines[1],
                                  "Copying 'R\x8E" "DME.TXT'  45%  \x84\x94\x99"};
  for (int i = 0; i < 3; ++i) {
    vesa::FillRect(18, 1, 575, 15, 32);
    font::DrawText(23, 3, lines[i].c_str(), 47, 32);
    std::string read = Cells(23, 3, 71);
    while (!read.empty() && read.back() == ' ') read.pop_back();
    EXPECT_EQ(read, expected[i]);
  }
}

TEST_F(FontTest, DrawsNothingWithoutTheLineBuffer) {
  font::ReleaseLineBuffer();
  font::DrawText(0, 0, "gone", 47, 32);
  font::DrawPanelLine(0, 20, "gone");
  EXPECT_EQ(Pixel(0, 0), kUntouched);
  EXPECT_EQ(Pixel(0, 20), kUntouched);
}

}  // namespace

// The three text renderers share one walk over the text: tabs expanded, codes mapped onto the
// glyph sheet, at most 79 cells.
#include "screen/font.h"

#include <cstring>
#include <new>

#include "screen/vesa.h"

namespace font {
namespace {

uint8_t* gLineBuffer = nullptr;

constexpr int32_t kSheetColumns = 30;  // glyphs a sheet row
constexpr int32_t kFirstSheetCode = 30;
constexpr int32_t kLastSheetCode = 154;  // an empty cell; every higher code shows it

// The sheet cell of a character: the Latin-1 umlauts to their code page 437 places, everything
// past the sheet to its empty last cell, control characters to the blank.
uint8_t SheetCode(uint8_t c) {
  switch (c) {
    case 228: return 132;  // a umlaut
    case 246: return 148;  // o umlaut
    case 196: return 142;  // A umlaut
    case 214: return 153;  // O umlaut
    default: break;
  }
  if (c > kLastSheetCode) return kLastSheetCode;
  if (c < 32) return 32;
  return c;
}

// Top-left pixel of the glyph of a sheet code inside the main skin.
const uint8_t* GlyphAt(const uint8_t* mainSkin, uint8_t code) {
  const int32_t index = code - kFirstSheetCode;
  const int32_t row = index / kSheetColumns;
  const int32_t x = kGlyphSheet.x + kCellWidth * (index - kSheetColumns * row);
  const int32_t y = kGlyphSheet.y + kCellHeight * row;
  return mainSkin + y * kLineStride + x;
}

// How a glyph's pixels are put into the line image.
struct Colours {
  bool recolour;  // false: copied as they are in the sheet
  uint8_t ink;
  uint8_t paper;
};

void PutGlyph(const uint8_t* glyph, uint8_t* cell, const Colours& colours) {
  for (int32_t row = 0; row < kCellHeight; ++row) {
    const uint8_t* from = glyph + row * kLineStride;
    uint8_t* to = cell + row * kLineStride;
    if (!colours.recolour) {
      std::memcpy(to, from, kCellWidth);
      continue;
    }
    for (int32_t col = 0; col < kCellWidth; ++col) {
      to[col] = from[col] == kPaper ? colours.paper : colours.ink;
    }
  }
}

// Renders text into image (640 bytes a line, 12 lines from its start); returns the cells filled.
int32_t Render(const char* text, uint8_t* image, const Colours& colours) {
  const uint8_t* mainSkin = skin::Image(skin::kMain);
  if (mainSkin == nullptr || text == nullptr) return 0;
  int32_t cells = 0;
  for (int32_t i = 0; i < kMaxCells && text[i] != '\0' && cells < kMaxCells; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    const int32_t repeat = c == '\t' ? kTabCells : 1;
    const uint8_t* glyph = GlyphAt(mainSkin, SheetCode(c == '\t' ? ' ' : c));
    for (int32_t k = 0; k < repeat && cells < kMaxCells; ++k, ++cells) {
      PutGlyph(glyph, image + cells * kCellWidth, colours);
    }
  }
  return cells;
}

// Renders into the text-line buffer and copies the cells just rendered to the screen.
void Show(int32_t x, int32_t y, const char* text, const Colours& colours) {
  if (gLineBuffer == nullptr || x < 0 || y < 0) return;
  const int32_t cells = Render(text, gLineBuffer, colours);
  if (cells == 0) return;
  vesa::PutImageRect(gLineBuffer, x, y, cells * kCellWidth, kCellHeight, kLineStride);
}

}  // namespace

bool AllocateLineBuffer() {
  if (gLineBuffer == nullptr) gLineBuffer = new (std::nothrow) uint8_t[kLineBufferBytes];
  return gLineBuffer != nullptr;
}

void ReleaseLineBuffer() {
  delete[] gLineBuffer;
  gLineBuffer = nullptr;
}

void DrawText(int32_t x, int32_t y, const char* text, uint8_t textColour, uint8_t background) {
  Show(x, y, text, Colours{true, textColour, background});
}

void DrawPanelLine(int32_t x, int32_t y, const char* text) {
  Show(x, y, text, Colours{false, 0, 0});
}

void RenderViewerLine(int32_t n, const char* text, uint8_t* page, int32_t pageBytes) {
  if (page == nullptr || n < 0 || pageBytes < 0) return;
  const int64_t end = (static_cast<int64_t>(n) + 1) * kCellHeight * kLineStride;
  if (end > pageBytes) return;
  Render(text, page + static_cast<int64_t>(n) * kCellHeight * kLineStride, Colours{false, 0, 0});
}

}  // namespace font

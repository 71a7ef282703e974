// The text renderers share one walk over the text: tabs expanded, codes mapped onto the glyph
// sheet, at most 79 cells. The sheet holds codes 30 to 154; the glyphs past it come from the
// compiled-in font the sheet is drawn from, in the sheet's own two colours.
#include "screen/font.h"

#include <cstring>
#include <new>

#include "font/font_source.h"
#include "screen/colours.h"
#include "screen/vesa.h"

namespace font {
namespace {

uint8_t* gLineBuffer = nullptr;

constexpr int32_t kSheetColumns = 30;  // glyphs a sheet row
constexpr int32_t kFirstSheetCode = 30;
constexpr int32_t kLastSheetCode = 154;

// How the codes of a text are taken.
enum class Codes {
  kText,   // bytes of a name or a file: the Latin-1 umlauts shown as their code page 437 letters
  kCells,  // code page 437 cells as they are
};

// The glyph code of a character: control characters show the blank, but for the caret of an
// input field.
uint8_t GlyphCode(uint8_t c, Codes codes) {
  if (codes == Codes::kText) {
    switch (c) {
      case 228: return 132;  // a umlaut
      case 246: return 148;  // o umlaut
      case 196: return 142;  // A umlaut
      case 214: return 153;  // O umlaut
      case kCaret: return kCaret;
      default: break;
    }
  }
  if (c < 32) return 32;
  return c;
}

// A glyph's pixels in the sheet's colours: paper kPaper, ink anything else.
struct GlyphPixels {
  const uint8_t* at;
  int32_t stride;
};

// A glyph past the sheet, painted into scratch in the sheet's colours (blank when the font has
// none).
GlyphPixels TableGlyph(uint8_t code, uint8_t* scratch) {
  const fontsource::Glyph& glyph = fontsource::kEmbedded.glyphs[code];
  for (int32_t row = 0; row < kCellHeight; ++row) {
    for (int32_t col = 0; col < kCellWidth; ++col) {
      const bool inked = glyph.present && (glyph.rows[row] & (0x80 >> col)) != 0;
      scratch[row * kCellWidth + col] = inked ? colour::kGlyphInk : kPaper;
    }
  }
  return GlyphPixels{scratch, kCellWidth};
}

// The glyph of a code: its cell of the sheet inside the main skin, or from the font table.
GlyphPixels GlyphAt(const uint8_t* mainSkin, uint8_t code, uint8_t* scratch) {
  if (code > kLastSheetCode) return TableGlyph(code, scratch);
  const int32_t index = code - kFirstSheetCode;
  const int32_t row = index / kSheetColumns;
  const int32_t x = kGlyphSheet.x + kCellWidth * (index - kSheetColumns * row);
  const int32_t y = kGlyphSheet.y + kCellHeight * row;
  return GlyphPixels{mainSkin + y * kLineStride + x, kLineStride};
}

// How a glyph's pixels are put into the line image.
struct Colours {
  bool recolour;  // false: copied as they are in the sheet
  uint8_t ink;
  uint8_t paper;
};

// Two glyph rows as one vector: they are recoloured with one compare and two selects, since
// status lines redraw a name for every file a command handles.
using TwoRows = uint8_t __attribute__((vector_size(2 * kCellWidth)));
static_assert(kCellHeight % 2 == 0, "a glyph is recoloured two rows at a time");

void PutGlyph(GlyphPixels glyph, uint8_t* cell, const Colours& colours) {
  if (!colours.recolour) {
    for (int32_t row = 0; row < kCellHeight; ++row) {
      std::memcpy(cell + row * kLineStride, glyph.at + row * glyph.stride, kCellWidth);
    }
    return;
  }
  const TwoRows paperIn = TwoRows{} + kPaper;
  const TwoRows ink = TwoRows{} + colours.ink;
  const TwoRows paper = TwoRows{} + colours.paper;
  for (int32_t row = 0; row < kCellHeight; row += 2) {
    TwoRows pixels;
    auto* bytes = reinterpret_cast<uint8_t*>(&pixels);
    std::memcpy(bytes, glyph.at + row * glyph.stride, kCellWidth);
    std::memcpy(bytes + kCellWidth, glyph.at + (row + 1) * glyph.stride, kCellWidth);
    const TwoRows isPaper = reinterpret_cast<TwoRows>(pixels == paperIn);  // 0xFF where paper
    const TwoRows out = (paper & isPaper) | (ink & ~isPaper);
    const auto* outBytes = reinterpret_cast<const uint8_t*>(&out);
    std::memcpy(cell + row * kLineStride, outBytes, kCellWidth);
    std::memcpy(cell + (row + 1) * kLineStride, outBytes + kCellWidth, kCellWidth);
  }
}

// What a render did: the cells filled, and whether the text went on past the last of them.
struct Rendered {
  int32_t cells;
  bool cut;
};

// Renders text into image (640 bytes a line, 12 lines from its start).
Rendered Render(const char* text, uint8_t* image, const Colours& colours, Codes codes = Codes::kText) {
  const uint8_t* mainSkin = skin::Image(skin::kMain);
  if (mainSkin == nullptr || text == nullptr) return Rendered{0, false};
  uint8_t scratch[kCellWidth * kCellHeight];
  int32_t cells = 0;
  int32_t i = 0;
  bool tabCut = false;
  for (; i < kMaxCells && text[i] != '\0' && cells < kMaxCells; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    const int32_t repeat = c == '\t' ? kTabCells : 1;
    const GlyphPixels glyph = GlyphAt(mainSkin, GlyphCode(c == '\t' ? ' ' : c, codes), scratch);
    int32_t k = 0;
    for (; k < repeat && cells < kMaxCells; ++k, ++cells) {
      PutGlyph(glyph, image + cells * kCellWidth, colours);
    }
    tabCut = k < repeat;
  }
  return Rendered{cells, tabCut || text[i] != '\0'};
}

// Text line n of a page, or nullptr when it does not lie wholly inside the page.
uint8_t* PageLine(int32_t n, uint8_t* page, int32_t pageBytes) {
  if (page == nullptr || n < 0 || pageBytes < 0) return nullptr;
  const int64_t end = (static_cast<int64_t>(n) + 1) * kCellHeight * kLineStride;
  if (end > pageBytes) return nullptr;
  return page + static_cast<int64_t>(n) * kCellHeight * kLineStride;
}

// Renders into the text-line buffer and copies the cells just rendered to the screen.
void Show(int32_t x, int32_t y, const char* text, const Colours& colours) {
  if (gLineBuffer == nullptr || x < 0 || y < 0) return;
  const int32_t cells = Render(text, gLineBuffer, colours).cells;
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

void DrawFieldText(int32_t x, int32_t y, const char* text, bool marked) {
  constexpr size_t kShown = 60;
  char shown[kShown + 2];
  size_t length = std::strlen(text);
  if (length > kShown) length = kShown;
  std::memcpy(shown, text, length);
  shown[length] = static_cast<char>(kCaret);
  shown[length + 1] = '\0';
  if (!marked || length == 0) {
    DrawText(x, y, shown, colour::kText, colour::kBlack);
    return;
  }
  DrawText(x + kCellWidth * static_cast<int32_t>(length), y, shown + length, colour::kText,
           colour::kBlack);
  shown[length] = '\0';
  DrawText(x, y, shown, colour::kBlack, colour::kText);
}

void DrawPanelLine(int32_t x, int32_t y, const char* text) {
  Show(x, y, text, Colours{false, 0, 0});
}

void RenderViewerLine(int32_t n, const char* text, uint8_t* page, int32_t pageBytes) {
  uint8_t* line = PageLine(n, page, pageBytes);
  if (line != nullptr) Render(text, line, Colours{false, 0, 0});
}

void RenderViewerCells(int32_t n, const char* cells, uint8_t* page, int32_t pageBytes) {
  uint8_t* line = PageLine(n, page, pageBytes);
  if (line == nullptr) return;
  if (!Render(cells, line, Colours{false, 0, 0}, Codes::kCells).cut) return;
  const char mark[] = {static_cast<char>(kCutMark), '\0'};
  Render(mark, line + (kMaxCells - 1) * kCellWidth, Colours{true, colour::kCutMark, kPaper},
         Codes::kCells);
}

}  // namespace font

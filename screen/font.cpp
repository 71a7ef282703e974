// The text renderers share one walk over the text: tabs expanded, codes mapped onto the glyph
// sheet, at most 79 cells. The sheet holds codes 30 to 154; the glyphs past it come from the
// compiled-in font the sheet is drawn from, in the sheet's own two colours.
#include "screen/font.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "font/font_source.h"
#include "platform/text/code_page.h"
#include "platform/text/fallback_font.h"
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

// The glyph code of a byte: control characters show the blank, but for the caret of an input
// field. The Latin-1 umlauts of a name or file belong to code page 437's screen.
uint8_t GlyphCode(uint8_t c, Codes codes) {
  if (codes == Codes::kText && codepage::Current() == codepage::kDefault) {
    switch (c) {
      case 228: return 132;  // a umlaut
      case 246: return 148;  // o umlaut
      case 196: return 142;  // A umlaut
      case 214: return 153;  // O umlaut
      default: break;
    }
  }
  if (c == kCaret) return kCaret;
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

// One cell (half) of a fallback glyph, painted into scratch in the sheet's colours.
GlyphPixels FallbackCell(const fallbackfont::Glyph& glyph, int32_t half, uint8_t* scratch) {
  for (int32_t row = 0; row < kCellHeight; ++row) {
    for (int32_t col = 0; col < kCellWidth; ++col) {
      const bool inked = (glyph.rows[row] & (0x8000 >> (half * kCellWidth + col))) != 0;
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

// The character of a text that the screen font draws itself: its code; 0 for one drawn from
// the fallback fonts (a character outside the code page, or a code whose character in the code
// page in force differs from the screen font's).
uint8_t OwnCode(const codepage::TextChar& c, uint8_t byte) {
  if (c.foreign) return 0;
  if (byte < 0x80 || codepage::FontCharacter(byte) == c.codepoint) return byte;
  return 0;
}

// Puts one character into the cells from cell on (room of them left); the cells it took, 0 when
// it does not fit.
int32_t PutCharacter(const uint8_t* mainSkin, const codepage::TextChar& c, uint8_t byte, Codes codes,
                     uint8_t* cell, int32_t room, const Colours& colours) {
  uint8_t scratch[2][kCellWidth * kCellHeight];
  uint8_t code = OwnCode(c, byte);
  if (code == 0) {
    fallbackfont::Glyph glyph;
    if (fallbackfont::Find(c.codepoint, &glyph)) {
      const int32_t cells = glyph.wide ? 2 : 1;
      if (cells > room) return 0;
      for (int32_t half = 0; half < cells; ++half) {
        PutGlyph(FallbackCell(glyph, half, scratch[half]), cell + half * kCellWidth, colours);
      }
      return cells;
    }
    code = codepage::NearestGlyph(c.codepoint);
  }
  if (room < 1) return 0;
  PutGlyph(GlyphAt(mainSkin, GlyphCode(code, codes), scratch[0]), cell, colours);
  return 1;
}

// Renders text into image (640 bytes a line, 12 lines from its start).
Rendered Render(const char* text, uint8_t* image, const Colours& colours, Codes codes = Codes::kText) {
  const uint8_t* mainSkin = skin::Image(skin::kMain);
  if (mainSkin == nullptr || text == nullptr) return Rendered{0, false};
  const std::string_view all(text);
  int32_t cells = 0;
  size_t i = 0;
  while (i < all.size() && cells < kMaxCells) {
    const auto byte = static_cast<uint8_t>(all[i]);
    if (byte == '\t') {
      const int32_t tab = std::min(kTabCells, kMaxCells - cells);
      for (int32_t k = 0; k < tab; ++k, ++cells) {
        PutCharacter(mainSkin, codepage::TextChar{' ', 1, false}, ' ', codes,
                     image + cells * kCellWidth, 1, colours);
      }
      if (tab < kTabCells) return Rendered{cells, true};
      ++i;
      continue;
    }
    const codepage::TextChar c = codepage::NextChar(all.substr(i));
    const int32_t took =
        PutCharacter(mainSkin, c, byte, codes, image + cells * kCellWidth, kMaxCells - cells, colours);
    if (took == 0) break;
    cells += took;
    i += c.length;
  }
  return Rendered{cells, i < all.size()};
}

// Text line n of a page, or nullptr when it does not lie wholly inside the page.
uint8_t* PageLine(int32_t n, uint8_t* page, int32_t pageBytes) {
  if (page == nullptr || n < 0 || pageBytes < 0) return nullptr;
  const int64_t end = (static_cast<int64_t>(n) + 1) * kCellHeight * kLineStride;
  if (end > pageBytes) return nullptr;
  return page + static_cast<int64_t>(n) * kCellHeight * kLineStride;
}

// Renders into the text-line buffer and copies the cells just rendered to the screen; the cells.
int32_t Show(int32_t x, int32_t y, const char* text, const Colours& colours) {
  if (gLineBuffer == nullptr || x < 0 || y < 0) return 0;
  const int32_t cells = Render(text, gLineBuffer, colours).cells;
  if (cells == 0) return 0;
  vesa::PutImageRect(gLineBuffer, x, y, cells * kCellWidth, kCellHeight, kLineStride);
  return cells;
}

}  // namespace

int32_t CharCells(const char* text, int32_t* bytes) {
  if (text[0] == '\0') {
    *bytes = 1;
    return 1;
  }
  const codepage::TextChar c = codepage::NextChar(text);
  *bytes = static_cast<int32_t>(c.length);
  fallbackfont::Glyph glyph;
  const bool wide = OwnCode(c, static_cast<uint8_t>(text[0])) == 0 &&
                    fallbackfont::Find(c.codepoint, &glyph) && glyph.wide;
  return wide ? 2 : 1;
}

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
  constexpr size_t kShown = 60;  // characters
  char shown[kShown * codepage::kForeignBytes + 2];
  const std::string_view all(text);
  size_t length = 0;
  for (size_t n = 0; n < kShown && length < all.size(); ++n) length += codepage::NextChar(all.substr(length)).length;
  std::memcpy(shown, text, length);
  shown[length] = static_cast<char>(kCaret);
  shown[length + 1] = '\0';
  if (!marked || length == 0) {
    DrawText(x, y, shown, colour::kText, colour::kBlack);
    return;
  }
  shown[length] = '\0';
  const int32_t cells = Show(x, y, shown, Colours{true, colour::kBlack, colour::kText});
  const char caret[] = {static_cast<char>(kCaret), '\0'};
  DrawText(x + kCellWidth * cells, y, caret, colour::kText, colour::kBlack);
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

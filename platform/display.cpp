// What the monitor shows: graphics through the DAC, or the text screen in its console font.
#include <cstring>
#include <vector>

#include "platform/console_font.h"
#include "platform/display.h"
#include "platform/text_screen.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 19;  // 25 rows of 19 lines: 475 lines, centred in 480
// With 25 rows of 19 lines, (480 - 475) / 2 gives 2, so two blank lines lie above the text and
// three below.
constexpr int kTextTop = (display::kHeight - textscreen::kRows * kCellHeight) / 2;

// The sixteen colours of the VGA text attribute.
constexpr uint32_t kVgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What the last snapshot was made from.
struct Shown {
  std::vector<uint8_t> memory;
  uint32_t dac[256] = {};
  bool graphics = false;
  uint64_t textGeneration = 0;
};
// State shared by Snapshot, which fills it, and Changed, which compares against it; an empty
// memory means no snapshot has been taken yet.
Shown gShown;

// Reads the 256 DAC colours once, then maps each byte of video memory, one byte per pixel, through
// that palette.
void DrawGraphics(uint32_t* rgb) {
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = display::DacColour(i);
  const uint8_t* memory = display::VideoMemory();
  for (int i = 0; i < display::kWidth * display::kHeight; ++i) rgb[i] = palette[memory[i]];
}

void DrawTextScreen(uint32_t* rgb) {
  // The rows do not cover all 480 lines, so the margins must be cleared to black first.
  std::fill(rgb, rgb + display::kWidth * display::kHeight, 0u);
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = false;
  textscreen::CursorAt(&cursorColumn, &cursorRow, &cursorVisible);
  for (int row = 0; row < textscreen::kRows; ++row) {
    for (int column = 0; column < textscreen::kColumns; ++column) {
      const textscreen::Cell cell = textscreen::At(column, row);
      const uint32_t ink = kVgaColours[cell.attribute & 0x0F];
      // Bit 7 of the attribute is dropped, so paper is one of the first eight colours: 0x1F gives
      // white ink on blue paper.
      const uint32_t paper = kVgaColours[(cell.attribute >> 4) & 0x07];
      uint8_t rows[consolefont::kHeight];
      consolefont::Glyph(cell.codepoint, rows);
      const int x0 = column * kCellWidth;
      const int y0 = kTextTop + row * kCellHeight;
      for (int y = 0; y < kCellHeight; ++y) {
        const int glyphRow = y - 1;  // one line of paper above the glyph, two below
        const uint8_t bits = (glyphRow >= 0 && glyphRow < consolefont::kHeight) ? rows[glyphRow] : 0;
        const bool cursorLine = cursorVisible && column == cursorColumn && row == cursorRow &&
                                y >= kCellHeight - 3 && y < kCellHeight - 1;
        uint32_t* line = rgb + (y0 + y) * display::kWidth + x0;
        for (int x = 0; x < kCellWidth; ++x) {
          // Bit 7 of a glyph row is the leftmost pixel.
          const bool on = ((bits >> (7 - x)) & 1) != 0 || cursorLine;
          line[x] = on ? ink : paper;
        }
      }
    }
  }
}

}  // namespace

namespace display {

bool Changed() {
  const bool graphics = GraphicsMode();
  if (graphics != gShown.graphics || gShown.memory.empty()) return true;
  // In text mode only the generation counter is compared, never the memory.
  if (!graphics) return textscreen::Generation() != gShown.textGeneration;
  for (int i = 0; i < 256; ++i) {
    if (DacColour(i) != gShown.dac[i]) return true;
  }
  return std::memcmp(gShown.memory.data(), VideoMemory(), gShown.memory.size()) != 0;
}

void Snapshot(uint32_t* rgb) {
  const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
  gShown.graphics = GraphicsMode();
  gShown.textGeneration = textscreen::Generation();
  for (int i = 0; i < 256; ++i) gShown.dac[i] = DacColour(i);
  // Memory is copied in text mode too, which keeps it non-empty so Changed can tell a snapshot
  // exists.
  gShown.memory.assign(VideoMemory(), VideoMemory() + pixels);
  if (gShown.graphics) {
    DrawGraphics(rgb);
  } else {
    DrawTextScreen(rgb);
  }
}

}  // namespace display

// What the monitor shows: graphics through the DAC, or the text screen in its console font.
#include <cstring>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/text_screen.h"
#include "platform/text/console_font.h"

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 19;  // 25 rows of 19 lines: 475 lines, centred in 480
constexpr int kTextTop = (hostdisplay::kHeight - textscreen::kRows * kCellHeight) / 2;

// The sixteen colours of the VGA text attribute.
constexpr uint32_t kVgaColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// What the frame last handed out was made from.
struct Shown {
  std::vector<uint8_t> memory;
  uint32_t dac[256] = {};
  bool graphics = false;
  uint64_t textGeneration = 0;
  uint32_t touchedBefore = 0;
  uint64_t refreshes = 0;
};
Shown gShown;

void ConvertLine(uint32_t* rgb, const uint8_t* memory, const uint32_t* palette, int y) {
  const uint8_t* in = memory + y * hostdisplay::kWidth;
  uint32_t* out = rgb + y * hostdisplay::kWidth;
  for (int x = 0; x < hostdisplay::kWidth; ++x) out[x] = palette[in[x]];
}

void DrawTextScreen(uint32_t* rgb) {
  std::fill(rgb, rgb + hostdisplay::kWidth * hostdisplay::kHeight, 0u);
  int cursorColumn = 0, cursorRow = 0;
  bool cursorVisible = false;
  textscreen::CursorAt(&cursorColumn, &cursorRow, &cursorVisible);
  for (int row = 0; row < textscreen::kRows; ++row) {
    for (int column = 0; column < textscreen::kColumns; ++column) {
      const textscreen::Cell cell = textscreen::At(column, row);
      const uint32_t ink = kVgaColours[cell.attribute & 0x0F];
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
        uint32_t* line = rgb + (y0 + y) * hostdisplay::kWidth + x0;
        for (int x = 0; x < kCellWidth; ++x) {
          const bool on = ((bits >> (7 - x)) & 1) != 0 || cursorLine;
          line[x] = on ? ink : paper;
        }
      }
    }
  }
}

}  // namespace

namespace hostdisplay {

void Snapshot(uint32_t* rgb) {
  gShown.memory.clear();  // forces a whole frame
  int first = 0, last = 0;
  Refresh(rgb, &first, &last);
}

bool Refresh(uint32_t* rgb, int* firstLine, int* lastLine) {
  const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
  const bool graphics = GraphicsMode();
  uint32_t dac[256];
  DacColours(dac);
  const bool whole = gShown.memory.size() != pixels || graphics != gShown.graphics ||
                     std::memcmp(dac, gShown.dac, sizeof dac) != 0;
  if (!graphics) {
    const uint64_t generation = textscreen::Generation();
    if (!whole && generation == gShown.textGeneration) return false;
    gShown.textGeneration = generation;
    gShown.graphics = false;
    std::memcpy(gShown.dac, dac, sizeof dac);
    gShown.memory.assign(pixels, 0);
    DrawTextScreen(rgb);
    *firstLine = 0;
    *lastLine = kHeight - 1;
    return true;
  }
  const uint8_t* memory = VideoMemory();
  if (whole) {
    gShown.graphics = true;
    std::memcpy(gShown.dac, dac, sizeof dac);
    gShown.memory.assign(memory, memory + pixels);
    for (int y = 0; y < kHeight; ++y) ConvertLine(rgb, memory, dac, y);
    *firstLine = 0;
    *lastLine = kHeight - 1;
    return true;
  }
  // Only the stretches a window was handed out over can have changed; the previous call's are
  // looked at once more for a write that came just after its window was handed out, and now and
  // then the whole picture, so nothing can stay stale for long.
  constexpr int kStretchBytes = 16384;
  constexpr uint64_t kWholeEvery = 30;
  const uint32_t touched = TakeTouched();
  const uint32_t look = touched | gShown.touchedBefore;
  gShown.touchedBefore = touched;
  const bool everything = ++gShown.refreshes % kWholeEvery == 0;
  int first = -1, last = -1;
  for (int y = 0; y < kHeight; ++y) {
    const size_t at = static_cast<size_t>(y) * kWidth;
    const int stretchFirst = static_cast<int>(at / kStretchBytes);
    const int stretchLast = static_cast<int>((at + kWidth - 1) / kStretchBytes);
    const bool maybe = ((look >> stretchFirst) & 1u) != 0 || ((look >> stretchLast) & 1u) != 0;
    if (!everything && !maybe) continue;
    if (std::memcmp(gShown.memory.data() + at, memory + at, kWidth) == 0) continue;
    std::memcpy(gShown.memory.data() + at, memory + at, kWidth);
    ConvertLine(rgb, memory, dac, y);
    if (first < 0) first = y;
    last = y;
  }
  if (first < 0) return false;
  *firstLine = first;
  *lastLine = last;
  return true;
}

}  // namespace hostdisplay

// The 80 x 25 text screen of mode 3 and the code page 437 character set.
#include <array>
#include <atomic>
#include <mutex>

#include "platform/text_screen.h"

namespace {

constexpr uint8_t kDefaultAttribute = 0x07;  // light grey on black

// Cells are stored row by row at row * kColumns + column; column and row are the cursor that
// WriteCp437 writes at.
struct Screen {
  std::array<textscreen::Cell, textscreen::kColumns * textscreen::kRows> cells{};
  int column = 0, row = 0;
  bool cursorVisible = true;
};

Screen gScreen;
std::recursive_mutex gMutex;
// Readers compare this value with one they saved to learn whether anything changed; it only ever
// grows.
std::atomic<uint64_t> gGeneration{1};

// Code page 437, 128 to 255.
constexpr std::array<uint16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

void Touch() { gGeneration.fetch_add(1); }

// The caller must hold gMutex. Each pass copies rows 1 to 24 up one row and blanks the last, so
// lines = 2 moves row 2 to row 0, and lines of 0 or less does nothing.
void ScrollLocked(int lines) {
  using textscreen::kColumns;
  using textscreen::kRows;
  for (int n = 0; n < lines; ++n) {
    for (int i = 0; i < kColumns * (kRows - 1); ++i) {
      gScreen.cells[static_cast<size_t>(i)] = gScreen.cells[static_cast<size_t>(i + kColumns)];
    }
    for (int c = 0; c < kColumns; ++c) {
      gScreen.cells[static_cast<size_t>((kRows - 1) * kColumns + c)] = {' ', kDefaultAttribute};
    }
  }
}

}  // namespace

namespace textscreen {

void Clear() {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  gScreen.cells.fill(Cell{' ', kDefaultAttribute});
  gScreen.column = gScreen.row = 0;
  gScreen.cursorVisible = true;
  Touch();
}

// Control bytes only move the cursor; every other byte is stored as its Unicode code point with
// the default attribute. Touch runs once per call, even when length is 0.
void WriteCp437(const char* text, int length) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  for (int i = 0; i < length; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    switch (c) {
      case '\r':
        gScreen.column = 0;
        break;
      case '\n':  // DOS C libraries write LF as CR LF
        gScreen.column = 0;
        ++gScreen.row;
        break;
      case '\b':
        if (gScreen.column > 0) --gScreen.column;
        break;
      case '\t':
        // Moves to the next multiple of 8: column 5 goes to 8, column 8 to 16. Column 79 reaches
        // 80, which the wrap below turns into the next row.
        gScreen.column = (gScreen.column / 8 + 1) * 8;
        break;
      case 7:  // bell
        break;
      default:
        gScreen.cells[static_cast<size_t>(gScreen.row * kColumns + gScreen.column)] =
            Cell{Cp437ToUnicode(c), kDefaultAttribute};
        ++gScreen.column;
        break;
    }
    // Wrapping and then scrolling keep column below kColumns and row below kRows, so the next
    // store stays inside cells. Row 25 scrolls one line and returns to row 24.
    if (gScreen.column >= kColumns) {
      gScreen.column = 0;
      ++gScreen.row;
    }
    if (gScreen.row >= kRows) {
      ScrollLocked(gScreen.row - kRows + 1);
      gScreen.row = kRows - 1;
    }
  }
  Touch();
}

Cell At(int column, int row) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  // Out-of-range reads give a blank default cell rather than indexing outside the array.
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return Cell{' ', kDefaultAttribute};
  return gScreen.cells[static_cast<size_t>(row * kColumns + column)];
}

void Put(int column, int row, Cell cell) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  // Out-of-range writes are dropped without bumping the generation.
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  gScreen.cells[static_cast<size_t>(row * kColumns + column)] = cell;
  Touch();
}

void Scroll(int lines) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  ScrollLocked(lines);
  Touch();
}

void CursorAt(int* column, int* row, bool* visible) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  *column = gScreen.column;
  *row = gScreen.row;
  *visible = gScreen.cursorVisible;
}

void SetCursor(int column, int row, bool visible) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  // Clamping keeps the cursor valid for WriteCp437's indexing: column 95 becomes 79, and row -3
  // becomes 0.
  gScreen.column = column < 0 ? 0 : (column >= kColumns ? kColumns - 1 : column);
  gScreen.row = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
  gScreen.cursorVisible = visible;
  Touch();
}

// No lock is needed because the counter is atomic.
uint64_t Generation() { return gGeneration.load(); }

// Bytes below 0x80 map to themselves; higher bytes index kHigh at byte - 0x80, so 0xB3 reads
// kHigh[0x33].
uint32_t Cp437ToUnicode(uint8_t byte) { return byte < 0x80 ? byte : kHigh[byte - 0x80]; }

// Three bytes at most, which covers every Cp437ToUnicode result because kHigh holds 16-bit values;
// 0x2500 gives E2 94 80.
void AppendUtf8(uint32_t u, std::string* out) {
  if (u < 0x80) {
    *out += static_cast<char>(u);
  } else if (u < 0x800) {
    *out += static_cast<char>(0xC0 | (u >> 6));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out += static_cast<char>(0xE0 | (u >> 12));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace textscreen

// The 80 x 25 text screen of mode 3 and the code page 437 character set.
#include <array>
#include <atomic>
#include <mutex>

#include "platform/machine/text_screen.h"

#include "platform/text/code_page.h"

namespace {

constexpr uint8_t kDefaultAttribute = 0x07;  // light grey on black

// Cells are stored row by row at row * kColumns + column; column and row double as the teletype
// cursor that WriteCp437 advances.
struct Screen {
  std::array<textscreen::Cell, textscreen::kColumns * textscreen::kRows> cells{};
  int column = 0, row = 0;
  bool cursorVisible = true;
};

Screen gScreen;
std::recursive_mutex gMutex;
// Each change adds one, so a front end that kept the last value it saw knows a changed screen by
// any difference.
std::atomic<uint64_t> gGeneration{1};

void Touch() { gGeneration.fetch_add(1); }

// The caller holds gMutex. Each pass moves every row up one and blanks the bottom row, so
// scrolling 3 lines copies the screen 3 times; zero or negative lines leave it unchanged.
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
        // Tab goes to the next multiple of 8: column 5 becomes 8, and 8 becomes 16; from 79 it
        // reaches 80 and wraps below.
        gScreen.column = (gScreen.column / 8 + 1) * 8;
        break;
      case 7:  // bell
        break;
      default:
        gScreen.cells[static_cast<size_t>(gScreen.row * kColumns + gScreen.column)] =
            Cell{codepage::ToUnicode(c), kDefaultAttribute};
        ++gScreen.column;
        break;
    }
    // Wrapping is checked after every byte, so a character in column 79 moves the cursor to column
    // 0 of the next row.
    if (gScreen.column >= kColumns) {
      gScreen.column = 0;
      ++gScreen.row;
    }
    // Row 25 scrolls one line and puts the cursor back on row 24.
    if (gScreen.row >= kRows) {
      ScrollLocked(gScreen.row - kRows + 1);
      gScreen.row = kRows - 1;
    }
  }
  // The generation is bumped once per call, even when length is zero.
  Touch();
}

Cell At(int column, int row) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  // Positions off the screen read as a blank default cell.
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return Cell{' ', kDefaultAttribute};
  return gScreen.cells[static_cast<size_t>(row * kColumns + column)];
}

void Put(int column, int row, Cell cell) {
  std::lock_guard<std::recursive_mutex> lock(gMutex);
  // Writes off the screen are ignored and leave the generation unchanged.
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
  // Out-of-range positions are clamped, so column 100 lands on 79.
  gScreen.column = column < 0 ? 0 : (column >= kColumns ? kColumns - 1 : column);
  gScreen.row = row < 0 ? 0 : (row >= kRows ? kRows - 1 : row);
  gScreen.cursorVisible = visible;
  Touch();
}

uint64_t Generation() { return gGeneration.load(); }

}  // namespace textscreen

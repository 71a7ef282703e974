#pragma once
// The 80 x 25 text screen of mode 3: what the program prints, shown when graphics are off.
#include <cstdint>

namespace textscreen {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct Cell {
  uint32_t codepoint;  // Unicode; the program's code page 437 bytes are mapped on the way in
  uint8_t attribute;   // VGA attribute: background << 4 | foreground
};

// Clears the screen to blanks in light grey on black and homes the cursor.
void Clear();
// Teletype output of code page 437 bytes: CR, LF, backspace, tab, scrolling at the bottom.
void WriteCp437(const char* text, int length);
// Cell access for the front ends and the headless "console" command.
[[nodiscard]] Cell At(int column, int row);
void Put(int column, int row, Cell cell);
void Scroll(int lines);
// The cursor position and whether it is shown.
void CursorAt(int* column, int* row, bool* visible);
void SetCursor(int column, int row, bool visible);
// Bumped on every change, so the front ends know when to present again.
[[nodiscard]] uint64_t Generation();

}  // namespace textscreen

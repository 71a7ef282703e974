#pragma once
// The viewer's search and its sideways view: lines as the cells the viewer shows, a text found
// in them, and the search text typed on the status line.
#include <cstdint>

namespace viewersearch {

// The longest search text.
constexpr int32_t kTextBytes = 64;

// Program text with each tab spread to the blanks the viewer shows for it, into out (outBytes
// with the zero, cut where it ends). Returns the bytes written.
int32_t SpreadTabs(const char* text, char* out, int32_t outBytes);

// The cells the first `bytes` bytes of program text take on the screen: a character of the code
// page one, one outside it (a sequence) one or, when wide, two.
[[nodiscard]] int32_t CellsIn(const char* text, int32_t bytes);
// The byte of text where its cell `cell` begins (within a wide character: the one after it); the
// end of the text when it is shorter.
[[nodiscard]] int32_t ByteAtCell(const char* text, int32_t cell);

// The first byte at or after from where the line holds text, letters compared without case; -1
// when there is none.
[[nodiscard]] int32_t FindIn(const char* cells, const char* text, int32_t from);

// The first column of the view, a multiple of step, that shows columns [column, column + length)
// of a line in a view width cells wide: 0 where that shows them.
[[nodiscard]] int32_t LeftShowing(int32_t column, int32_t length, int32_t width, int32_t step);

// Asks for the search text on the status line (text holds the last one, which Enter alone takes
// again): typing, Backspace, Enter to search, Esc to cancel. False when cancelled or empty.
[[nodiscard]] bool AskText(char* text);

}  // namespace viewersearch

#pragma once
// Text on the graphics screen: one fixed-width 8 x 12 font whose glyphs are the glyph sheet of the
// main skin (codes 30 to 154) and, past the sheet, the same font's compiled-in table; characters
// it lacks (outside the code page, or a code page other than 437's letters) from the fallback
// fonts of the host layer, a wide one in two cells. A line is rendered into the off-screen
// text-line buffer and copied in one block.
#include <cstdint>

#include "screen/skin.h"

namespace font {

constexpr int32_t kCellWidth = 8;
constexpr int32_t kCellHeight = 12;
constexpr int32_t kMaxCells = 79;               // a line never renders more cells
constexpr int32_t kTabCells = 4;                // a tab becomes this many blanks
constexpr int32_t kLineStride = 640;            // bytes a line, of the text-line buffer and of pages
constexpr int32_t kLineBufferBytes = 30720;     // 640 x 48
constexpr uint8_t kPaper = 21;                  // background pixels of the glyph sheet
constexpr uint8_t kCaret = 31;                  // the caret bar of input fields: a control code
                                                // no text shows, so every letter keeps its glyph
constexpr uint8_t kCutMark = 175;               // right guillemet: a line goes on past the edge
constexpr skin::Rect kGlyphSheet{24, 266, 240, 60};  // in the main skin

// The character that starts text (not empty): the bytes it takes (a character outside the code
// page is a sequence, see codepage::NextChar) and the cells it takes on the screen (1, or 2 for
// a wide character of the fallback fonts).
int32_t CharCells(const char* text, int32_t* bytes);

// The text-line buffer, allocated once at start-up; false when memory is short.
[[nodiscard]] bool AllocateLineBuffer();
void ReleaseLineBuffer();

// Draws text (program text, zero-terminated, at most 79 cells) at (x, y): paper pixels in
// background, ink in textColour. Under code page 437 the Latin-1 bytes of a, o, A and O umlaut
// show those letters; kCaret shows the caret. Draws nothing for an empty text, negative coordinates or before the
// line buffer and the main skin exist.
void DrawText(int32_t x, int32_t y, const char* text, uint8_t textColour, uint8_t background);
// An input field's text at (x, y) with the caret after it, in the text colour on the field
// colour; the text inverted while marked (a value the dialog put there, which typing replaces).
// At most 60 characters of the text are shown.
void DrawFieldText(int32_t x, int32_t y, const char* text, bool marked);
// The same with the glyph sheet's own colours (panel rows: paper is the panel background).
void DrawPanelLine(int32_t x, int32_t y, const char* text);
// Renders text as text line n (pixel rows 12n to 12n + 11) of page, an image of 640 bytes a line
// and pageBytes in all, with the sheet's colours; nothing reaches the screen. A line that does
// not lie wholly inside the page is not rendered.
void RenderViewerLine(int32_t n, const char* text, uint8_t* page, int32_t pageBytes);
// The same for program text taken as it is (no Latin-1 letters); a line whose cells
// go on past the 79th shows the cut mark there, in colour::kCutMark.
void RenderViewerCells(int32_t n, const char* cells, uint8_t* page, int32_t pageBytes);

}  // namespace font

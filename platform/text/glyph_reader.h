#pragma once
// Reads text back from the screen's pixels by matching 8 x 12 cells against the skin font, in
// whatever two colours it was drawn. Used by the headless runner's "status" and "text" commands.
#include <cstdint>

namespace glyphread {

// What both readers write: the screen font's codes, and a character drawn from the fallback fonts
// as its sequence of program text (see codepage::NextChar), plus a terminating zero; what does
// not fit whole in outBytes is left off.
//
// Reads n cells starting at (x, y) of a 640-byte-a-line indexed image into out (3n + 1 bytes
// hold any). A cell matching no glyph reads as '?'; a cell of one colour reads as a blank; a wide
// glyph takes two cells. Cells reaching past the image read as blanks.
void ReadCells(const uint8_t* image, int x, int y, int n, char* out, int outBytes);
// The same into n + 1 bytes (text of the screen font alone always fits).
inline void ReadCells(const uint8_t* image, int x, int y, int n, char* out) {
  ReadCells(image, x, y, n, out, n + 1);
}

// Reads the line of text whose glyphs stand in the strip (x, y, width, 12), each glyph at
// whatever pixel offset it was drawn, into out (outBytes with the terminating zero). Paper is the
// strip's commonest colour. Blank pixels between glyphs (and before the first, from x) read as
// one space for every whole 8; trailing blanks are dropped. Ink that starts no glyph reads
// as '?' for a cell. A strip reaching past the image is cut at its edge.
void ReadLine(const uint8_t* image, int x, int y, int width, char* out, int outBytes);

}  // namespace glyphread

#pragma once
// Reads text back from the screen's pixels by matching 8 x 12 cells against the skin font, in
// whatever two colours it was drawn. Used by the headless runner's "status" and "text" commands.
#include <cstdint>

namespace glyphread {

// Reads n cells starting at (x, y) of a 640-byte-a-line indexed image into out as code page 437
// bytes plus a terminating zero (out holds n + 1 bytes). A cell matching no glyph reads as '?';
// a cell of one colour reads as a blank. Cells reaching past the image read as blanks.
void ReadCells(const uint8_t* image, int x, int y, int n, char* out);

// Reads the line of text whose glyphs stand in the strip (x, y, width, 12), each glyph at
// whatever pixel offset it was drawn, into out (outBytes with the terminating zero). Paper is the
// strip's commonest colour. Blank pixels between glyphs (and before the first, from x) read as
// one space for every whole 8; trailing blanks are dropped. Ink that starts no glyph reads
// as '?' for a cell. A strip reaching past the image is cut at its edge.
void ReadLine(const uint8_t* image, int x, int y, int width, char* out, int outBytes);

}  // namespace glyphread

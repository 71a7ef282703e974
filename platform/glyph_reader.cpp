// Text read back from the screen. A grid cell is split into the pixels that differ from its
// top-left pixel and those that do not; a glyph matches when its ink is exactly one of the two
// parts, so the colours it was drawn in never matter. A line is read against its paper colour,
// trying a glyph at every pixel: the font keeps its last column paper (only lines run on through
// it) and no glyph is another one shifted, so a glyph matches only where it was drawn.
#include "platform/glyph_reader.h"

#include <algorithm>

#include "font/font_source.h"

namespace glyphread {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCellW = fontsource::kGlyphWidth;
constexpr int kCellH = fontsource::kGlyphHeight;

// The first code whose ink is exactly mask (rows top first, bit 7 the leftmost pixel), or -1.
int CodeOfInk(const uint8_t* mask) {
  for (int code = 0; code < fontsource::kCodes; ++code) {
    const fontsource::Glyph& glyph = fontsource::kEmbedded.glyphs[code];
    if (glyph.present && std::equal(mask, mask + kCellH, glyph.rows)) return code;
  }
  return -1;
}

// The pixels of the cell at (x, y) that are not paper, as rows of bits (bit 7 the leftmost), and
// their one colour in ink (-1 when there are none). False when they have more than one colour.
bool InkOf(const uint8_t* image, int x, int y, uint8_t paper, uint8_t* mask, int* ink) {
  *ink = -1;
  std::fill(mask, mask + kCellH, 0);
  for (int row = 0; row < kCellH; ++row) {
    const uint8_t* line = image + (y + row) * kWidth + x;
    for (int col = 0; col < kCellW; ++col) {
      if (line[col] == paper) continue;
      if (*ink < 0) *ink = line[col];
      if (line[col] != *ink) return false;
      mask[row] = static_cast<uint8_t>(mask[row] | (0x80 >> col));
    }
  }
  return true;
}

char ReadCell(const uint8_t* image, int x, int y) {
  int other = -1;  // the second colour, once seen
  uint8_t mask[kCellH] = {};
  if (!InkOf(image, x, y, image[y * kWidth + x], mask, &other)) return '?';  // a third colour: not text
  if (other < 0) return ' ';
  int code = CodeOfInk(mask);  // the top-left pixel is paper, the differing pixels ink
  if (code < 0) {              // or the top-left pixel is ink
    for (uint8_t& row : mask) row = static_cast<uint8_t>(~row);
    code = CodeOfInk(mask);
  }
  return code < 0 ? '?' : static_cast<char>(code);
}

// --- Lines at any pixel offset ------------------------------------------------------------------

uint8_t CommonestColour(const uint8_t* image, int x, int y, int end) {
  int counts[256] = {};
  for (int row = 0; row < kCellH; ++row) {
    for (int col = x; col < end; ++col) ++counts[image[(y + row) * kWidth + col]];
  }
  return static_cast<uint8_t>(std::max_element(counts, counts + 256) - counts);
}

bool PaperColumn(const uint8_t* image, int x, int y, uint8_t paper) {
  for (int row = 0; row < kCellH; ++row) {
    if (image[(y + row) * kWidth + x] != paper) return false;
  }
  return true;
}

// The glyph drawn in the cell at (x, y) on paper, or -1: none, a third colour, or no ink at all
// (blank cells are told apart by width, not matched).
int GlyphAt(const uint8_t* image, int x, int y, uint8_t paper) {
  int ink = -1;
  uint8_t mask[kCellH] = {};
  if (!InkOf(image, x, y, paper, mask, &ink)) return -1;
  return ink < 0 ? -1 : CodeOfInk(mask);
}

struct LineOut {
  char* text;
  int size;
  int used = 0;
  int blank = 0;  // blank pixels since the last glyph

  void Put(char c) {
    for (int spaces = blank / kCellW; spaces > 0; --spaces) Append(' ');
    blank = 0;
    Append(c);
  }
  void Append(char c) {
    if (used + 1 < size) text[used++] = c;
    text[used] = '\0';
  }
};

}  // namespace

void ReadCells(const uint8_t* image, int x, int y, int n, char* out) {
  for (int i = 0; i < n; ++i) {
    const int cx = x + kCellW * i;
    const bool inside = x >= 0 && y >= 0 && cx + kCellW <= kWidth && y + kCellH <= kHeight;
    out[i] = inside ? ReadCell(image, cx, y) : ' ';
  }
  out[n < 0 ? 0 : n] = '\0';
}

void ReadLine(const uint8_t* image, int x, int y, int width, char* out, int outBytes) {
  if (outBytes <= 0) return;
  out[0] = '\0';
  const int end = std::min(x + width, kWidth);
  if (x < 0 || y < 0 || y + kCellH > kHeight || x >= end) return;
  const uint8_t paper = CommonestColour(image, x, y, end);
  LineOut line{out, outBytes};
  for (int cx = x; cx < end;) {
    const int code = cx + kCellW <= end ? GlyphAt(image, cx, y, paper) : -1;
    if (code >= 0) {
      line.Put(static_cast<char>(code));
      cx += kCellW;
    } else if (PaperColumn(image, cx, y, paper)) {
      ++line.blank;
      ++cx;
    } else {
      line.Put('?');  // ink that is no glyph: one cell of it
      cx += kCellW;
    }
  }
}

}  // namespace glyphread

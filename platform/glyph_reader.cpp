// Text read back from the screen: each 8 x 12 cell is split into the pixels that differ from its
// top-left pixel and those that do not; a glyph matches when its ink is exactly one of the two
// parts, so the colours it was drawn in never matter.
#include "platform/glyph_reader.h"

#include "art/font_source.h"

namespace glyphread {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

char ReadCell(const uint8_t* image, int x, int y) {
  const uint8_t first = image[y * kWidth + x];
  int other = -1;  // the second colour, once seen
  uint8_t mask[fontsource::kGlyphHeight] = {};
  for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
    const uint8_t* line = image + (y + row) * kWidth + x;
    for (int col = 0; col < fontsource::kGlyphWidth; ++col) {
      if (line[col] == first) continue;
      if (other < 0) other = line[col];
      if (line[col] != other) return '?';  // a third colour: not text
      mask[row] = static_cast<uint8_t>(mask[row] | (0x80 >> col));
    }
  }
  if (other < 0) return ' ';
  for (int code = 0; code < fontsource::kCodes; ++code) {
    const fontsource::Glyph& glyph = fontsource::kEmbedded.glyphs[code];
    if (!glyph.present) continue;
    bool ink = true;    // the top-left pixel is paper, the differing pixels ink
    bool paper = true;  // the top-left pixel is ink
    for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
      ink = ink && glyph.rows[row] == mask[row];
      paper = paper && glyph.rows[row] == static_cast<uint8_t>(~mask[row]);
    }
    if (ink || paper) return static_cast<char>(code);
  }
  return '?';
}

}  // namespace

void ReadCells(const uint8_t* image, int x, int y, int n, char* out) {
  for (int i = 0; i < n; ++i) {
    const int cx = x + fontsource::kGlyphWidth * i;
    const bool inside = x >= 0 && y >= 0 && cx + fontsource::kGlyphWidth <= kWidth &&
                        y + fontsource::kGlyphHeight <= kHeight;
    out[i] = inside ? ReadCell(image, cx, y) : ' ';
  }
  out[n < 0 ? 0 : n] = '\0';
}

}  // namespace glyphread

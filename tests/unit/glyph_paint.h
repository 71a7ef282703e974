#pragma once
// Test helper: paints a glyph of the compiled-in font into a 640-byte-a-line image.
#include <cstdint>

#include "art/font_source.h"

namespace testfont {

inline void PaintGlyph(uint8_t* image, int x, int y, int code, uint8_t ink, uint8_t paper) {
  const fontsource::Glyph& glyph = fontsource::kEmbedded.glyphs[code];
  for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
    for (int col = 0; col < fontsource::kGlyphWidth; ++col) {
      const bool inked = glyph.present && (glyph.rows[row] & (0x80 >> col)) != 0;
      image[(y + row) * 640 + x + col] = inked ? ink : paper;
    }
  }
}

}  // namespace testfont

#pragma once
// Test helper: paints glyphs of the compiled-in font into a 640-byte-a-line image.
#include <cstdint>

#include "font/font_source.h"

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

// Paints text cell after cell from (x, y), as the program draws a string.
inline void PaintText(uint8_t* image, int x, int y, const char* text, uint8_t ink, uint8_t paper) {
  for (const char* p = text; *p != '\0'; ++p, x += fontsource::kGlyphWidth) {
    PaintGlyph(image, x, y, static_cast<uint8_t>(*p), ink, paper);
  }
}

}  // namespace testfont

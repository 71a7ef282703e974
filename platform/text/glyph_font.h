#pragma once
// The skin's 8 x 12 font as the host layer sees it, built from the same source as the glyph sheet.
#include <cstdint>

namespace glyphfont {

// The 12 rows (bit 7 = leftmost pixel) of the glyph for a code page 437 code; false when the
// font has no glyph for it.
bool Rows(uint8_t code, uint8_t rows[12]);

}  // namespace glyphfont

#pragma once
// The 8 x 16 font of the text screen: a PSF console font from the system (Debian's
// console-setup-linux), looked up by Unicode code point.
#include <cstdint>

namespace consolefont {

constexpr int kHeight = 16;

// Loads the first console font found in the usual places (or the one in
// $ZEPHANOR_CONSOLE_FONT). Returns true when a font is loaded; false leaves the built-in fallback.
bool Load();
// The 16 rows of the glyph for a code point (bit 7 = leftmost pixel); a box when unknown.
void Glyph(uint32_t codepoint, uint8_t rows[kHeight]);

}  // namespace consolefont

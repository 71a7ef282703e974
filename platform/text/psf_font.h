#pragma once
// PSF console fonts (versions 1 and 2, gzip-compressed or plain) with their Unicode tables, as
// Debian's console-setup installs them: glyphs up to 8 pixels wide.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace psffont {

struct Font {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> glyphs;              // height bytes a glyph, bit 7 the leftmost pixel
  std::unordered_map<uint32_t, int> index;  // code point -> glyph number
  // The rows of the glyph of a code point, or nullptr when the font has none.
  [[nodiscard]] const uint8_t* Rows(uint32_t codepoint) const;
};

// Reads a font file; false (font cleared) when it cannot be read or is no PSF font of glyphs 1
// to 8 pixels wide and 8 to 32 high.
bool Read(const char* path, Font* font);

}  // namespace psffont

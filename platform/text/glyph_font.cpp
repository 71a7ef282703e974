// The skin font for the host layer, from the compiled-in copy of its source.
#include <cstring>

#include "font/font_source.h"
#include "platform/text/glyph_font.h"

namespace glyphfont {

bool Rows(uint8_t code, uint8_t rows[12]) {
  const fontsource::Glyph& glyph = fontsource::kEmbedded.glyphs[code];
  if (!glyph.present) return false;
  std::memcpy(rows, glyph.rows, sizeof glyph.rows);
  return true;
}

}  // namespace glyphfont

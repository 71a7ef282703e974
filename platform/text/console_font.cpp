// The text screen's console font: the first 8 x 16 PSF font of the system found.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/code_page.h"
#include "platform/text/console_font.h"
#include "platform/text/glyph_font.h"
#include "platform/text/psf_font.h"

namespace {

struct Font {
  bool loaded = false;
  psffont::Font psf;
};

Font gFont;

}  // namespace

namespace consolefont {

bool Load() {
  if (gFont.loaded) return true;
  std::vector<std::string> candidates;
  if (const char* chosen = std::getenv("ZEPHANOR_CONSOLE_FONT")) candidates.emplace_back(chosen);
  for (const char* name : {"Uni2-VGA16.psf.gz", "Uni2-Terminus16.psf.gz", "Uni2-Fixed16.psf.gz",
                           "default8x16.psf.gz"}) {
    candidates.push_back(std::string("/usr/share/consolefonts/") + name);
    candidates.push_back(std::string("/usr/share/kbd/consolefonts/") + name);
  }
  for (const std::string& path : candidates) {
    if (psffont::Read(path.c_str(), &gFont.psf) && gFont.psf.width == 8) {
      gFont.loaded = true;
      return true;
    }
  }
  gFont = Font{};
  return false;
}

void Glyph(uint32_t codepoint, uint8_t rows[kHeight]) {
  std::memset(rows, 0, kHeight);
  if (codepoint == ' ' || codepoint == 0) return;
  if (gFont.loaded) {
    const uint8_t* g = gFont.psf.Rows(codepoint);
    if (g == nullptr) g = gFont.psf.Rows(0xFFFD);
    if (g != nullptr) {
      const int top = (kHeight - gFont.psf.height) / 2;
      for (int r = 0; r < gFont.psf.height && r + top < kHeight; ++r) {
        if (r + top >= 0) rows[r + top] = g[r];
      }
      return;
    }
  }
  // No console font installed: the skin's own 8 x 12 glyphs serve for plain text, a box else.
  // The skin font is drawn for code page 437: a character shows its nearest glyph there.
  uint8_t small[12];
  const uint8_t code = codepage::NearestGlyph(codepoint);
  if (code != codepage::kSubstitute && glyphfont::Rows(code, small)) {
    std::memcpy(rows + 2, small, sizeof small);
    return;
  }
  for (int r = 3; r < 13; ++r) rows[r] = (r == 3 || r == 12) ? 0x7E : 0x42;
}

}  // namespace consolefont

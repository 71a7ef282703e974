// The fallback fonts, read on first use. Terminus is 6 x 12: its glyphs stand in columns 1 to 6
// of the 8-pixel cell. WenQuanYi's bitmap song is a 12-pixel font in a 15-pixel line: its glyphs
// stand on the screen font's baseline (below row 9, so an ideograph fills rows 0 to 10), and a
// glyph wider than a cell is centred in two.
#include "platform/text/fallback_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/text/psf_font.h"

namespace fallbackfont {
namespace {

// In order of preference: the broadest first, then the ones with more of one script.
constexpr const char* kTerminusFonts[] = {
    "Uni2-Terminus12x6.psf.gz",       "Uni3-Terminus12x6.psf.gz",
    "Vietnamese-Terminus12x6.psf.gz", "FullCyrAsia-Terminus12x6.psf.gz",
    "FullGreek-Terminus12x6.psf.gz",  "Lat2-Terminus12x6.psf.gz",
    "Lat7-Terminus12x6.psf.gz",       "Lat38-Terminus12x6.psf.gz",
    "Hebrew-Terminus12x6.psf.gz",
};
constexpr const char* kWideFont = "/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf";
constexpr int kTerminusColumn = 1;  // the first column of a Terminus glyph in its cell
constexpr int kBaselineRow = 10;    // the row below the baseline of the screen font
constexpr int kCell = 8;

struct Fonts {
  bool loaded = false;
  std::vector<psffont::Font> terminus;
  FT_Library library = nullptr;
  FT_Face wide = nullptr;
  std::unordered_map<uint32_t, Glyph> found;
  std::unordered_set<uint32_t> missing;  // no font has them
  uint64_t generation = 0;
};

Fonts gFonts;

void Load() {
  gFonts.loaded = true;
  std::string dir = "/usr/share/consolefonts/";
  if (const char* chosen = std::getenv("ZEPHANOR_FALLBACK_FONTS")) dir = std::string(chosen) + "/";
  for (const char* name : kTerminusFonts) {
    psffont::Font font;
    if (psffont::Read((dir + name).c_str(), &font) && font.height == kHeight) {
      gFonts.terminus.push_back(std::move(font));
    }
  }
  const char* wide = std::getenv("ZEPHANOR_FALLBACK_FONTS") != nullptr ? nullptr : kWideFont;
  if (wide == nullptr || FT_Init_FreeType(&gFonts.library) != 0) return;
  if (FT_New_Face(gFonts.library, wide, 0, &gFonts.wide) != 0) {
    gFonts.wide = nullptr;
    return;
  }
  if (!FT_HAS_FIXED_SIZES(gFonts.wide) || FT_Select_Size(gFonts.wide, 0) != 0) {
    FT_Done_Face(gFonts.wide);
    gFonts.wide = nullptr;
  }
}

bool FromTerminus(uint32_t codepoint, Glyph* glyph) {
  for (const psffont::Font& font : gFonts.terminus) {
    const uint8_t* rows = font.Rows(codepoint);
    if (rows == nullptr) continue;
    glyph->wide = false;
    for (int r = 0; r < kHeight; ++r) {
      glyph->rows[r] = static_cast<uint16_t>((rows[r] >> kTerminusColumn) << 8);
    }
    return true;
  }
  return false;
}

bool FromWide(uint32_t codepoint, Glyph* glyph) {
  FT_Face face = gFonts.wide;
  if (face == nullptr || FT_Get_Char_Index(face, codepoint) == 0) return false;
  if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  const int advance = static_cast<int>(slot->advance.x >> 6);
  glyph->wide = advance > kCell - 1;
  const int width = glyph->wide ? 2 * kCell : kCell;
  const int left = (width - 1 - advance) / 2 + slot->bitmap_left;
  const int top = kBaselineRow - slot->bitmap_top;
  for (uint16_t& row : glyph->rows) row = 0;
  for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
    const int y = top + r;
    if (y < 0 || y >= kHeight) continue;
    const unsigned char* line = bitmap.buffer + r * bitmap.pitch;
    for (int c = 0; c < static_cast<int>(bitmap.width); ++c) {
      const int x = left + c;
      if (x < 0 || x >= width - 1 || (line[c / 8] & (0x80 >> (c % 8))) == 0) continue;
      glyph->rows[y] = static_cast<uint16_t>(glyph->rows[y] | (0x8000 >> x));
    }
  }
  return true;
}

}  // namespace

bool Find(uint32_t codepoint, Glyph* glyph) {
  if (const auto known = gFonts.found.find(codepoint); known != gFonts.found.end()) {
    *glyph = known->second;
    return true;
  }
  if (gFonts.missing.count(codepoint) != 0) return false;
  if (!gFonts.loaded) Load();
  if (!FromTerminus(codepoint, glyph) && !FromWide(codepoint, glyph)) {
    gFonts.missing.insert(codepoint);
    return false;
  }
  gFonts.found.emplace(codepoint, *glyph);
  ++gFonts.generation;
  return true;
}

void ForEachFound(const std::function<void(uint32_t, const Glyph&)>& visit) {
  for (const auto& [codepoint, glyph] : gFonts.found) visit(codepoint, glyph);
}

uint64_t FoundGeneration() { return gFonts.generation; }

}  // namespace fallbackfont

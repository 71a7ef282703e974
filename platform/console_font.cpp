// PSF (versions 1 and 2, gzip-compressed or plain) console fonts with their Unicode tables.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/console_font.h"
#include "platform/cp437.h"
#include "platform/glyph_font.h"
#include "platform/utf8.h"

namespace {

// Glyphs are glyphBytes apart in glyphs (one byte per row, eight pixels wide); index gives each
// code point's glyph number, and the first mapping seen for a code point wins because emplace
// never overwrites.
struct Font {
  bool loaded = false;
  int glyphBytes = 0;
  int height = 0;
  std::vector<uint8_t> glyphs;
  std::unordered_map<uint32_t, int> index;  // code point -> glyph number
};

Font gFont;

// gzopen also reads an uncompressed file as it is, so one reader serves both plain and .gz fonts.
// Succeeds only when gzread ended at 0 rather than an error and something was read.
bool ReadAll(const char* path, std::vector<uint8_t>* out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t chunk[16384];
  int n = 0;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) out->insert(out->end(), chunk, chunk + n);
  gzclose(file);
  return n == 0 && !out->empty();
}

// Little-endian 32-bit value at at; the caller checks the bounds.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// PSF1: mode bit 0 selects 512 glyphs instead of 256, bit 1 says a Unicode table follows. With 256
// glyphs of height 16 the table starts at 4 + 256 * 16 = 4100.
bool ParsePsf1(const std::vector<uint8_t>& d) {
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
  const int mode = d[2];
  const int count = (mode & 0x01) ? 512 : 256;
  const int height = d[3];
  const size_t tableAt = 4 + static_cast<size_t>(count) * height;
  if (height < 8 || d.size() < tableAt) return false;
  gFont.glyphBytes = height;
  gFont.height = height;
  gFont.glyphs.assign(d.begin() + 4, d.begin() + static_cast<long>(tableAt));
  if (mode & 0x02) {
    int glyph = 0;
    bool sequence = false;
    // Table entries are 16-bit little-endian: 0xFFFF closes the current glyph's list, 0xFFFE
    // starts its multi-character sequences, which are skipped until the next 0xFFFF.
    for (size_t at = tableAt; at + 1 < d.size() && glyph < count; at += 2) {
      const uint32_t u = d[at] | (d[at + 1] << 8);
      if (u == 0xFFFF) {
        ++glyph;
        sequence = false;
      } else if (u == 0xFFFE) {
        sequence = true;
      } else if (!sequence) {
        gFont.index.emplace(u, glyph);
      }
    }
  } else {
    // Without a table, glyph i stands for code point i.
    for (int i = 0; i < count; ++i) gFont.index.emplace(static_cast<uint32_t>(i), i);
  }
  return true;
}

// PSF2 keeps its header size at offset 8, so glyphs start there. Only 8-pixel-wide fonts are
// taken, which makes bytes per glyph equal to the height.
bool ParsePsf2(const std::vector<uint8_t>& d) {
  if (d.size() < 32 || Get32(d, 0) != 0x864AB572) return false;
  const uint32_t header = Get32(d, 8), flags = Get32(d, 12), count = Get32(d, 16);
  const uint32_t bytes = Get32(d, 20), height = Get32(d, 24), width = Get32(d, 28);
  if (width != 8 || height < 8 || height > 32 || bytes != height || count > 65536) return false;
  const size_t tableAt = header + static_cast<size_t>(count) * bytes;
  if (d.size() < tableAt) return false;
  gFont.glyphBytes = static_cast<int>(bytes);
  gFont.height = static_cast<int>(height);
  gFont.glyphs.assign(d.begin() + header, d.begin() + static_cast<long>(tableAt));
  if (flags & 1) {
    uint32_t glyph = 0;
    bool sequence = false;
    // Here the table is UTF-8: 0xFF closes a glyph's list, 0xFE starts sequences; otherwise one
    // character is decoded and at moves past its length, invalid ones being skipped.
    for (size_t at = tableAt; at < d.size() && glyph < count;) {
      const uint8_t b = d[at];
      if (b == 0xFF) { ++glyph; sequence = false; ++at; continue; }
      if (b == 0xFE) { sequence = true; ++at; continue; }
      const utf8::Decoded c = utf8::Decode(
          std::string_view(reinterpret_cast<const char*>(d.data()) + at, d.size() - at));
      at += c.length;
      if (!sequence && c.Valid()) gFont.index.emplace(c.codepoint, static_cast<int>(glyph));
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) gFont.index.emplace(i, static_cast<int>(i));
  }
  return true;
}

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
    std::vector<uint8_t> data;
    if (!ReadAll(path.c_str(), &data)) continue;
    // Each attempt starts from an empty record, so nothing from a file that failed to parse stays
    // behind.
    gFont = Font{};
    if (ParsePsf1(data) || ParsePsf2(data)) {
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
    auto found = gFont.index.find(codepoint);
    if (found == gFont.index.end()) found = gFont.index.find(0xFFFD);
    if (found != gFont.index.end()) {
      const uint8_t* g = gFont.glyphs.data() + static_cast<size_t>(found->second) * gFont.glyphBytes;
      // The font is centred vertically in the kHeight-row cell: a 14-row font in a 16-row cell
      // gets top 1; a taller font gives a negative top and loses its top and bottom rows.
      const int top = (kHeight - gFont.height) / 2;
      for (int r = 0; r < gFont.height && r + top < kHeight; ++r) {
        if (r + top >= 0) rows[r + top] = g[r];
      }
      return;
    }
  }
  // No console font installed: the skin's own 8 x 12 glyphs serve for plain text, a box else.
  // The skin font is drawn for code page 437: a character shows its nearest glyph there.
  uint8_t small[12];
  const uint8_t code = cp437::NearestGlyph(codepoint);
  if (code != cp437::kSubstitute && glyphfont::Rows(code, small)) {
    // The 12-row skin glyph goes into rows 2 to 13.
    std::memcpy(rows + 2, small, sizeof small);
    return;
  }
  // The box: full rows 3 and 12 (0x7E) and side bars (0x42) between them.
  for (int r = 3; r < 13; ++r) rows[r] = (r == 3 || r == 12) ? 0x7E : 0x42;
}

}  // namespace consolefont

// PSF versions 1 and 2: a header, the glyphs, and a table of the code points each glyph shows.
#include "platform/text/psf_font.h"

#include <zlib.h>

#include <string_view>

#include "platform/text/utf8.h"

namespace psffont {
namespace {

// Appends to out rather than replacing it. gzread also passes plain, uncompressed files through.
// The result is true only when the last gzread returned 0, meaning end of file rather than an
// error, and at least one byte arrived.
bool ReadAll(const char* path, std::vector<uint8_t>* out) {
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  uint8_t chunk[16384];
  int n = 0;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) out->insert(out->end(), chunk, chunk + n);
  gzclose(file);
  return n == 0 && !out->empty();
}

// Reads a little-endian 32-bit value, so bytes 01 02 03 04 give 0x04030201. The caller must have
// checked that at + 3 is in range. The top byte is widened before the shift so that a byte of 0x80
// or more does not overflow int.
uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Glyphs are one byte a row at width 8. For example, mode 0 and height 16 give 256 glyphs and
// tableAt = 4 + 256 * 16 = 4100. Every rejection happens before font is written.
bool ParsePsf1(const std::vector<uint8_t>& d, Font* font) {
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04) return false;
  const int mode = d[2];
  const int count = (mode & 0x01) ? 512 : 256;
  const int height = d[3];
  const size_t tableAt = 4 + static_cast<size_t>(count) * height;
  if (height < 8 || d.size() < tableAt) return false;
  font->width = 8;
  font->height = height;
  font->glyphs.assign(d.begin() + 4, d.begin() + static_cast<long>(tableAt));
  // Table entries are 16-bit little-endian. 0xFFFF ends a glyph's list, and 0xFFFE starts
  // sequences, which are skipped until that end. emplace keeps the first glyph listed for a
  // repeated code point.
  if (mode & 0x02) {
    int glyph = 0;
    bool sequence = false;
    for (size_t at = tableAt; at + 1 < d.size() && glyph < count; at += 2) {
      const uint32_t u = d[at] | (d[at + 1] << 8);
      if (u == 0xFFFF) {
        ++glyph;
        sequence = false;
      } else if (u == 0xFFFE) {
        sequence = true;
      } else if (!sequence) {
        font->index.emplace(u, glyph);
      }
    }
  } else {
    // With no table, each glyph number is its own code point.
    for (int i = 0; i < count; ++i) font->index.emplace(static_cast<uint32_t>(i), i);
  }
  return true;
}

bool ParsePsf2(const std::vector<uint8_t>& d, Font* font) {
  if (d.size() < 32 || Get32(d, 0) != 0x864AB572) return false;
  const uint32_t header = Get32(d, 8), flags = Get32(d, 12), count = Get32(d, 16);
  const uint32_t bytes = Get32(d, 20), height = Get32(d, 24), width = Get32(d, 28);
  // Requiring bytes == height means one byte a row, which matches a width of at most 8.
  if (width < 1 || width > 8 || height < 8 || height > 32 || bytes != height || count > 65536) return false;
  const size_t tableAt = header + static_cast<size_t>(count) * bytes;
  if (d.size() < tableAt) return false;
  font->width = static_cast<int>(width);
  font->height = static_cast<int>(height);
  font->glyphs.assign(d.begin() + header, d.begin() + static_cast<long>(tableAt));
  if (flags & 1) {
    uint32_t glyph = 0;
    bool sequence = false;
    // Entries here are UTF-8, with 0xFF and 0xFE as single-byte markers. Decode always takes at
    // least one byte, so the loop advances even over invalid bytes.
    for (size_t at = tableAt; at < d.size() && glyph < count;) {
      const uint8_t b = d[at];
      if (b == 0xFF) { ++glyph; sequence = false; ++at; continue; }
      if (b == 0xFE) { sequence = true; ++at; continue; }
      const utf8::Decoded c = utf8::Decode(
          std::string_view(reinterpret_cast<const char*>(d.data()) + at, d.size() - at));
      at += c.length;
      if (!sequence && c.Valid()) font->index.emplace(c.codepoint, static_cast<int>(glyph));
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) font->index.emplace(i, static_cast<int>(i));
  }
  return true;
}

}  // namespace

// Each glyph holds height bytes, so glyph 65 of a 16-high font starts at offset 1040.
const uint8_t* Font::Rows(uint32_t codepoint) const {
  const auto found = index.find(codepoint);
  if (found == index.end()) return nullptr;
  return glyphs.data() + static_cast<size_t>(found->second) * static_cast<size_t>(height);
}

bool Read(const char* path, Font* font) {
  *font = Font{};
  std::vector<uint8_t> data;
  if (ReadAll(path, &data) && (ParsePsf1(data, font) || ParsePsf2(data, font))) return true;
  *font = Font{};
  return false;
}

}  // namespace psffont

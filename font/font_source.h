#pragma once
// The screen font's text source (font/font.txt): one block per glyph, a header line "code N"
// followed by 12 lines of 8 pixels, '#' ink and '.' paper. Read by the skin generator, which draws
// the glyph sheet from it, and by the font_embed tool, which compiles it into the host layer so
// the headless runner can read text back from the screen.
#include <cstdint>
#include <string>
#include <string_view>

namespace fontsource {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;
constexpr int kCodes = 256;

// One glyph: rows top first, bit 7 = leftmost pixel; present is false for codes the source
// does not define.
struct Glyph {
  bool present;
  uint8_t rows[kGlyphHeight];
};

struct Font {
  Glyph glyphs[kCodes];
};

// Parses the text source into font (every slot not defined is cleared). On failure returns
// false and sets error to "line N: what is wrong".
[[nodiscard]] bool Parse(std::string_view text, Font* font, std::string* error);
// Reads and parses a file; an unreadable file is an error too.
[[nodiscard]] bool ParseFile(const char* path, Font* font, std::string* error);

// True when the glyph has no ink at all (the space and the empty cells).
[[nodiscard]] bool IsBlank(const Glyph& glyph);

// The font compiled in from font/font.txt (generated source, part of the host layer).
extern const Font kEmbedded;

}  // namespace fontsource

#pragma once
// Glyphs for the characters the screen font lacks, from bitmap fonts Debian installs, at the
// screen font's 12-pixel height: the Terminus console fonts of console-setup (6 x 12: Latin,
// Greek, Cyrillic, Hebrew and more) and, for the wide characters of Chinese, Japanese and
// Korean, WenQuanYi's 12-pixel bitmap song (xfonts-wqy), read through FreeType. Read from their
// Debian paths on first use; a font that is not there is done without (no glyph). With
// $ZEPHANOR_FALLBACK_FONTS set, the Terminus fonts are looked for in that directory instead and
// the wide font not at all (tests of a system without them).
#include <cstdint>
#include <functional>

namespace fallbackfont {

constexpr int kHeight = 12;

struct Glyph {
  bool wide;               // two cells (16 pixels) instead of one (8)
  uint16_t rows[kHeight];  // bit 15 the leftmost pixel; a narrow glyph uses bits 15 to 8
};

// The glyph of a code point, drawn in its cell as the screen shows it (a pixel of paper left on
// the right, so neighbouring cells never touch); false when no font has it.
bool Find(uint32_t codepoint, Glyph* glyph);

// Every glyph Find has given so far, with its code point (for reading text back from the
// screen: a glyph on the screen was found first).
void ForEachFound(const std::function<void(uint32_t, const Glyph&)>& visit);
// Bumped whenever Find gives a glyph for the first time.
[[nodiscard]] uint64_t FoundGeneration();

}  // namespace fallbackfont

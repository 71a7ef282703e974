#pragma once
// Code page 437, the character set of the program's text: its characters as Unicode, the way
// back (exact, for names), and the glyph of the screen font that shows a Unicode character best
// (for text read from UTF-8 files).
#include <cstdint>

namespace cp437 {

// The glyph shown for a character the font has nothing near to: a small square, which stands
// out from the text around it where a question mark would read as part of it.
constexpr uint8_t kSubstitute = 254;

// The Unicode character of a code (control codes below 32 and 127 stay themselves).
[[nodiscard]] uint32_t ToUnicode(uint8_t code);
// The code of a Unicode character, or 0 when the code page lacks it.
[[nodiscard]] uint8_t FromUnicode(uint32_t codepoint);
// The code whose glyph shows a Unicode character best: its own code where the font has it, an
// unaccented or nearby letter for accented letters the code page lacks, plain forms of
// typographic quotes, dashes and arrows, and kSubstitute for everything else. Control codes
// stay themselves.
[[nodiscard]] uint8_t NearestGlyph(uint32_t codepoint);
// Turns zero-terminated UTF-8 text, in place, into code page 437 cells by NearestGlyph, one cell
// a character; a byte that starts no character becomes kSubstitute, a byte order mark nothing.
// Returns the cells written (the text is never longer than before).
int32_t Utf8ToCells(char* text);

}  // namespace cp437

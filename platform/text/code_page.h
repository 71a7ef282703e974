#pragma once
// The program's text: bytes of the OEM code page in force (437 unless the configuration chose
// 850, 852, 866 or 737, as DOS's code page switch did), and characters that code page lacks as
// three-byte sequences of their own, so a long name in any script passes through the program
// and back to the host unchanged. The screen font is drawn for code page 437; NearestGlyph
// finds its glyph for a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace codepage {

// The glyph shown for a character no font has: a small square, which stands out from the text
// around it where a question mark would read as part of it. The same code in every code page.
constexpr uint8_t kSubstitute = 254;
constexpr int kDefault = 437;

// Makes number the code page in force; false (and nothing changed) for one not known.
bool Select(int number);
[[nodiscard]] int Current();

// The Unicode character of a code in the code page in force (control codes below 32 and 127
// stay themselves).
[[nodiscard]] uint32_t ToUnicode(uint8_t code);
// The character the screen font draws at a code: code page 437's.
[[nodiscard]] uint32_t FontCharacter(uint8_t code);
// The code of a Unicode character in the code page in force, or 0 when it lacks it.
[[nodiscard]] uint8_t FromUnicode(uint32_t codepoint);
// Upper case as DOS's country table for the code page gives it: in 437 the accented letters
// without a capital lose their accent; in the others a letter takes its capital where the code
// page has it.
[[nodiscard]] uint8_t Upper(uint8_t code);
// The screen font's code whose glyph shows a Unicode character best: its own code where the font
// has it, an unaccented or nearby letter for accented letters it lacks, plain forms of
// typographic quotes, dashes and arrows, and kSubstitute for everything else. Control codes stay
// themselves.
[[nodiscard]] uint8_t NearestGlyph(uint32_t codepoint);

// --- Characters outside the code page --------------------------------------------------------
// A lead byte from kForeignFirst to kForeignLast (control codes no name or text of the program
// holds) carries the high bits of the code point, two bytes of 0x80 | 7 bits the rest.
constexpr uint8_t kForeignFirst = 0x10;
constexpr uint8_t kForeignLast = 0x1D;
constexpr size_t kForeignBytes = 3;
constexpr uint32_t kForeignEnd = uint32_t{kForeignLast - kForeignFirst + 1} << 14;

[[nodiscard]] constexpr bool IsForeignLead(uint8_t byte) {
  return byte >= kForeignFirst && byte <= kForeignLast;
}
// Writes the sequence of a code point (at least 128, below kForeignEnd) to out; false otherwise.
bool EncodeForeign(uint32_t codepoint, char out[kForeignBytes]);

// One character of program text.
struct TextChar {
  uint32_t codepoint;  // Unicode (for a code page byte, its character in the code page)
  size_t length;       // bytes taken, at least 1
  bool foreign;        // carried as a sequence (the code page lacks it)
};
// The character that starts text (not empty). A lead byte without its two bytes is a control
// code of its own.
[[nodiscard]] TextChar NextChar(std::string_view text);
// The bytes of the characters of text that fit in at most bytes bytes, never cutting a sequence.
[[nodiscard]] size_t WholeCharsIn(std::string_view text, size_t bytes);
// The number of characters of text.
[[nodiscard]] size_t CharCount(std::string_view text);

// Program text as UTF-8.
[[nodiscard]] std::string ToUtf8(std::string_view text);
// UTF-8 as program text: a character the code page lacks as its sequence; an invalid byte, and a
// character no sequence can carry, as replacement.
[[nodiscard]] std::string FromUtf8(std::string_view utf8, char replacement);

// Turns zero-terminated UTF-8 text into program text for the screen (out holds outBytes with the
// zero): a byte order mark is dropped, a byte that starts no character becomes kSubstitute, and a
// character that does not fit stops the text. Returns the bytes written.
int32_t Utf8ToText(const char* in, char* out, int32_t outBytes);

}  // namespace codepage

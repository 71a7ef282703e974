#pragma once
// Code page 437, the character set of the program's text: its characters as Unicode, the way
// back (exact, for names), and the glyph of the screen font that shows a Unicode character best
// (for text read from UTF-8 files).
#include <array>
#include <cstddef>
#include <cstdint>

namespace cp437 {

// The glyph shown for a character the font has nothing near to: a small square, which stands
// out from the text around it where a question mark would read as part of it.
constexpr uint8_t kSubstitute = 254;

// The Unicode character of a code (control codes below 32 and 127 stay themselves).
[[nodiscard]] uint32_t ToUnicode(uint8_t code);

namespace detail {
// DOS's US country table: a to z, and the accented letters with a capital in the code page take
// it; the other accented vowels lose their accent.
constexpr std::array<uint8_t, 256> MakeUpper() {
  std::array<uint8_t, 256> upper{};
  for (int c = 0; c < 256; ++c) upper[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) upper[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 'A');
  constexpr uint8_t kPairs[][2] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92},
      {0x94, 0x99}, {0xA4, 0xA5}, {0x83, 'A'},  {0x85, 'A'},  {0xA0, 'A'},  {0x88, 'E'},
      {0x89, 'E'},  {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'},  {0x8D, 'I'},  {0xA1, 'I'},
      {0x93, 'O'},  {0x95, 'O'},  {0xA2, 'O'},  {0x96, 'U'},  {0x97, 'U'},  {0xA3, 'U'},
      {0x98, 'Y'},
  };
  for (const auto& pair : kPairs) upper[pair[0]] = pair[1];
  return upper;
}
inline constexpr std::array<uint8_t, 256> kUpper = MakeUpper();
}  // namespace detail

// Upper case as DOS's US country table gives it (see detail::MakeUpper).
[[nodiscard]] constexpr uint8_t Upper(uint8_t code) { return detail::kUpper[code]; }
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

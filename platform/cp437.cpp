// The code page 437 table and the nearest glyph of a Unicode character.
#include "platform/cp437.h"

#include <array>
#include <cstring>
#include <string_view>

#include "platform/utf8.h"

namespace cp437 {
namespace {

// Codes 128 to 255; the codes below are ASCII.
constexpr std::array<uint16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// Stand-ins for characters the code page lacks, in order of code point.
struct Near {
  uint32_t codepoint;
  uint8_t code;
};
constexpr Near kNear[] = {
    {0x00D7, 'x'},
    {0x0150, 153},  {0x0151, 148},  {0x0170, 154},  {0x0171, 129},  // double acute: diaeresis
    {0x03B2, 225},  {0x03BC, 230},  // beta as the sharp s, mu as the micro sign
    {0x2126, 234},  {0x2208, 238},  {0x2211, 228},  // ohm, element of, summation
    {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'}, {0x2015, '-'},
    {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201B, '\''},
    {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},  {0x201F, '"'},
    {0x2022, 249},  {0x2032, '\''}, {0x2033, '"'},  {0x2039, '<'},  {0x203A, '>'},
    {0x2190, '<'},  {0x2191, '^'},  {0x2192, '>'},  {0x2193, 'v'},
    {0x2212, '-'},  {0x2302, 127},
    // Heavy and rounded lines as the light ones.
    {0x2501, 196},  {0x2503, 179},  {0x250F, 218},  {0x2513, 191},  {0x2517, 192}, {0x251B, 217},
    {0x2523, 195},  {0x252B, 180},  {0x2533, 194},  {0x253B, 193},  {0x254B, 197},
    {0x256D, 218},  {0x256E, 191},  {0x256F, 217},  {0x2570, 192},
};

// The unaccented letter of U+00C0 to U+017F ('.' where there is none).
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIII"  // U+00C0
    "DNOOOOO.OUUUUY.s"  // U+00D0
    "aaaaaaaceeeeiiii"  // U+00E0
    "dnooooo.ouuuuy.y"  // U+00F0
    "AaAaAaCcCcCcCcDd"  // U+0100
    "DdEeEeEeEeEeGgGg"  // U+0110
    "GgGgHhHhIiIiIiIi"  // U+0120
    "IiIiJjKkkLlLlLlL"  // U+0130
    "lLlNnNnNnnNnOoOo"  // U+0140
    "OoOoRrRrRrSsSsSs"  // U+0150
    "SsTtTtTtUuUuUuUu"  // U+0160
    "UuUuWwYyYZzZzZzs";  // U+0170
static_assert(kLatinBase.size() == 0x180 - 0xC0);

constexpr uint32_t kByteOrderMark = 0xFEFF;

}  // namespace

uint32_t ToUnicode(uint8_t code) { return code < 0x80 ? code : kHigh[code - 0x80]; }

uint8_t FromUnicode(uint32_t codepoint) {
  if (codepoint < 0x80) return static_cast<uint8_t>(codepoint);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == codepoint) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

uint8_t NearestGlyph(uint32_t codepoint) {
  for (const Near& n : kNear) {
    if (n.codepoint == codepoint) return n.code;
  }
  const uint8_t exact = FromUnicode(codepoint);
  if (exact != 0) return exact;
  if (codepoint >= 0xC0 && codepoint < 0x180) {
    const char base = kLatinBase[codepoint - 0xC0];
    if (base != '.') return static_cast<uint8_t>(base);
  }
  return kSubstitute;
}

int32_t Utf8ToCells(char* text) {
  const size_t length = std::strlen(text);
  size_t in = 0;
  size_t out = 0;
  while (in < length) {
    const utf8::Decoded c = utf8::Decode(std::string_view(text + in, length - in));
    in += c.length;
    if (c.codepoint == kByteOrderMark) continue;
    text[out++] = static_cast<char>(c.Valid() ? NearestGlyph(c.codepoint) : kSubstitute);
  }
  text[out] = '\0';
  return static_cast<int32_t>(out);
}

}  // namespace cp437

// The code page in force, its tables, and the sequences of characters outside it.
#include "platform/text/code_page.h"

#include <array>
#include <cstring>

#include "platform/text/code_page_tables.h"
#include "platform/text/utf8.h"

namespace codepage {
namespace {

// DOS's US country table: a to z, and the accented letters with a capital in the code page take
// it; the other accented vowels lose their accent.
constexpr std::array<uint8_t, 256> MakeUpper437() {
  std::array<uint8_t, 256> upper{};
  // Every code starts as itself, so graphics, control codes and any letter not listed below keep
  // their own code.
  for (int c = 0; c < 256; ++c) upper[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) upper[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 'A');
  // Each pair maps a small letter's code to its capital: the code page's own capital where it has
  // one, else the plain ASCII letter. For example, {0x81, 0x9A} makes 0x81 upper-case to 0x9A, and
  // {0x85, 'A'} makes 0x85 'A'.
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
// Built at compile time. It is the starting table of gInForce, and Select puts it back whenever
// the default code page is chosen.
constexpr std::array<uint8_t, 256> kUpper437 = MakeUpper437();

// The capital of a small letter of Latin-1, Latin Extended-A, Greek or Cyrillic; the letter
// itself when it has none.
uint32_t Capital(uint32_t u) {
  // In these ranges the capital lies 0x20 below: 0xE9 gives 0xC9. 0xF7 and 0x3C2 are excluded
  // here; 0x3C2 is handled apart below.
  if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7) || (u >= 0x3B1 && u <= 0x3CB && u != 0x3C2) ||
      (u >= 0x430 && u <= 0x44F)) {
    return u - 0x20;
  }
  // Here the capital lies 0x50 below: 0x451 gives 0x401.
  if (u >= 0x450 && u <= 0x45F) return u - 0x50;
  if (u == 0xFF) return 0x178;
  if (u == 0x131) return 'I';
  if (u == 0x3C2) return 0x3A3;  // final sigma
  constexpr uint16_t kGreekAccented[][2] = {{0x3AC, 0x386}, {0x3AD, 0x388}, {0x3AE, 0x389},
                                            {0x3AF, 0x38A}, {0x3CC, 0x38C}, {0x3CD, 0x38E},
                                            {0x3CE, 0x38F}};
  for (const auto& pair : kGreekAccented) {
    if (u == pair[0]) return pair[1];
  }
  // In these Latin Extended-A ranges, capital and small letter alternate. In the evenCapital
  // ranges an odd code is small (0x101 gives 0x100). In the oddCapital ranges an even code is
  // small (0x13A gives 0x139).
  const bool evenCapital = (u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177);
  const bool oddCapital = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
  if (evenCapital && (u & 1) != 0) return u - 1;
  if (oddCapital && (u & 1) == 0) return u - 1;
  return u;
}

// Greek capitals with a tonos, as the plain capital (for a code page that lacks the first).
uint32_t WithoutTonos(uint32_t u) {
  // Select falls back on this when the code page has the plain Greek capital but not the one with
  // a tonos.
  constexpr uint16_t kPlain[][2] = {{0x386, 0x391}, {0x388, 0x395}, {0x389, 0x397},
                                    {0x38A, 0x399}, {0x38C, 0x39F}, {0x38E, 0x3A5},
                                    {0x38F, 0x3A9}};
  for (const auto& pair : kPlain) {
    if (u == pair[0]) return pair[1];
  }
  return u;
}

// kTables[0] is taken to be code page 437, here and by FontCharacter and NearestGlyph.
struct InForce {
  const Table* table = &kTables[0];
  std::array<uint8_t, 256> upper = kUpper437;
};
// Shared by every function below. Only Select changes it, so ToUnicode, FromUnicode and Upper
// follow the last successful Select.
InForce gInForce;

// Stand-ins in the screen font for characters it lacks, in order of code point.
struct Near {
  uint32_t codepoint;
  uint8_t code;
};
// NearestGlyph searches this first, so an entry here wins over code page 437's own table and over
// kLatinBase.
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
// One character for each code point from U+00C0 to U+017F, which is 192 characters.
static_assert(kLatinBase.size() == 0x180 - 0xC0);

constexpr uint32_t kByteOrderMark = 0xFEFF;

}  // namespace

// For the default code page, the fixed DOS table is used. For any other, each code is turned into
// its Unicode character, then its capital, then back into a code. When the capital is missing, its
// form without a tonos is tried, and failing that the code stays itself.
bool Select(int number) {
  for (size_t i = 0; i < kTableCount; ++i) {
    if (kTables[i].number != number) continue;
    // This must be set before the loop, because ToUnicode and FromUnicode read the table in force.
    gInForce.table = &kTables[i];
    if (number == kDefault) {
      gInForce.upper = kUpper437;
      return true;
    }
    for (int c = 0; c < 256; ++c) {
      const auto code = static_cast<uint8_t>(c);
      const uint32_t capital = Capital(ToUnicode(code));
      uint8_t upper = FromUnicode(capital);
      if (upper == 0) upper = FromUnicode(WithoutTonos(capital));
      // FromUnicode's 0 means the code page lacks the capital, so the code keeps itself.
      gInForce.upper[code] = upper != 0 ? upper : code;
    }
    return true;
  }
  return false;
}

int Current() { return gInForce.table->number; }

uint32_t ToUnicode(uint8_t code) { return code < 0x80 ? code : gInForce.table->high[code - 0x80]; }

uint32_t FontCharacter(uint8_t code) { return code < 0x80 ? code : kTables[0].high[code - 0x80]; }

// A linear search over the 128 high codes; the lowest code wins if a character appears twice. The
// 0 that means "absent" is also the result for code point 0, so callers must tell the two apart.
uint8_t FromUnicode(uint32_t codepoint) {
  if (codepoint < 0x80) return static_cast<uint8_t>(codepoint);
  const auto& high = gInForce.table->high;
  for (size_t i = 0; i < high.size(); ++i) {
    if (high[i] == codepoint) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

uint8_t Upper(uint8_t code) { return gInForce.upper[code]; }

// The search order is kNear, then ASCII, then code page 437's table, then kLatinBase, then
// kSubstitute. For example, U+0150 gives 153 from kNear, and U+0101 gives kLatinBase[0x41], which
// is 'a'.
uint8_t NearestGlyph(uint32_t codepoint) {
  for (const Near& n : kNear) {
    if (n.codepoint == codepoint) return n.code;
  }
  if (codepoint < 0x80) return static_cast<uint8_t>(codepoint);
  const auto& high = kTables[0].high;
  for (size_t i = 0; i < high.size(); ++i) {
    if (high[i] == codepoint) return static_cast<uint8_t>(0x80 + i);
  }
  if (codepoint >= 0xC0 && codepoint < 0x180) {
    const char base = kLatinBase[codepoint - 0xC0];
    if (base != '.') return static_cast<uint8_t>(base);
  }
  return kSubstitute;
}

// The lead byte carries bits 14 and up, and the two trailing bytes carry 7 bits each with the top
// bit set. kForeignEnd is 14 << 14, which is 0x38000. For example, U+4E2D becomes 0x11 0x9C 0xAD.
bool EncodeForeign(uint32_t codepoint, char out[kForeignBytes]) {
  if (codepoint < 0x80 || codepoint >= kForeignEnd) return false;
  out[0] = static_cast<char>(kForeignFirst + (codepoint >> 14));
  out[1] = static_cast<char>(0x80 | ((codepoint >> 7) & 0x7F));
  out[2] = static_cast<char>(0x80 | (codepoint & 0x7F));
  return true;
}

TextChar NextChar(std::string_view text) {
  // The text must not be empty, because text[0] is read unchecked.
  const auto lead = static_cast<uint8_t>(text[0]);
  if (IsForeignLead(lead) && text.size() >= kForeignBytes) {
    const auto b1 = static_cast<uint8_t>(text[1]);
    const auto b2 = static_cast<uint8_t>(text[2]);
    if (b1 >= 0x80 && b2 >= 0x80) {
      // This is the inverse of EncodeForeign: 0x11 0x9C 0xAD gives 1 << 14 | 0x1C << 7 | 0x2D,
      // which is 0x4E2D.
      const uint32_t u = static_cast<uint32_t>(lead - kForeignFirst) << 14 | (b1 & 0x7Fu) << 7 | (b2 & 0x7Fu);
      return TextChar{u, kForeignBytes, true};
    }
  }
  // A lead byte whose two following bytes lack the top bit, or are cut off, is read as a single
  // code page byte.
  return TextChar{ToUnicode(lead), 1, false};
}

size_t WholeCharsIn(std::string_view text, size_t bytes) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + NextChar(text.substr(at)).length;
    // Stops before any character that would end past bytes. With "ab" followed by one three-byte
    // sequence and bytes = 4, the result is 2.
    if (next > bytes) break;
    at = next;
  }
  return at;
}

size_t CharCount(std::string_view text) {
  size_t count = 0;
  // A sequence counts as one character.
  for (size_t at = 0; at < text.size(); at += NextChar(text.substr(at)).length) ++count;
  return count;
}

std::string ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const TextChar c = NextChar(text.substr(at));
    at += c.length;
    // A sequence turns back into the code point it carried, so FromUtf8 followed by ToUtf8 keeps
    // characters below kForeignEnd.
    utf8::Append(c.codepoint, &out);
  }
  return out;
}

std::string FromUtf8(std::string_view utf8Text, char replacement) {
  std::string out;
  out.reserve(utf8Text.size());
  for (size_t at = 0; at < utf8Text.size();) {
    const utf8::Decoded c = utf8::Decode(utf8Text.substr(at));
    at += c.length;
    // An invalid decode, or code point 0, gets code 0. EncodeForeign then refuses it because it is
    // below 0x80, so it becomes replacement.
    const uint8_t code = c.Valid() ? FromUnicode(c.codepoint) : 0;
    char sequence[kForeignBytes];
    if (code != 0) {
      out.push_back(static_cast<char>(code));
    } else if (c.Valid() && EncodeForeign(c.codepoint, sequence)) {
      out.append(sequence, kForeignBytes);
    } else {
      out.push_back(replacement);
    }
  }
  return out;
}

int32_t Utf8ToText(const char* in, char* out, int32_t outBytes) {
  // With no room, nothing is written, not even the terminating zero.
  if (outBytes <= 0) return 0;
  // The view ends at the first zero, so code point 0 never reaches the loop.
  const std::string_view text(in);
  int32_t used = 0;
  for (size_t at = 0; at < text.size();) {
    const utf8::Decoded c = utf8::Decode(text.substr(at));
    at += c.length;
    // A byte order mark is dropped wherever it stands, not only at the start.
    if (c.codepoint == kByteOrderMark) continue;
    char bytes[kForeignBytes];
    int32_t n = 1;
    const uint8_t code = c.Valid() ? FromUnicode(c.codepoint) : 0;
    if (!c.Valid()) {
      bytes[0] = static_cast<char>(kSubstitute);
    } else if (IsForeignLead(code)) {
      bytes[0] = ' ';  // a control code that would read as a sequence: shown blank as any other
    } else if (code != 0 || c.codepoint == 0) {
      bytes[0] = static_cast<char>(code);
    } else if (EncodeForeign(c.codepoint, bytes)) {
      n = static_cast<int32_t>(kForeignBytes);
    } else {
      bytes[0] = static_cast<char>(kSubstitute);
    }
    // The comparison keeps one byte for the zero and never writes part of a sequence. For example,
    // with outBytes 4, used 1 and n 3, the text stops at one byte.
    if (used + n >= outBytes) break;
    std::memcpy(out + used, bytes, static_cast<size_t>(n));
    used += n;
  }
  // used is always below outBytes here, so the zero fits.
  out[used] = '\0';
  return used;
}

}  // namespace codepage

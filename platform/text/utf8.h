#pragma once
// The one UTF-8 decoder and encoder of the host layer: host names, script text, typed text, font tables and
// the text files the viewer shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf8 {

constexpr uint32_t kInvalid = 0xFFFFFFFFu;

struct Decoded {
  uint32_t codepoint;  // kInvalid when the bytes start no character
  size_t length;       // bytes taken: 1 for an invalid byte, so a loop always moves on
  [[nodiscard]] constexpr bool Valid() const { return codepoint != kInvalid; }
};

// Decodes the character that starts text (not empty). A byte that starts no sequence, and a lead
// byte whose sequence is cut short or broken, is invalid on its own.
[[nodiscard]] constexpr Decoded Decode(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  size_t extra = 0;
  uint32_t value = 0;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07u;
  } else {
    return {kInvalid, 1};
  }
  if (extra >= text.size()) return {kInvalid, 1};
  for (size_t i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return {kInvalid, 1};
    value = value << 6 | (next & 0x3Fu);
  }
  return {value, extra + 1};
}

static_assert(Decode("A").codepoint == 'A');
static_assert(Decode("\xC3\xA9").codepoint == 0xE9 && Decode("\xC3\xA9").length == 2);
static_assert(Decode("\xE2\x94\x80").codepoint == 0x2500);
static_assert(!Decode("\xC3").Valid() && !Decode("\x80").Valid() &&
              !Decode("\xE2\x41\x41").Valid());

// Tells whether text fed in pieces, in order, is UTF-8 that goes past ASCII: every sequence
// well formed (no lead byte C0, C1 or F5 to FF, none cut short) and at least one of more than
// one byte. A sequence may be split between two pieces.
struct TextCheck {
  int pending = 0;  // continuation bytes still expected
  bool broken = false;
  bool wide = false;  // a sequence of two or more bytes seen

  constexpr void Feed(std::string_view piece) {
    for (const char ch : piece) {
      const auto b = static_cast<uint8_t>(ch);
      if (pending > 0) {
        if ((b & 0xC0) != 0x80) broken = true;
        --pending;
      } else if (b >= 0x80) {
        wide = true;
        if (b >= 0xC2 && b <= 0xDF) {
          pending = 1;
        } else if ((b & 0xF0) == 0xE0) {
          pending = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
          pending = 3;
        } else {
          broken = true;
        }
      }
    }
  }
  // The answer once the whole text has been fed.
  [[nodiscard]] constexpr bool IsWideUtf8() const { return wide && !broken && pending == 0; }
};

constexpr bool CheckText(std::string_view a, std::string_view b = {}) {
  TextCheck check;
  check.Feed(a);
  check.Feed(b);
  return check.IsWideUtf8();
}
static_assert(CheckText("caf\xC3", "\xA9") && !CheckText("plain") && !CheckText("caf\xE9 ") &&
              !CheckText("\xC3") && !CheckText("\xC0\x80"));

// Appends the UTF-8 bytes of codepoint to out.
inline void Append(uint32_t codepoint, std::string* out) {
  const uint32_t u = codepoint;
  if (u < 0x80) {
    *out += static_cast<char>(u);
  } else if (u < 0x800) {
    *out += static_cast<char>(0xC0 | (u >> 6));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    *out += static_cast<char>(0xE0 | (u >> 12));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (u >> 18));
    *out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace utf8

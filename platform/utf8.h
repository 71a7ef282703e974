#pragma once
// The one UTF-8 decoder of the host layer: host names, script text, typed text and font tables.
#include <cstddef>
#include <cstdint>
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

}  // namespace utf8

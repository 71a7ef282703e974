// The window's host keys through the key table, and the shared UTF-8 decoder.
#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "platform/utf8.h"

namespace {

struct UsageCase {
  int usage;
  bool numLock;
  bool known;
  uint16_t code;
};

TEST(KeyCodes, HostKeysByUsage) {
  const UsageCase cases[] = {
      {0x29, false, true, 0x011B},  // Esc
      {0x28, true, true, 0x1C0D},   // Enter
      {0x52, false, true, 0x48E0},  // Up of the cursor block
      {0x60, false, true, 0x4800},  // keypad 8 without NumLock: KP_Up
      {0x60, true, false, 0},       // with NumLock it types a digit as text
      {0x58, true, true, 0xE00D},   // KP_Enter whatever NumLock says
      {0x45, false, true, 0x8600},  // F12
      {0x2C, false, false, 0},      // Space arrives as text
      {0x04, false, false, 0},      // a letter too
  };
  for (const UsageCase& c : cases) {
    uint16_t code = 0;
    EXPECT_EQ(keycodes::ByUsage(c.usage, c.numLock, &code), c.known) << c.usage;
    EXPECT_EQ(code, c.code) << c.usage;
  }
}

TEST(Utf8, DecodesOneCharacterOrOneInvalidByte) {
  struct Case {
    std::string_view text;
    uint32_t codepoint;
    size_t length;
  };
  const Case cases[] = {
      {"a", 'a', 1},
      {"\xC3\xA9x", 0xE9, 2},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xE2\x94", utf8::kInvalid, 1},  // cut short
      {"\xC3(", utf8::kInvalid, 1},     // broken
      {"\xBF", utf8::kInvalid, 1},      // a continuation byte alone
      {"\xFF\x80", utf8::kInvalid, 1},  // starts nothing
  };
  for (const Case& c : cases) {
    const utf8::Decoded d = utf8::Decode(c.text);
    EXPECT_EQ(d.codepoint, c.codepoint);
    EXPECT_EQ(d.length, c.length);
  }
}

}  // namespace

// The window's host keys through the key table, and the shared UTF-8 decoder.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "platform/text/utf8.h"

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

// Script key names: a named key after Ctrl+, Shift+ and Alt+ keeps its own code and carries the
// shift flags; Ctrl+ and a capital is the control character.
TEST(KeyCodes, NamesWithShiftKeys) {
  const struct {
    const char* name;
    bool known;
    uint16_t code;
    uint8_t shift;
  } cases[] = {
      {"End", true, 0x4FE0, 0},
      {"Ctrl+End", true, 0x4FE0, kbd::kCtrlHeld},
      {"Shift+Alt+F5", true, 0x3F00, kbd::kShiftHeld | kbd::kAltHeld},
      {"Alt+Ctrl+Shift+Up", true, 0x48E0, kbd::kShiftHeld | kbd::kCtrlHeld | kbd::kAltHeld},
      {"Ctrl+R", true, 0x12, kbd::kCtrlHeld},
      {"+", true, '+', 0},
      {"Alt+a", true, 0x1E00, kbd::kAltHeld},
      {"Alt+S", true, 0x1F00, kbd::kAltHeld},
      {"Alt+q", true, 0x1000, kbd::kAltHeld},
      {"Alt+m", true, 0x3200, kbd::kAltHeld},
      {"Alt+1", true, 0x7800, kbd::kAltHeld},
      {"Alt+0", true, 0x8100, kbd::kAltHeld},
      {"Alt+-", false, 0, 0},
      {"Ctrl+Alt+a", false, 0, 0},
      {"Shift+a", false, 0, 0},
      {"Ctrl+", false, 0, 0},
      {"Meta+End", false, 0, 0},
  };
  for (const auto& c : cases) {
    uint16_t code = 0;
    uint8_t shift = 0xFF;
    EXPECT_EQ(keycodes::ByName(c.name, &code, &shift), c.known) << c.name;
    if (!c.known) continue;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(shift, c.shift) << c.name;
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

// The letter or digit of an Alt key's scan code is the one that gives it, and nothing else has one.
TEST(KeyCodes, AltCharactersComeBackFromTheirScanCodes) {
  for (const char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789")) {
    uint16_t code = 0;
    ASSERT_TRUE(keycodes::ForAltCharacter(c, &code)) << c;
    EXPECT_EQ(code & 0xFF, 0) << c;
    EXPECT_EQ(keycodes::AltCharacterOf(code >> 8), c) << c;
  }
  for (const int scan : {0x01, 0x0F, 0x1A, 0x1C, 0x27, 0x33, 0x3B, 0x48, 0x52, 0x77, 0x82}) {
    EXPECT_EQ(keycodes::AltCharacterOf(scan), 0) << scan;
  }
}

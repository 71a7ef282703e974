// BIOS key codes: scan code in the high byte, character (00h, or E0h for the cursor block) low.
#include <cstring>

#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/text_screen.h"
#include "platform/text/code_page.h"

namespace keycodes {
namespace {

// Each key by its script name, its BIOS code, and the USB HID usage of the host key that gives it
// (0: none, the key arrives as typed text). Keypad keys give theirs only with NumLock off; with
// it on they type digits.
struct Named {
  const char* name;
  uint16_t code;
  uint8_t usage;
  bool keypad;
};

constexpr Named kNamed[] = {
    {"Esc", 0x011B, 0x29, false},       {"Enter", 0x1C0D, 0x28, false},
    {"Backspace", 0x0E08, 0x2A, false}, {"Tab", 0x0F09, 0x2B, false},
    {"Space", 0x3920, 0x00, false},     {"Up", 0x48E0, 0x52, false},
    {"Down", 0x50E0, 0x51, false},      {"Left", 0x4BE0, 0x50, false},
    {"Right", 0x4DE0, 0x4F, false},     {"PgUp", 0x49E0, 0x4B, false},
    {"PgDn", 0x51E0, 0x4E, false},      {"Home", 0x47E0, 0x4A, false},
    {"End", 0x4FE0, 0x4D, false},       {"Insert", 0x52E0, 0x49, false},
    {"Delete", 0x53E0, 0x4C, false},    {"KP_Up", 0x4800, 0x60, true},
    {"KP_Down", 0x5000, 0x5A, true},    {"KP_Left", 0x4B00, 0x5C, true},
    {"KP_Right", 0x4D00, 0x5E, true},   {"KP_PgUp", 0x4900, 0x61, true},
    {"KP_PgDn", 0x5100, 0x5B, true},    {"KP_Home", 0x4700, 0x5F, true},
    {"KP_End", 0x4F00, 0x59, true},     {"KP_Insert", 0x5200, 0x62, true},
    {"KP_Delete", 0x5300, 0x63, true},  {"KP_Enter", 0xE00D, 0x58, false},
    {"F1", 0x3B00, 0x3A, false},        {"F2", 0x3C00, 0x3B, false},
    {"F3", 0x3D00, 0x3C, false},        {"F4", 0x3E00, 0x3D, false},
    {"F5", 0x3F00, 0x3E, false},        {"F6", 0x4000, 0x3F, false},
    {"F7", 0x4100, 0x40, false},        {"F8", 0x4200, 0x41, false},
    {"F9", 0x4300, 0x42, false},        {"F10", 0x4400, 0x43, false},
    {"F11", 0x8500, 0x44, false},       {"F12", 0x8600, 0x45, false},
};

// The keys of letters and digits in the order of their scan codes: Alt+Q is 10h, Alt+A 1Eh,
// Alt+Z 2Ch, Alt+1 78h.
constexpr struct {
  const char* keys;
  int firstScan;
} kAltRows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}, {"1234567890", 0x78}};

}  // namespace

bool ForAltCharacter(char c, uint16_t* code) {
  const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  if (lower == '\0') return false;
  for (const auto& row : kAltRows) {
    const char* at = std::strchr(row.keys, lower);
    if (at != nullptr) {
      *code = static_cast<uint16_t>((row.firstScan + (at - row.keys)) << 8);
      return true;
    }
  }
  return false;
}

char AltCharacterOf(int scan) {
  for (const auto& row : kAltRows) {
    const int at = scan - row.firstScan;
    if (at >= 0 && at < static_cast<int>(std::strlen(row.keys))) return row.keys[at];
  }
  return 0;
}

bool ByName(const char* name, uint16_t* code, uint8_t* shiftFlags) {
  uint8_t flags = 0;
  if (shiftFlags != nullptr) *shiftFlags = 0;
  // "Ctrl+R": the control character alone, as the window gives it.
  if (std::strncmp(name, "Ctrl+", 5) == 0 && name[5] >= 'A' && name[5] <= 'Z' && name[6] == '\0') {
    *code = static_cast<uint16_t>(name[5] - 'A' + 1);
    if (shiftFlags != nullptr) *shiftFlags = kbd::kCtrlHeld;
    return true;
  }
  static constexpr struct {
    const char* prefix;
    uint8_t flag;
  } kShifts[] = {{"Ctrl+", kbd::kCtrlHeld}, {"Shift+", kbd::kShiftHeld}, {"Alt+", kbd::kAltHeld}};
  for (bool more = true; more;) {
    more = false;
    for (const auto& shift : kShifts) {
      const size_t n = std::strlen(shift.prefix);
      if (std::strncmp(name, shift.prefix, n) == 0 && name[n] != '\0') {
        flags |= shift.flag;
        name += n;
        more = true;
      }
    }
  }
  for (const Named& named : kNamed) {
    if (std::strcmp(named.name, name) == 0) {
      *code = named.code;
      if (shiftFlags != nullptr) *shiftFlags = flags;
      return true;
    }
  }
  if (flags == kbd::kAltHeld && name[0] != '\0' && name[1] == '\0' && ForAltCharacter(name[0], code)) {
    if (shiftFlags != nullptr) *shiftFlags = flags;
    return true;
  }
  if (flags == 0 && name[0] != '\0' && name[1] == '\0') {
    return ForCharacter(static_cast<uint8_t>(name[0]), code);
  }
  return false;
}

bool ByUsage(int usage, bool numLock, uint16_t* code) {
  for (const Named& named : kNamed) {
    if (named.usage != 0 && named.usage == usage && !(named.keypad && numLock)) {
      *code = named.code;
      return true;
    }
  }
  return false;
}

bool ForCharacter(uint32_t codepoint, uint16_t* code) {
  if (codepoint < 0x80) {
    *code = static_cast<uint16_t>(codepoint);
    return true;
  }
  const uint8_t byte = codepage::FromUnicode(codepoint);
  if (byte == 0) return false;
  *code = byte;
  return true;
}

uint16_t ForTyped(uint32_t codepoint) {
  uint16_t code = 0;
  return ForCharacter(codepoint, &code) ? code : kRefusedCharacter;
}

}  // namespace keycodes

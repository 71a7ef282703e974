// BIOS key codes: scan code in the high byte, character (00h, or E0h for the cursor block) low.
#include <cstring>

#include "platform/key_codes.h"
#include "platform/text_screen.h"

namespace keycodes {
namespace {

// Pairs a key's script name with its BIOS code; the name is matched exactly, so case matters.
struct Named {
  const char* name;
  uint16_t code;
};

// Cursor-block keys carry E0h as the character (Up is 48E0h: scan 48h, character E0h), while
// keypad keys and function keys carry 00h.
constexpr Named kNamed[] = {
    {"Esc", 0x011B},       {"Enter", 0x1C0D},     {"Backspace", 0x0E08}, {"Tab", 0x0F09},
    {"Space", 0x3920},     {"Up", 0x48E0},        {"Down", 0x50E0},      {"Left", 0x4BE0},
    {"Right", 0x4DE0},     {"PgUp", 0x49E0},      {"PgDn", 0x51E0},      {"Home", 0x47E0},
    {"End", 0x4FE0},       {"Insert", 0x52E0},    {"Delete", 0x53E0},    {"KP_Up", 0x4800},
    {"KP_Down", 0x5000},   {"KP_Left", 0x4B00},   {"KP_Right", 0x4D00},  {"KP_PgUp", 0x4900},
    {"KP_PgDn", 0x5100},   {"KP_Home", 0x4700},   {"KP_End", 0x4F00},    {"KP_Insert", 0x5200},
    {"KP_Delete", 0x5300}, {"KP_Enter", 0xE00D},  {"F1", 0x3B00},        {"F2", 0x3C00},
    {"F3", 0x3D00},        {"F4", 0x3E00},        {"F5", 0x3F00},        {"F6", 0x4000},
    {"F7", 0x4100},        {"F8", 0x4200},        {"F9", 0x4300},        {"F10", 0x4400},
    {"F11", 0x8500},       {"F12", 0x8600},
};

}  // namespace

// A table name wins over the one-character fallback, and a name that is neither gives false with
// *code untouched.
bool ByName(const char* name, uint16_t* code) {
  for (const Named& named : kNamed) {
    if (std::strcmp(named.name, name) == 0) {
      *code = named.code;
      return true;
    }
  }
  // A one-byte name goes to ForCharacter with its byte as the code point, so "a" gives 0061h, and
  // a byte from 80h up is looked up as U+0080 to U+00FF.
  if (name[0] != '\0' && name[1] == '\0') return ForCharacter(static_cast<uint8_t>(name[0]), code);
  return false;
}

// Code points below 80h map to themselves; any other is searched among code page 437's upper 128
// bytes. The first byte whose Unicode equals it is taken, with scan code 0.
bool ForCharacter(uint32_t codepoint, uint16_t* code) {
  if (codepoint < 0x80) {
    *code = static_cast<uint16_t>(codepoint);
    return true;
  }
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (textscreen::Cp437ToUnicode(static_cast<uint8_t>(byte)) == codepoint) {
      *code = static_cast<uint16_t>(byte);
      return true;
    }
  }
  return false;
}

}  // namespace keycodes

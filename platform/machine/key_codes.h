#pragma once
// BIOS key codes of an enhanced keyboard, by name (the headless script's key names), by the
// window's host key, and the code page 437 form of typed characters.
#include <cstdint>

namespace keycodes {

// Esc Enter Backspace Tab Space Up Down Left Right PgUp PgDn Home End Insert Delete F1..F12,
// KP_Up KP_Down KP_Left KP_Right KP_PgUp KP_PgDn KP_Home KP_End KP_Insert KP_Delete, Ctrl+A to
// Ctrl+Z, or one printable character; a named key may follow Ctrl+, Shift+ and Alt+ in any
// order (Ctrl+Shift+Left), which give the shift flags (kbd::kCtrlHeld...) held with it, its
// code staying its own; Alt+ with a letter or digit (Alt+S) gives that combination's code.
// False for an unknown name.
[[nodiscard]] bool ByName(const char* name, uint16_t* code, uint8_t* shiftFlags = nullptr);
// Alt with a letter or a digit, as the BIOS gives it: the key's scan code with character 00h
// (Alt+A = 1E00h); false for any other character. Letters in either case.
[[nodiscard]] bool ForAltCharacter(char c, uint16_t* code);
// The lower-case letter or digit whose Alt combination gives scan code scan, or 0.
[[nodiscard]] char AltCharacterOf(int scan);
// A host key that types no character, by its USB HID usage (what SDL calls a scan code): Esc,
// Enter, Backspace, Tab, the cursor block, F1..F12, and the keypad's keys while NumLock is off
// (with it on they type digits). False for any other key.
[[nodiscard]] bool ByUsage(int usage, bool numLock, uint16_t* code);
// A typed character as a BIOS code (scan code 0 beside it); false when code page 437 lacks it.
[[nodiscard]] bool ForCharacter(uint32_t codepoint, uint16_t* code);
// What the front ends put in the buffer for a typed character code page 437 lacks, so a field
// can refuse it in sight instead of losing it unseen: an extended key (0, then scan code FFh)
// that no key of a PC keyboard gives, which whatever does not know it passes over.
constexpr uint16_t kRefusedCharacter = 0xFF00;
// A character typed on the host (UTF-8, a character or an invalid byte) as its BIOS code, or
// kRefusedCharacter.
[[nodiscard]] uint16_t ForTyped(uint32_t codepoint);

}  // namespace keycodes

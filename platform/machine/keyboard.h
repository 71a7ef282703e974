#pragma once
// The BIOS keyboard buffer (INT 16h) of an enhanced keyboard, and the DOS console view of it.
#include <cstdint>

namespace kbd {

// Code of a key in the buffer: scan code << 8 | character. The separate cursor block gives E0h
// as the character (Up = 48E0h), the keypad 00h (Up = 4800h).
constexpr uint16_t kEscapeKey = 0x011B;
constexpr uint16_t kEnterKey = 0x1C0D;
// INT 16h AH = 10h: waits for a key and takes it from the buffer.
uint16_t BiosRead();
// The shift keys held with a key, as the BIOS keeps them (its flags byte at 0040:0017), but
// taken with each key when it was pressed: what the console needs to send Ctrl+End.
constexpr uint8_t kShiftHeld = 0x02;
constexpr uint8_t kCtrlHeld = 0x04;
constexpr uint8_t kAltHeld = 0x08;
// The shift flags of the key BiosRead returned last.
[[nodiscard]] uint8_t ShiftFlagsOfLastRead();
// INT 16h AH = 11h: the next code without taking it; false when the buffer is empty. Cheap when
// it is empty (no lock): the file commands ask after every file.
bool BiosPeek(uint16_t* code);
constexpr int kBufferSlots = 16;
// Keys waiting in the buffer.
[[nodiscard]] int Count();
// The character a key read last stands for when it is keycodes::kRefusedCharacter (a typed
// character the code page lacks, which a field that takes any letter takes), 0 otherwise.
[[nodiscard]] uint32_t CharacterOfLastRead();
// Front end side: a key arrives, with the shift keys held (and for kRefusedCharacter, the
// character typed); dropped (like a full BIOS buffer beeping) past 16 keys.
void HostPush(uint16_t code, uint8_t shiftFlags = 0, uint32_t character = 0);
// Empties the buffer (start of a run, tests).
void Clear();
// The headless front end and tests: called at every BiosPeek before the buffer is looked at, so
// a key can arrive while the program is busy without waiting for a frame. Null: none.
using PeekHook = void (*)();
void SetPeekHook(PeekHook hook);

}  // namespace kbd

namespace doscon {

// DOS INT 21h AH = 0Bh: nonzero when a character can be read without waiting.
[[nodiscard]] int KeyWaiting();
// DOS INT 21h AH = 07h/08h: one code without echo; an extended key gives 0, then its scan code.
int ReadKey();
// Standard output: written to the text screen and echoed to the host's standard output.
void Write(const char* text);

}  // namespace doscon

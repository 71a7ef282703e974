#pragma once
// The display adapter: VESA BIOS Extensions 1.2 (INT 10h AX = 4Fxxh), BIOS text mode 3,
// and the VGA ports the program touches (DAC 3C8h/3C9h, input status 3DAh).
#include <cstdint>

namespace vbe {

constexpr int kSuccess = 0x004F;  // AX after a supported, successful call
constexpr int kModeGraphics = 0x101;

// 4F00h: fills the 256-byte controller block ("VESA", version, memory in 64 KB units at 18).
// Without a VESA BIOS nothing answers: the block stays as it was and AX comes back unchanged.
int ControllerInfo(uint8_t block[256]);
// 4F01h: fills the 256-byte mode block for mode; AX 014Fh for a mode the card lacks.
int ModeInfo(int mode, uint8_t block[256]);
// 4F02h: sets a mode; bit 15 clear clears video memory. Returns AX.
int SetMode(int mode);
// 4F05h, BH = 0: moves window 0 (A) or 1 (B) to position (in granularity units). Returns AX.
int SetWindowPosition(int window, int position);
// The 64 KB of memory a window segment shows now (A000h, or window B's segment); null otherwise.
uint8_t* WindowAt(uint16_t segment);
// Number of 4F05h calls so far; tests read it to count bank switches.
int BankCallCount();

}  // namespace vbe

namespace bios {
// INT 10h AX = 0003h: 80 x 25 colour text, screen cleared.
void SetTextMode3();
}  // namespace bios

namespace vga {
// Port output: 3C8h selects a DAC index for writing, 3C9h takes red, green, blue in turn (6 bits).
void OutPort(int port, int value);
// Port input: 3DAh bit 3 is the vertical retrace; 3C9h reads the DAC back.
int InPort(int port);
}  // namespace vga

namespace video {
// Host side: rebuilds video memory and the DAC from machine::Config (start of a run, tests).
void Reset();
}  // namespace video

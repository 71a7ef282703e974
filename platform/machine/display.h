#pragma once
// The front ends' view of the display: what the monitor would show now. Only platform/ uses it.
#include <array>
#include <cstdint>

namespace hostdisplay {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// True while a graphics mode is set; false in text mode 3.
[[nodiscard]] bool GraphicsMode();
// Copies the visible 640 x 480 frame as 0xRRGGBB pixels: graphics through the DAC, or the text
// screen drawn with the console font.
void Snapshot(uint32_t* rgb);
// Brings rgb (the frame of the last Snapshot or Refresh) up to date, converting only the lines
// whose video memory changed since (all of them after a change of mode, palette or text).
// Returns false when nothing changed; otherwise the first and last line that did. Cheap enough
// to call every refresh.
bool Refresh(uint32_t* rgb, int* firstLine, int* lastLine);
// A DAC entry as 8-bit colour: a 6-bit value v shows as (v << 2) | (v >> 4).
[[nodiscard]] uint32_t DacColour(int index);
// All 256 entries at once.
void DacColours(uint32_t colours[256]);
// The 16 KB stretches of video memory (bit n: bytes 16384 n on) the program may have written
// since the last call, through the windows it was handed; clears them.
[[nodiscard]] uint32_t TakeTouched();
// Raw access for tests: the first 307,200 bytes of video memory.
[[nodiscard]] const uint8_t* VideoMemory();

}  // namespace hostdisplay

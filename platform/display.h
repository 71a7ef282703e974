#pragma once
// The front ends' view of the display: what the monitor would show now. Only platform/ uses it.
#include <array>
#include <cstdint>

namespace display {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// True while a graphics mode is set; false in text mode 3.
[[nodiscard]] bool GraphicsMode();
// True when what the monitor shows may differ from the last Snapshot: video memory, the DAC, the
// mode or the text screen changed. Cheap enough to ask every refresh.
[[nodiscard]] bool Changed();
// Copies the visible 640 x 480 frame as 0xRRGGBB pixels: graphics through the DAC, or the text
// screen drawn with the console font.
void Snapshot(uint32_t* rgb);
// A DAC entry as 8-bit colour: a 6-bit value v shows as (v << 2) | (v >> 4).
[[nodiscard]] uint32_t DacColour(int index);
// Raw access for tests: the first 307,200 bytes of video memory.
[[nodiscard]] const uint8_t* VideoMemory();

}  // namespace display

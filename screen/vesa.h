#pragma once
// The VESA display: mode 101h (640 x 480, one byte a pixel) reached through a 64 KB bank window,
// the palette, the retrace wait, and the four clipped rectangle primitives every picture on the
// screen goes through. Also owns the screen save buffer.
#include <cstdint>

namespace vesa {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kScreenBytes = kScreenWidth * kScreenHeight;  // 307,200
constexpr int kSaveBufferBytes = 1030000;
constexpr int kPaletteBytes = 768;

// Video memory in KB as the VESA BIOS reports it; 0 when there is no VESA BIOS.
[[nodiscard]] int32_t VesaMemoryKB();
// Reads the mode information of 101h into the mode record; 0 when supported, -1 otherwise.
[[nodiscard]] int32_t QueryVesaMode();
// Sets a VESA mode (bit 15 clear: memory cleared), then maps bank 0.
void SetVesaMode(int32_t mode);
// Maps bank (granularity units) in window A, and in window B when that one is readable.
void SelectBank(int32_t bank);
void LoadPalette(const uint8_t* palette);
void SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue);
// Copies a 640 x 480 image to the screen a whole window at a time.
void BlitFullScreen(const uint8_t* image);

// The rectangle primitives. Blocks are clipped at the right and bottom edges; x and y are never
// negative. PutImageRect returns 0 when it drew something, 1 when everything was clipped away.
int32_t PutImageRect(const uint8_t* source, int32_t x, int32_t y, int32_t w, int32_t h,
                     int32_t stride);
// Like PutImageRect with stride 640 (the source is inside a skin), colour 0 transparent.
void PutMaskedRect(const uint8_t* source, int32_t x, int32_t y, int32_t w, int32_t h);
// Copies a screen block into buffer, w bytes a line even when the block is clipped.
void GetScreenRect(uint8_t* buffer, int32_t x, int32_t y, int32_t w, int32_t h);
void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour);

// Waits for the next vertical retrace: every loop of the program runs once per refresh.
void WaitFrame();

// The screen save buffer (1,030,000 bytes), allocated once at start-up; null before.
[[nodiscard]] bool AllocateSaveBuffer();
void ReleaseSaveBuffer();
[[nodiscard]] uint8_t* SaveBuffer();

}  // namespace vesa

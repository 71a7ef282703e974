#pragma once
// The two skin pictures appended to the executable: decoding, the shared palette, and the atlas
// of every region the program copies to the screen.
#include <cstdint>

namespace skin {

constexpr int kMain = 1;
constexpr int kDialog = 2;
constexpr int kImageWidth = 640;
constexpr int kImageBytes = kImageWidth * 480;

// A rectangle of a skin picture (or of the screen): x, y, width, height.
struct Rect {
  int32_t x, y, w, h;
};

// The image buffers, allocated once at start-up in a fixed order (dialog first).
[[nodiscard]] bool AllocateImage(int which);
void ReleaseImage(int which);
[[nodiscard]] uint8_t* Image(int which);
// The shared 768-byte palette (red, green, blue, 0..255 each), filled by LoadSkin.
[[nodiscard]] uint8_t* Palette();

// Decodes skin `which` from the file at path into image, and the palette from the file's last
// 768 bytes into palette; ends by setting text mode 3. 0, or 1 when the file cannot be opened.
[[nodiscard]] int32_t LoadSkin(uint8_t* image, uint8_t* palette, const char* path, int which);
// The RLE decoder on its own: fills out (307,200 bytes) from data; never reads past size bytes.
// Returns the number of bytes consumed.
int32_t DecodePcxRle(const uint8_t* data, int32_t size, uint8_t* out);

// Copies region r of skin `which` to the screen at (x, y), opaque or with colour 0 transparent.
void Put(int which, Rect r, int32_t x, int32_t y);
void PutMasked(int which, Rect r, int32_t x, int32_t y);

}  // namespace skin

#pragma once
// Writes 0xRRGGBB pixels as a PNG file (screenshots, previews).
#include <cstdint>

namespace pngout {

// Returns 0, or -1 when the file cannot be written.
[[nodiscard]] int Write(const char* path, const uint32_t* rgb, int width, int height);

}  // namespace pngout

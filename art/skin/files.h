#pragma once
// What the skin generator reads and writes: the palette source, the PCX pictures, the layout
// header and the PNG previews.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "art/skin/canvas.h"

namespace skinart {

using Palette = std::array<uint8_t, 768>;

// Reads art/palette.txt. Every index must be defined exactly once. False with error set
// ("line N: ...") otherwise.
[[nodiscard]] bool ReadPalette(const std::string& path, Palette* palette, std::string* error);

// A complete PCX file: version 5, 8 bits, one plane, 640 bytes a line, RLE, then 12 and the palette.
[[nodiscard]] std::vector<uint8_t> EncodePcx(const Canvas& picture, const Palette& palette);
[[nodiscard]] bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes the file only when its content changes, so dependants rebuild only when they must.
[[nodiscard]] bool WriteFileIfChanged(const std::string& path, const std::string& text);

// PNG of an 8-bit picture through the palette (rgb, width x height), scaled by an integer.
[[nodiscard]] bool WritePng(const std::string& path, const std::vector<uint8_t>& indexes, int width,
                            int height, const Palette& palette, int scale);

}  // namespace skinart

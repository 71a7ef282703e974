// The desktop icon.
#include "art/skin/icon.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace skinart {
namespace {

constexpr int kSize = 128;
constexpr int kShrink = 5;  // 640 x 480 becomes 128 x 96
constexpr int kTop = (kSize - 480 / kShrink) / 2;

// The areas start-up paints over, and what with: panel background 21, status background 32.
struct Cover {
  int x, y, w, h;
  uint8_t colour;
};
constexpr Cover kCovers[] = {
    {2, 49, 292, 306, 21}, {337, 49, 292, 306, 21}, {50, 357, 112, 24, 32}, {204, 357, 99, 24, 32}};

}  // namespace

bool WriteIcon(const std::string& path, const Canvas& mainSkin, const Palette& palette) {
  Canvas screen = mainSkin;
  for (const Cover& c : kCovers) screen.Fill({c.x, c.y, c.w, c.h}, c.colour);
  std::vector<uint8_t> rgba(static_cast<size_t>(kSize) * kSize * 4, 0);
  for (int y = 0; y < 480 / kShrink; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = 0; dy < kShrink; ++dy) {
        for (int dx = 0; dx < kShrink; ++dx) {
          const uint8_t index = screen.At(x * kShrink + dx, y * kShrink + dy);
          for (int c = 0; c < 3; ++c) sum[c] += palette[static_cast<size_t>(index) * 3 + c];
        }
      }
      uint8_t* out = &rgba[(static_cast<size_t>(y + kTop) * kSize + x) * 4];
      const bool edge = x == 0 || x == kSize - 1 || y == 0 || y == 480 / kShrink - 1;
      for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<uint8_t>(edge ? 16 : sum[c] / (kShrink * kShrink));
      }
      out[3] = 255;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kSize;
  image.height = kSize;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace skinart

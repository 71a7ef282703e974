// The desktop icon's files.
#include "art/skin/icon.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "art/skin/icon_art.h"

namespace skinart {
namespace {

// Side length of the SVG's square coordinate space, in pixels.
constexpr int kSvgSize = 256;

bool WritePngIcon(const std::string& path, int size, const Palette& palette) {
  // Zero-filled RGBA, so pixels that no rectangle covers stay fully transparent.
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
  // Rectangles are painted in order, so a later one overwrites an earlier one where they overlap.
  for (const IconRect& r : IconRects(size)) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
        for (int c = 0; c < 3; ++c) out[c] = palette[static_cast<size_t>(r.colour) * 3 + c];
        out[3] = 255;
      }
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 lets libpng work it out from the width and format; the call returns nonzero
  // on success.
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

bool WriteSvgIcon(const std::string& path, const Palette& palette) {
  std::ofstream out(path, std::ios::binary);
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kSvgSize << "\" height=\""
      << kSvgSize << "\" viewBox=\"0 0 " << kSvgSize << ' ' << kSvgSize
      << "\" shape-rendering=\"crispEdges\">\n";
  for (const IconRect& r : IconRects(kSvgSize)) {
    // Eight bytes hold '#', six hex digits and the terminating NUL.
    char fill[8];
    const size_t at = static_cast<size_t>(r.colour) * 3;
    std::snprintf(fill, sizeof fill, "#%02x%02x%02x", palette[at], palette[at + 1], palette[at + 2]);
    out << "<rect x=\"" << r.x << "\" y=\"" << r.y << "\" width=\"" << r.w << "\" height=\"" << r.h
        << "\" fill=\"" << fill << "\"/>\n";
  }
  out << "</svg>\n";
  // Returns the stream state after the flush, so a failed open or write gives false.
  return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteIcons(const std::string& dir, const Palette& palette) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return false;
  // Stops at the first PNG that fails, and the SVG is written only after every PNG succeeded.
  for (const int size : kIconSizes) {
    if (!WritePngIcon(dir + "/zephanor-" + std::to_string(size) + ".png", size, palette)) return false;
  }
  return WriteSvgIcon(dir + "/zephanor.svg", palette);
}

}  // namespace skinart

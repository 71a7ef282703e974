// PNG output through libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/frontends/png_write.h"

namespace pngout {

// Writes a width x height picture of 0xRRGGBB pixels to path as an 8-bit RGB PNG, one row at a
// time, without interlacing. Each pixel is split into three bytes and its top byte is dropped, so
// 0x00123456 becomes 0x12, 0x34, 0x56. If the file cannot be opened, libpng cannot set up, or
// libpng reports an error through its longjmp back to the setjmp check, the structures are freed
// and the file is closed and deleted, and the call returns -1. A failing final fclose also returns
// -1.
int Write(const char* path, const uint32_t* rgb, int width, int height) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return -1;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    std::remove(path);
    return -1;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> line(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = rgb + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      line[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>(source[x] >> 16);
      line[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(source[x] >> 8);
      line[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(source[x]);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 ? 0 : -1;
}

}  // namespace pngout

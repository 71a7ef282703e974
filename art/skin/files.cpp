// Palette source, PCX encoding and PNG previews of the skin generator.
#include "art/skin/files.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace skinart {
namespace {

// Stores value little-endian, as PCX headers do: 639 becomes 0x7F then 0x02. out must already hold
// at+2 bytes.
void Put16(std::vector<uint8_t>* out, size_t at, int value) {
  (*out)[at] = static_cast<uint8_t>(value & 0xFF);
  (*out)[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

bool InByteRange(int v) { return v >= 0 && v <= 255; }

}  // namespace

// Accepted lines are blank, ';' comments, "index r g b", or "ramp a b r1 g1 b1 r2 g2 b2", which
// fills a to b inclusive with a straight blend. On failure the palette may already be partly
// written.
bool ReadPalette(const std::string& path, Palette* palette, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  // Records the indexes already set, so duplicates are rejected and gaps are found after the last
  // line.
  std::array<bool, 256> defined{};
  std::string line;
  int number = 0;
  // number is captured by reference, so the message names the line that was being read when the
  // failure happened.
  auto fail = [&](const std::string& what) {
    *error = path + ": line " + std::to_string(number) + ": " + what;
    return false;
  };
  auto define = [&](int index, int r, int g, int b) {
    if (!InByteRange(index) || !InByteRange(r) || !InByteRange(g) || !InByteRange(b)) return false;
    if (defined[static_cast<size_t>(index)]) return false;
    defined[static_cast<size_t>(index)] = true;
    (*palette)[static_cast<size_t>(index * 3)] = static_cast<uint8_t>(r);
    (*palette)[static_cast<size_t>(index * 3 + 1)] = static_cast<uint8_t>(g);
    (*palette)[static_cast<size_t>(index * 3 + 2)] = static_cast<uint8_t>(b);
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "ramp") {
      int a = 0, b = 0, r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
      // b <= a is rejected, which also keeps the division by b - a below from ever dividing by
      // zero.
      if (!(words >> a >> b >> r1 >> g1 >> b1 >> r2 >> g2 >> b2) || b <= a) return fail("bad ramp");
      for (int i = a; i <= b; ++i) {
        const double t = static_cast<double>(i - a) / (b - a);
        // Rounds half up: a ramp over indexes 0 to 4 with red going from 0 to 255 gives 63.75 +
        // 0.5, truncated to 64, at index 1.
        auto mix = [t](int u, int v) { return static_cast<int>(u + (v - u) * t + 0.5); };
        if (!define(i, mix(r1, r2), mix(g1, g2), mix(b1, b2))) return fail("index out of range or twice");
      }
      continue;
    }
    int r = 0, g = 0, b = 0;
    if (!(words >> r >> g >> b)) return fail("expected: index red green blue");
    // On a plain line the first word is the index.
    if (!define(std::stoi(first), r, g, b)) return fail("index out of range or twice");
  }
  // Once the file ends, each of the 256 indexes must be defined; the first missing one is
  // reported.
  for (int i = 0; i < 256; ++i) {
    if (!defined[static_cast<size_t>(i)]) {
      *error = path + ": index " + std::to_string(i) + " is not defined";
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> EncodePcx(const Canvas& picture, const Palette& palette) {
  // The 128-byte header starts zeroed, so only the fields set below are nonzero.
  std::vector<uint8_t> out(128, 0);
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  // The far corner is stored inclusive, so a 640 x 480 picture writes 639 and 479.
  Put16(&out, 8, kWidth - 1);
  Put16(&out, 10, kHeight - 1);
  Put16(&out, 12, 72);
  Put16(&out, 14, 72);
  out[65] = 1;  // planes
  Put16(&out, 66, kWidth);
  Put16(&out, 68, 1);  // palette is colour
  Put16(&out, 70, kWidth);
  Put16(&out, 72, kHeight);
  // Runs stop at the end of each line, as PCX writers do; the program's decoder accepts both.
  for (int y = 0; y < kHeight; ++y) {
    const uint8_t* line = &picture.px[static_cast<size_t>(y * kWidth)];
    int x = 0;
    while (x < kWidth) {
      // A run stops at 63 because its count byte is 192 + run and must keep the count in the low
      // six bits.
      int run = 1;
      while (x + run < kWidth && run < 63 && line[x + run] == line[x]) ++run;
      // A lone byte below 192 is written raw. A value of 192 or more needs a count byte even
      // alone, or a decoder would take it for a count: five pixels of 7 give 197, 7, and one pixel
      // of 200 gives 193, 200.
      if (run > 1 || line[x] >= 192) out.push_back(static_cast<uint8_t>(192 + run));
      out.push_back(line[x]);
      x += run;
    }
  }
  // The byte 12 marks the 768 palette bytes that follow.
  out.push_back(12);
  out.insert(out.end(), palette.begin(), palette.end());
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Returns false when the file could not be opened or the write failed.
  return static_cast<bool>(out);
}

bool WriteFileIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::ostringstream old;
    old << in.rdbuf();
    // Identical content leaves the file untouched; a file that is missing or unreadable is
    // written.
    if (old.str() == text) return true;
  }
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& indexes, int width, int height,
              const Palette& palette, int scale) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  // libpng jumps back here on any later error, so this branch also cleans up after failures inside
  // the png_write calls, as well as after a failed creation.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  const int w = width * scale;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(height * scale), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(w * 3));
  for (int y = 0; y < height * scale; ++y) {
    for (int x = 0; x < w; ++x) {
      // Nearest-neighbour scaling turns each source pixel into a scale x scale block: with scale
      // 2, output (5, 3) reads source (2, 1). indexes must hold width*height entries.
      const uint8_t c = indexes[static_cast<size_t>((y / scale) * width + x / scale)];
      for (int k = 0; k < 3; ++k) row[static_cast<size_t>(x * 3 + k)] = palette[static_cast<size_t>(c * 3 + k)];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return true;
}

}  // namespace skinart

// The skins' run-length data as any bytes: the decoder fills exactly one picture, never reads
// past its input, agrees with a plain reading of the format, and the file path (a damaged
// executable shorter than the skins' distance from its end) decodes the same bytes.
#include <cstring>
#include <vector>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "screen/skin.h"
#include "skin_layout.h"

namespace fuzzbody {
namespace {

// The format read plainly: a byte of 192 or more repeats the next byte (its value - 192) times.
std::vector<uint8_t> Reference(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < size && out.size() < static_cast<size_t>(skin::kImageBytes); ++i) {
    if (data[i] >= 192) {
      if (i + 1 >= size) break;
      out.insert(out.end(), static_cast<size_t>(data[i] - 192), data[i + 1]);
      ++i;
    } else {
      out.push_back(data[i]);
    }
  }
  out.resize(static_cast<size_t>(skin::kImageBytes), 0);
  return out;
}

}  // namespace

int PcxDecoder(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  // The input in a block of its own size, so reading one byte past it is caught.
  std::vector<uint8_t> input(data, data + size);
  std::vector<uint8_t> picture(static_cast<size_t>(skin::kImageBytes), 0xAB);
  const int32_t consumed =
      skin::DecodePcxRle(input.data(), static_cast<int32_t>(input.size()), picture.data());
  FUZZ_CHECK(consumed >= 0 && static_cast<size_t>(consumed) <= size);
  FUZZ_CHECK(picture == Reference(data, size));

  // The same bytes as a whole file: decoding starts the main skin's distance from its end, or
  // at its first byte when the file is shorter (damaged); the palette comes from its last 768
  // bytes, or stays black.
  fuzzsupport::MapDrives();
  FUZZ_CHECK(fuzzsupport::WriteDriveFile("skin.exe", data, size));
  std::vector<uint8_t> fromFile(static_cast<size_t>(skin::kImageBytes), 0xCD);
  std::vector<uint8_t> palette(768, 0xEE);
  FUZZ_CHECK(skin::LoadSkin(fromFile.data(), palette.data(), "Y:\\SKIN.EXE", skin::kMain) == 0);
  const size_t distance = static_cast<size_t>(skinlayout::kMainSkinDataDistance);
  if (size <= distance) {
    FUZZ_CHECK(fromFile == picture);
  } else {
    (void)skin::DecodePcxRle(data + size - distance, static_cast<int32_t>(distance),
                             picture.data());
    FUZZ_CHECK(fromFile == picture);
  }
  std::vector<uint8_t> expected(768, 0);
  if (size >= 768) std::memcpy(expected.data(), data + size - 768, 768);
  FUZZ_CHECK(palette == expected);
  FUZZ_CHECK(skin::LoadSkin(fromFile.data(), palette.data(), "Y:\\NONE.EXE", skin::kMain) == 1);
  return 0;
}

}  // namespace fuzzbody

// The skins: two PCX pictures appended to the executable, found by their fixed distances from
// the end of the file, and one shared palette in the file's last 768 bytes.
#include "screen/skin.h"

#include <cstring>
#include <new>

#include "platform/dos/dos.h"
#include "platform/machine/video.h"
#include "screen/vesa.h"
#include "skin_layout.h"

namespace skin {
namespace {

uint8_t* gImages[2] = {nullptr, nullptr};
uint8_t gPalette[768];

// Bytes to decode: from memory, or from an open DOS file through a small read buffer.
struct ByteSource {
  const uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t at = 0;
  int handle = -1;
  uint8_t buffer[4096];
};

// The next byte, or -1 at the end of the data.
int NextByte(ByteSource* s) {
  if (s->at >= s->size) {
    if (s->handle < 0) return -1;
    int done = 0;
    if (dos::Read(s->handle, s->buffer, sizeof s->buffer, &done) != dos::kOk || done <= 0) return -1;
    s->data = s->buffer;
    s->size = done;
    s->at = 0;
  }
  return s->data[s->at++];
}

// PCX run-length data as one stream: runs may cross lines, lines carry no filler, a run past the
// last pixel is cut there. Pixels the data does not reach are left black.
int32_t Decode(ByteSource* source, uint8_t* out) {
  int32_t filled = 0;
  int32_t consumed = 0;
  while (filled < kImageBytes) {
    const int b = NextByte(source);
    if (b < 0) break;
    ++consumed;
    if (b >= 192) {
      const int v = NextByte(source);
      if (v < 0) break;
      ++consumed;
      int32_t count = b - 192;
      if (count > kImageBytes - filled) count = kImageBytes - filled;
      std::memset(out + filled, v, static_cast<size_t>(count));
      filled += count;
    } else {
      out[filled++] = static_cast<uint8_t>(b);
    }
  }
  std::memset(out + filled, 0, static_cast<size_t>(kImageBytes - filled));
  return consumed;
}

uint8_t*& Slot(int which) { return gImages[which == kMain ? 0 : 1]; }

}  // namespace

bool AllocateImage(int which) {
  Slot(which) = new (std::nothrow) uint8_t[kImageBytes];
  return Slot(which) != nullptr;
}

void ReleaseImage(int which) {
  delete[] Slot(which);
  Slot(which) = nullptr;
}

uint8_t* Image(int which) { return Slot(which); }

uint8_t* Palette() { return gPalette; }

int32_t DecodePcxRle(const uint8_t* data, int32_t size, uint8_t* out) {
  ByteSource source;
  source.data = data;
  source.size = size;
  return Decode(&source, out);
}

int32_t LoadSkin(uint8_t* image, uint8_t* palette, const char* path, int which) {
  int handle = -1;
  if (dos::Open(path, dos::kOpenRead, &handle) != dos::kOk) return 1;
  const int64_t distance = which == kMain ? skinlayout::kMainSkinDataDistance
                                          : skinlayout::kDialogSkinDataDistance;
  int64_t position = 0;
  // A file shorter than the distance is damaged; decoding then starts at its first byte and the
  // picture is simply wrong, but nothing is read outside the file.
  if (dos::Seek(handle, -distance, dos::kSeekEnd, &position) != dos::kOk) {
    (void)dos::Seek(handle, 0, dos::kSeekSet, &position);
  }
  ByteSource source;
  source.handle = handle;
  Decode(&source, image);
  bios::SetTextMode3();
  std::memset(palette, 0, 768);
  if (dos::Seek(handle, -768, dos::kSeekEnd, &position) == dos::kOk) {
    int done = 0;
    (void)dos::Read(handle, palette, 768, &done);
  }
  dos::Close(handle);
  return 0;
}

void Put(int which, Rect r, int32_t x, int32_t y) {
  vesa::PutImageRect(Image(which) + r.y * kImageWidth + r.x, x, y, r.w, r.h, kImageWidth);
}

void PutMasked(int which, Rect r, int32_t x, int32_t y) {
  vesa::PutMaskedRect(Image(which) + r.y * kImageWidth + r.x, x, y, r.w, r.h);
}

}  // namespace skin

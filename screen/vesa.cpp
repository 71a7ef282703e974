// The VESA display. Video memory is reached through a 64 KB window that is moved over the frame
// buffer bank by bank, so every primitive shares one clipping rule and one bank-stepping walk.
#include "screen/vesa.h"

#include <cstring>
#include <new>

#include "platform/machine/video.h"

namespace vesa {
namespace {

constexpr uint16_t kSegmentA = 0xA000;
constexpr int32_t kWindowEnd = 65536;  // the rectangle primitives treat every window as 64 KB
constexpr int32_t kNoBank = 123456;    // no real bank has this number: the first selection is made

// What the mode information block says about mode 101h.
struct ModeRecord {
  bool supported = false;
  bool aPresent = true, aReadable = true, aWritable = true;
  bool bPresent = false, bReadable = false, bWritable = false;
  int32_t granularity = 65536;
  int32_t windowSize = 65536;
  uint16_t segmentA = kSegmentA;
  uint16_t segmentB = 0;
};

ModeRecord gMode;
int32_t gCurrentBank = 0;
int32_t gSelectedBank = kNoBank;
uint8_t* gSaveBuffer = nullptr;

bool ReadWindowSeparate() { return gMode.bPresent && gMode.bReadable; }

// The memory behind the write window (A) or the read window (B when it is readable, else A).
uint8_t* WriteBase() { return vbe::WindowAt(kSegmentA); }
uint8_t* ReadBase() {
  return ReadWindowSeparate() ? vbe::WindowAt(gMode.segmentB) : vbe::WindowAt(kSegmentA);
}

uint16_t Word(const uint8_t* block, int offset) {
  return static_cast<uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// Clips a block at the right and bottom edges; false when nothing is left to draw.
bool Clip(int32_t x, int32_t y, int32_t* w, int32_t* h) {
  if (x >= kScreenWidth || y >= kScreenHeight) return false;
  if (x + *w >= kScreenWidth) *w = kScreenWidth - x;
  if (y + *h >= kScreenHeight) *h = kScreenHeight - y;
  return *w > 0 && *h > 0;
}

// Maps the bank holding a frame-buffer offset and returns the offset inside the window.
int32_t MapOffset(int32_t offset) {
  gCurrentBank = offset / gMode.granularity;
  SelectBank(gCurrentBank);
  return offset - gCurrentBank * gMode.granularity;
}

// The shared walk over the rows of a clipped block. For each row, `whole` moves the row at once
// when it lies inside the window; otherwise `single` moves it a byte at a time, stepping to the
// next bank where the window ends.
template <typename Whole, typename Single>
void WalkRows(int32_t x, int32_t y, int32_t w, int32_t h, bool readWindow, Whole whole,
              Single single) {
  int32_t address = MapOffset(x + y * kScreenWidth);
  for (int32_t r = 0; r < h; ++r) {
    bool stepped = false;
    if (address + w <= kWindowEnd) {
      whole(r, (readWindow ? ReadBase() : WriteBase()) + address);
      address += w;
    } else {
      for (int32_t i = 0; i < w; ++i) {
        if (address >= kWindowEnd) {
          gCurrentBank += gMode.windowSize / gMode.granularity;
          SelectBank(gCurrentBank);
          address = 0;
          stepped = true;
        }
        single(r, i, (readWindow ? ReadBase() : WriteBase()) + address);
        ++address;
      }
    }
    address += kScreenWidth - w;
    if (address >= kWindowEnd || stepped) address = MapOffset(x + (y + r + 1) * kScreenWidth);
  }
}

}  // namespace

int32_t VesaMemoryKB() {
  uint8_t block[256] = {};
  (void)vbe::ControllerInfo(block);
  if (std::memcmp(block, "VESA", 4) != 0) return 0;
  return Word(block, 18) * 64;
}

int32_t QueryVesaMode() {
  uint8_t block[256] = {};
  (void)vbe::ModeInfo(vbe::kModeGraphics, block);
  const uint16_t attributes = Word(block, 0);
  gMode.supported = (attributes & 1) != 0;
  gMode.aPresent = (block[2] & 1) != 0;
  gMode.aReadable = (block[2] & 2) != 0;
  gMode.aWritable = (block[2] & 4) != 0;
  gMode.bPresent = (block[3] & 1) != 0;
  gMode.bReadable = (block[3] & 2) != 0;
  gMode.bWritable = (block[3] & 4) != 0;
  gMode.granularity = Word(block, 4) * 1024;
  gMode.windowSize = Word(block, 6) * 1024;
  gMode.segmentA = Word(block, 8);
  gMode.segmentB = Word(block, 10);
  // An unsupported mode leaves zeros; keep the walk's divisions defined all the same.
  if (gMode.granularity <= 0) gMode.granularity = 65536;
  if (gMode.windowSize <= 0) gMode.windowSize = 65536;
  return gMode.supported ? 0 : -1;
}

void SetVesaMode(int32_t mode) {
  (void)vbe::SetMode(mode);
  SelectBank(0);
  gCurrentBank = 0;
}

void SelectBank(int32_t bank) {
  if (bank == gSelectedBank) return;
  gSelectedBank = bank;
  (void)vbe::SetWindowPosition(0, bank);
  if (ReadWindowSeparate()) (void)vbe::SetWindowPosition(1, bank);
}

void LoadPalette(const uint8_t* palette) {
  for (int32_t i = 0; i < 256; ++i) {
    SetPaletteEntry(i, palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]);
  }
}

void SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  vga::OutPort(0x3C8, index);
  vga::OutPort(0x3C9, (red >> 2) & 0x3F);
  vga::OutPort(0x3C9, (green >> 2) & 0x3F);
  vga::OutPort(0x3C9, (blue >> 2) & 0x3F);
}

void BlitFullScreen(const uint8_t* image) {
  for (int32_t p = 0; p < kScreenBytes; p += gMode.windowSize) {
    gCurrentBank = p / gMode.granularity;
    SelectBank(gCurrentBank);
    const int32_t count = kScreenBytes - p < gMode.windowSize ? kScreenBytes - p : gMode.windowSize;
    const int32_t bytes = count < kWindowEnd ? count : kWindowEnd;
    std::memcpy(WriteBase(), image + p, static_cast<size_t>(bytes));
  }
}

int32_t PutImageRect(const uint8_t* source, int32_t x, int32_t y, int32_t w, int32_t h,
                     int32_t stride) {
  if (!Clip(x, y, &w, &h)) return 1;
  const int32_t width = w;
  WalkRows(
      x, y, w, h, false,
      [&](int32_t r, uint8_t* out) { std::memcpy(out, source + r * stride, static_cast<size_t>(width)); },
      [&](int32_t r, int32_t i, uint8_t* out) { *out = source[r * stride + i]; });
  return 0;
}

void PutMaskedRect(const uint8_t* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!Clip(x, y, &w, &h)) return;
  const int32_t width = w;
  WalkRows(
      x, y, w, h, true,
      [&](int32_t r, uint8_t* out) {
        const uint8_t* row = source + r * kScreenWidth;
        for (int32_t i = 0; i < width; ++i) {
          if (row[i] != 0) out[i] = row[i];
        }
      },
      [&](int32_t r, int32_t i, uint8_t* out) {
        const uint8_t pixel = source[r * kScreenWidth + i];
        if (pixel != 0) *out = pixel;
      });
}

void GetScreenRect(uint8_t* buffer, int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t stride = w;  // rows keep the requested width even when the block is clipped
  if (!Clip(x, y, &w, &h)) return;
  const int32_t width = w;
  WalkRows(
      x, y, w, h, true,
      [&](int32_t r, uint8_t* in) { std::memcpy(buffer + r * stride, in, static_cast<size_t>(width)); },
      [&](int32_t r, int32_t i, uint8_t* in) { buffer[r * stride + i] = *in; });
}

void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  if (!Clip(x, y, &w, &h)) return;
  const int32_t width = w;
  WalkRows(
      x, y, w, h, false, [&](int32_t, uint8_t* out) { std::memset(out, colour, static_cast<size_t>(width)); },
      [&](int32_t, int32_t, uint8_t* out) { *out = colour; });
}

void WaitFrame() {
  while ((vga::InPort(0x3DA) & 0x08) == 0) {
  }
  while ((vga::InPort(0x3DA) & 0x08) != 0) {
  }
}

bool AllocateSaveBuffer() {
  gSaveBuffer = new (std::nothrow) uint8_t[kSaveBufferBytes];
  return gSaveBuffer != nullptr;
}

void ReleaseSaveBuffer() {
  delete[] gSaveBuffer;
  gSaveBuffer = nullptr;
}

uint8_t* SaveBuffer() { return gSaveBuffer; }

}  // namespace vesa

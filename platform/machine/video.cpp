// The display adapter: video memory seen through two bank windows, the VBE 1.2 services, BIOS
// text mode 3, the DAC and the retrace bit.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_screen.h"
#include "platform/machine/video.h"

namespace {

constexpr uint16_t kSegmentA = 0xA000;
constexpr uint16_t kSegmentB = 0xB000;
constexpr int kWindowBytes = 65536;
constexpr int kVisibleBytes = hostdisplay::kWidth * hostdisplay::kHeight;

struct Video {
  std::vector<uint8_t> memory;  // video memory plus one window of slack past its end
  int memoryBytes = 0;          // what the card has
  int granularity = 65536;
  int windowOffset[2] = {0, 0};
  int bankCalls = 0;
  bool graphics = false;
  std::array<uint8_t, 768> dac{};  // 6-bit values
  int dacWriteIndex = 0;
  int dacReadIndex = 0;
  int dacWritePhase = 0;
  int dacReadPhase = 0;
  bool retraceSeen = false;  // 3DAh: the last read reported the retrace bit set
};

Video gVideo;
std::mutex gDacMutex;  // the front end reads the DAC while the program writes it

// Which 16 KB stretches of the visible picture a window has been handed out over since the front
// end last looked: the program can only reach video memory through a window, so only those
// stretches need comparing with what is on the screen.
constexpr int kStretchBytes = 16384;
std::atomic<uint32_t> gTouched{~0u};

// The stretches of the window handed out last: drawing asks for the same window row after row.
int gLastOffset = -1;
uint32_t gLastBits = 0;

void Touch(int offset) {
  if (offset != gLastOffset) {
    const int first = offset / kStretchBytes;
    const int last = (offset + kWindowBytes - 1) / kStretchBytes;
    uint32_t bits = 0;
    for (int i = first; i <= last && i < 32; ++i) bits |= 1u << i;
    gLastOffset = offset;
    gLastBits = bits;
  }
  // Marked already and not yet looked at: no locked write needed.
  if ((gTouched.load(std::memory_order_relaxed) & gLastBits) == gLastBits) return;
  gTouched.fetch_or(gLastBits);
}

void BuildMemory() {
  const machine::Settings& s = machine::Config();
  gVideo.memoryBytes = std::max(s.vramKB, 0) * 1024;
  gVideo.memory.assign(static_cast<size_t>(std::max(gVideo.memoryBytes, kVisibleBytes)) + kWindowBytes, 0);
  gVideo.granularity = std::clamp(s.granKB, 1, 64) * 1024;
}

void Put16(uint8_t* block, int offset, int value) {
  block[offset] = static_cast<uint8_t>(value & 0xFF);
  block[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

}  // namespace

namespace vbe {

int ControllerInfo(uint8_t block[256]) {
  if (machine::Config().vbe == 0) return 0x4F00;  // no VESA BIOS: AX comes back untouched
  if (gVideo.memory.empty()) BuildMemory();
  std::memset(block, 0, 256);
  std::memcpy(block, "VESA", 4);
  Put16(block, 4, 0x0102);
  Put16(block, 18, gVideo.memoryBytes / 65536);
  return kSuccess;
}

int ModeInfo(int mode, uint8_t block[256]) {
  if (machine::Config().vbe == 0) return 0x4F01;
  if (gVideo.memory.empty()) BuildMemory();
  std::memset(block, 0, 256);
  const bool supported = mode == kModeGraphics && machine::Config().mode101 != 0 &&
                         gVideo.memoryBytes >= kVisibleBytes;
  if (!supported) return 0x014F;
  const bool windowB = machine::Config().winB != 0;
  Put16(block, 0, 0x009B);                 // supported, extended info, colour, graphics
  block[2] = 0x07;                         // window A: present, readable, writable
  block[3] = windowB ? 0x03 : 0x00;        // window B: present and readable
  Put16(block, 4, gVideo.granularity / 1024);
  Put16(block, 6, kWindowBytes / 1024);
  Put16(block, 8, kSegmentA);
  Put16(block, 10, windowB ? kSegmentB : 0);
  Put16(block, 16, hostdisplay::kWidth);
  Put16(block, 18, hostdisplay::kWidth);
  Put16(block, 20, hostdisplay::kHeight);
  block[22] = 8;
  block[23] = 16;
  block[24] = 1;
  block[25] = 8;
  block[27] = 4;  // packed pixel
  return kSuccess;
}

int SetMode(int mode) {
  if (machine::Config().vbe == 0) return 0x4F02;
  if (gVideo.memory.empty()) BuildMemory();
  if ((mode & 0x7FFF) != kModeGraphics || machine::Config().mode101 == 0 ||
      gVideo.memoryBytes < kVisibleBytes) {
    return 0x014F;
  }
  if ((mode & 0x8000) == 0) std::fill(gVideo.memory.begin(), gVideo.memory.end(), 0);
  gTouched = ~0u;
  gVideo.windowOffset[0] = gVideo.windowOffset[1] = 0;
  gVideo.graphics = true;
  return kSuccess;
}

int SetWindowPosition(int window, int position) {
  ++gVideo.bankCalls;
  if (window < 0 || window > 1 || position < 0) return 0x014F;
  if (window == 1 && machine::Config().winB == 0) return 0x014F;
  const long long offset = static_cast<long long>(position) * gVideo.granularity;
  if (offset >= std::max(gVideo.memoryBytes, kVisibleBytes)) return 0x014F;
  gVideo.windowOffset[window] = static_cast<int>(offset);
  return kSuccess;
}

uint8_t* WindowAt(uint16_t segment) {
  if (gVideo.memory.empty()) BuildMemory();
  if (segment == kSegmentA) {
    Touch(gVideo.windowOffset[0]);
    return gVideo.memory.data() + gVideo.windowOffset[0];
  }
  if (segment == kSegmentB && machine::Config().winB != 0) {
    Touch(gVideo.windowOffset[1]);
    return gVideo.memory.data() + gVideo.windowOffset[1];
  }
  return nullptr;
}

int BankCallCount() { return gVideo.bankCalls; }

}  // namespace vbe

namespace bios {

void SetTextMode3() {
  gVideo.graphics = false;
  textscreen::Clear();
}

}  // namespace bios

namespace vga {

void OutPort(int port, int value) {
  std::lock_guard<std::mutex> lock(gDacMutex);
  switch (port) {
    case 0x3C7:
      gVideo.dacReadIndex = value & 0xFF;
      gVideo.dacReadPhase = 0;
      break;
    case 0x3C8:
      gVideo.dacWriteIndex = value & 0xFF;
      gVideo.dacWritePhase = 0;
      break;
    case 0x3C9:
      gVideo.dac[static_cast<size_t>(gVideo.dacWriteIndex * 3 + gVideo.dacWritePhase)] =
          static_cast<uint8_t>(value & 0x3F);
      if (++gVideo.dacWritePhase == 3) {
        gVideo.dacWritePhase = 0;
        gVideo.dacWriteIndex = (gVideo.dacWriteIndex + 1) & 0xFF;
      }
      break;
    default:
      break;
  }
}

int InPort(int port) {
  if (port == 0x3DA) {
    // A program that waits for the bit to be set and then clear again sees exactly one
    // retrace per pair of waits: the set reading is where the display clock is waited for.
    if (!gVideo.retraceSeen) {
      machine::WaitRetrace();
      gVideo.retraceSeen = true;
      return 0x08;
    }
    gVideo.retraceSeen = false;
    return 0x00;
  }
  if (port == 0x3C9) {
    std::lock_guard<std::mutex> lock(gDacMutex);
    const int value = gVideo.dac[static_cast<size_t>(gVideo.dacReadIndex * 3 + gVideo.dacReadPhase)];
    if (++gVideo.dacReadPhase == 3) {
      gVideo.dacReadPhase = 0;
      gVideo.dacReadIndex = (gVideo.dacReadIndex + 1) & 0xFF;
    }
    return value;
  }
  return 0xFF;
}

}  // namespace vga

namespace hostdisplay {

bool GraphicsMode() { return gVideo.graphics; }

uint32_t DacColour(int index) {
  std::lock_guard<std::mutex> lock(gDacMutex);
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t v = gVideo.dac[static_cast<size_t>((index & 0xFF) * 3 + c)];
    rgb = (rgb << 8) | ((v << 2) | (v >> 4));
  }
  return rgb;
}

void DacColours(uint32_t colours[256]) {
  std::lock_guard<std::mutex> lock(gDacMutex);
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
      const uint32_t v = gVideo.dac[static_cast<size_t>(i * 3 + c)];
      rgb = (rgb << 8) | ((v << 2) | (v >> 4));
    }
    colours[i] = rgb;
  }
}

uint32_t TakeTouched() { return gTouched.exchange(0); }

const uint8_t* VideoMemory() {
  if (gVideo.memory.empty()) BuildMemory();
  return gVideo.memory.data();
}

}  // namespace hostdisplay

namespace video {
// Rebuilds video memory after machine::Configure (host main and tests).
void Reset() {
  BuildMemory();
  gTouched = ~0u;
  gVideo.windowOffset[0] = gVideo.windowOffset[1] = 0;
  gVideo.bankCalls = 0;
  gVideo.graphics = false;
  gVideo.dac.fill(0);
}
}  // namespace video

#pragma once
// The mouse driver (INT 33h) as the program calls it, and the front end's side that feeds it.
#include <cstdint>

namespace mousedrv {

// 0000h: resets the driver. Returns -1 (FFFFh) when a mouse is installed, 0 otherwise.
int Reset();
// 0003h: BX, whose low byte holds the buttons (1 left, 2 right, 4 middle), and the driver's own
// position. A press is reported by at least one read, however soon it was let go; a release
// likewise. Once function 0011h has been called, the high byte holds the wheel's notches since
// the last read as a signed 8-bit count (negative: up, away from the user), cleared by the read.
int Buttons(int* x = nullptr, int* y = nullptr);
constexpr int kWheelSignature = 0x574D;  // "WM"
// 0011h: the wheel check. Returns kWheelSignature when a mouse is installed (0 otherwise) and
// from then on reports the wheel in function 0003h, until the next reset. Programs that never
// ask keep a clean high byte.
int CheckWheel();
// The buttons' byte and the wheel's signed count of a 0003h result.
[[nodiscard]] inline int ButtonBits(int bx) { return bx & 0xFF; }
[[nodiscard]] inline int WheelCount(int bx) {
  const int high = (bx >> 8) & 0xFF;
  return high >= 0x80 ? high - 0x100 : high;
}
// 0004h: puts the driver's pointer at (x, y).
void SetPosition(int x, int y);
// 0007h / 0008h: the pointer ranges.
void SetHorizontalRange(int min, int max);
void SetVerticalRange(int min, int max);
// 000Bh: motion in mickeys since the last call, as signed 16-bit counters.
void ReadMotion(int16_t* cx, int16_t* dx);
// 000Fh: mickeys per 8 pixels.
void SetMickeyRatio(int horizontal, int vertical);
// 001Ah / 001Bh: sensitivity (and the double-speed threshold the program leaves alone).
void SetSensitivity(int horizontal, int vertical, int threshold);
void GetSensitivity(int* horizontal, int* vertical, int* threshold);

// Front end side. Captured mode scales raw host motion; seamless (the default) follows the host
// pointer exactly.
void SetCaptured(bool captured);
// Seamless mode: the host pointer is at (x, y) of the 640 x 480 picture.
void HostPointerAt(int x, int y);
// Captured mode: the host mouse moved by (dx, dy) raw counts.
void HostMotion(int dx, int dy);
// The host's buttons (same bit layout as function 0003h), at each change: the driver latches
// a press (or release) made and undone between two reads.
void HostButtons(int buttons);
// The host's wheel turned notches (negative: up, away from the user); the count waiting for the
// next read stops at the 8-bit limits. Dropped while the wheel is not turned on.
void HostWheel(int notches);
// Test support: the sensitivity the driver holds now.
struct Snapshot { int sensHorizontal, sensVertical, ratioHorizontal, ratioVertical, xMin, xMax, yMin, yMax; };
[[nodiscard]] Snapshot State();

}  // namespace mousedrv

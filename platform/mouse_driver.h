#pragma once
// The mouse driver (INT 33h) as the program calls it, and the front end's side that feeds it.
#include <cstdint>

namespace mousedrv {

// 0000h: resets the driver. Returns -1 (FFFFh) when a mouse is installed, 0 otherwise.
int Reset();
// 0003h: the button word (1 left, 2 right, 4 middle) and the driver's own position. A press
// is reported by at least one read, however soon it was let go; a release likewise.
int Buttons(int* x = nullptr, int* y = nullptr);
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
// Test support: the sensitivity the driver holds now.
struct Snapshot { int sensHorizontal, sensVertical, ratioHorizontal, ratioVertical, xMin, xMax, yMin, yMax; };
[[nodiscard]] Snapshot State();

}  // namespace mousedrv

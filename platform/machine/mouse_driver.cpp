// The mouse driver. In seamless mode it hands out exactly the motion that puts the program's
// pointer under the host pointer; in captured mode it scales raw motion by the sensitivity.
//
// Buttons are latched: a press and release that both fall between two of the program's reads
// (a touchpad tap, a click while the program is busy) would otherwise never be seen. A press is
// held until one read has reported it, and a release of a button the last read reported down
// is reported by the next read even when the button is down again by then (its new press
// then comes with the read after).
#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"

namespace {

struct Driver {
  bool captured = false;
  // Where the host pointer is (seamless) and where the program's pointer should be by now.
  int hostX = 0, hostY = 0;
  int shadowX = 0, shadowY = 0;
  // Captured mode: mickeys waiting to be read, and fractions of a mickey carried over.
  int pendingX = 0, pendingY = 0;
  int carryX = 0, carryY = 0;
  // The driver's own pointer, for function 0003h.
  int x = 0, y = 0;
  int buttons = 0;   // as the host holds them now
  int seen = 0;      // as the last read (function 0003h) reported them
  int pressed = 0;   // pressed since the last read, not yet reported
  int released = 0;  // released since the last read
  bool wheelOn = false;  // function 0011h asked since the last reset
  int wheel = 0;         // notches since the last read, -128..127
  int xMin = 0, xMax = 639, yMin = 0, yMax = 199;
  int ratioX = 8, ratioY = 16;
  int sensX = 50, sensY = 50, threshold = 50;
};

Driver gDriver;
std::mutex gMutex;

int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

namespace mousedrv {

void SetCaptured(bool captured) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.captured = captured;
}

int Reset() {
  if (machine::Config().mouse == 0) return 0;
  std::lock_guard<std::mutex> lock(gMutex);
  const bool captured = gDriver.captured;
  const int hostX = gDriver.hostX, hostY = gDriver.hostY, buttons = gDriver.buttons;
  gDriver = Driver{};
  gDriver.captured = captured;
  gDriver.hostX = hostX;
  gDriver.hostY = hostY;
  gDriver.buttons = buttons;
  return -1;
}

int Buttons(int* x, int* y) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (x != nullptr) *x = gDriver.x;
  if (y != nullptr) *y = gDriver.y;
  Driver& d = gDriver;
  // Up at the last read: down now, or pressed since. Down at the last read: down now and never
  // let go in between.
  const int report = ((d.buttons | d.pressed) & ~d.seen) | (d.seen & d.buttons & ~d.released);
  // A button let go and pressed again: its new press is the next read's.
  d.pressed = d.seen & d.released & d.buttons;
  d.released = 0;
  d.seen = report;
  if (!d.wheelOn) return report;
  const int wheel = d.wheel;
  d.wheel = 0;
  return report | ((wheel & 0xFF) << 8);
}

int CheckWheel() {
  if (machine::Config().mouse == 0) return 0;
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.wheelOn = true;
  return kWheelSignature;
}

void SetPosition(int x, int y) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.x = std::clamp(x, gDriver.xMin, gDriver.xMax);
  gDriver.y = std::clamp(y, gDriver.yMin, gDriver.yMax);
  gDriver.shadowX = x;
  gDriver.shadowY = y;
  gDriver.pendingX = gDriver.pendingY = 0;
}

namespace {

// One axis's range set (the bounds in either order): its position and shadow kept inside it.
void SetRange(int min, int max, int* low, int* high, int* at, int* shadow) {
  std::lock_guard<std::mutex> lock(gMutex);
  *low = std::min(min, max);
  *high = std::max(min, max);
  *at = std::clamp(*at, *low, *high);
  *shadow = std::clamp(*shadow, *low, *high);
}

}  // namespace

void SetHorizontalRange(int min, int max) {
  SetRange(min, max, &gDriver.xMin, &gDriver.xMax, &gDriver.x, &gDriver.shadowX);
}

void SetVerticalRange(int min, int max) {
  SetRange(min, max, &gDriver.yMin, &gDriver.yMax, &gDriver.y, &gDriver.shadowY);
}

void ReadMotion(int16_t* cx, int16_t* dx) {
  std::lock_guard<std::mutex> lock(gMutex);
  int mx = 0, my = 0;
  if (gDriver.captured) {
    mx = gDriver.pendingX;
    my = gDriver.pendingY;
    gDriver.pendingX = gDriver.pendingY = 0;
  } else {
    // The program adds mickeys / 3 to its pointer: three mickeys a pixel land it exactly.
    mx = 3 * (gDriver.hostX - gDriver.shadowX);
    my = 3 * (gDriver.hostY - gDriver.shadowY);
    gDriver.shadowX = gDriver.hostX;
    gDriver.shadowY = gDriver.hostY;
  }
  gDriver.x = std::clamp(gDriver.x + mx * 8 / std::max(gDriver.ratioX, 1), gDriver.xMin, gDriver.xMax);
  gDriver.y = std::clamp(gDriver.y + my * 8 / std::max(gDriver.ratioY, 1), gDriver.yMin, gDriver.yMax);
  *cx = Clamp16(mx);
  *dx = Clamp16(my);
}

void SetMickeyRatio(int horizontal, int vertical) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.ratioX = std::max(horizontal, 1);
  gDriver.ratioY = std::max(vertical, 1);
}

void SetSensitivity(int horizontal, int vertical, int threshold) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.sensX = horizontal;
  gDriver.sensY = vertical;
  gDriver.threshold = threshold;
}

void GetSensitivity(int* horizontal, int* vertical, int* threshold) {
  std::lock_guard<std::mutex> lock(gMutex);
  *horizontal = gDriver.sensX;
  *vertical = gDriver.sensY;
  *threshold = gDriver.threshold;
}

void HostPointerAt(int x, int y) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.hostX = std::clamp(x, 0, 639);
  gDriver.hostY = std::clamp(y, 0, 479);
}

void HostMotion(int dx, int dy) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Sensitivity 50 is the driver's one-to-one; the fractions carry over to the next motion.
  const int sx = std::clamp(gDriver.sensX, 0, 255);
  const int sy = std::clamp(gDriver.sensY, 0, 255);
  gDriver.carryX += dx * sx;
  gDriver.carryY += dy * sy;
  gDriver.pendingX += gDriver.carryX / 50;
  gDriver.pendingY += gDriver.carryY / 50;
  gDriver.carryX %= 50;
  gDriver.carryY %= 50;
}

void HostButtons(int buttons) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDriver.pressed |= buttons & ~gDriver.buttons;
  gDriver.released |= gDriver.buttons & ~buttons;
  gDriver.buttons = buttons;
}

void HostWheel(int notches) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (!gDriver.wheelOn) return;  // nobody asked: nothing piles up for a later program
  gDriver.wheel = std::clamp(gDriver.wheel + std::clamp(notches, -128, 127), -128, 127);
}

Snapshot State() {
  std::lock_guard<std::mutex> lock(gMutex);
  return Snapshot{gDriver.sensX, gDriver.sensY, gDriver.ratioX, gDriver.ratioY,
                  gDriver.xMin, gDriver.xMax, gDriver.yMin, gDriver.yMax};
}

}  // namespace mousedrv

// Mouse and software pointer.
#include "screen/mouse.h"

#include <new>

#include "platform/machine/mouse_driver.h"
#include "screen/atlas.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace mouse {
namespace {

// The 16 x 16 pointer background is 256 bytes, within the 400-byte save area.
constexpr int32_t kCursorSize = 16;
constexpr int32_t kCursorSaveBytes = 400;

struct Cursor {
  int32_t x = 0, y = 0;   // where the pointer was last drawn
  int32_t hidden = 1;     // 1: the save area holds nothing that must be put back
  uint8_t* save = nullptr;
  // These hold 50 until KeepDriverSensitivity sets them, and RestoreMouse hands them back to the
  // driver.
  int savedSensitivityX = 50, savedSensitivityY = 50;
};

// PollMouse and MovePointerTo write this and ResetInput clears it; State returns a reference, so
// readers see every later write.
Input gInput{0, 0, 0, 0};
Cursor gCursor;

}  // namespace

const Input& State() { return gInput; }

void MovePointerTo(int32_t x, int32_t y) {
  gInput.x = x;
  gInput.y = y;
}

void ResetInput() { gInput = Input{0, 0, 0, 0}; }

bool AllocateCursorSave() {
  gCursor.save = new (std::nothrow) uint8_t[kCursorSaveBytes];
  return gCursor.save != nullptr;
}

void ReleaseCursorSave() {
  delete[] gCursor.save;
  gCursor.save = nullptr;
}

void KeepDriverSensitivity(int horizontal, int vertical) {
  gCursor.savedSensitivityX = horizontal;
  gCursor.savedSensitivityY = vertical;
}

// This must run after AllocateCursorSave, since it writes into the save area.
void ResetCursor() {
  vesa::GetScreenRect(gCursor.save, 0, 0, kCursorSize, kCursorSize);
  gCursor.x = gCursor.y = 0;
  gCursor.hidden = 1;
}

void PollMouse(int32_t* x, int32_t* y, int32_t* buttons, int32_t* wheel) {
  int16_t cx = 0, dx = 0;
  mousedrv::ReadMotion(&cx, &dx);
  // Division truncates toward zero: one or two mickeys between two polls move nothing.
  *x += cx / 3;
  *y += dx / 3;
  // The clamp comes after the add, so a large move stops at the edge: x 630 plus 30 mickeys (10
  // pixels) gives 639.
  if (*y > 479) *y = 479;
  if (*x > 639) *x = 639;
  if (*y < 0) *y = 0;
  if (*x < 0) *x = 0;
  const int bx = mousedrv::Buttons();
  *buttons = mousedrv::ButtonBits(bx);
  if (wheel != nullptr) *wheel = mousedrv::WheelCount(bx);
}

void PollMouse() { PollMouse(&gInput.x, &gInput.y, &gInput.buttons, &gInput.wheel); }

void SetupMouse(int32_t xspeed, int32_t yspeed) {
  mousedrv::SetSensitivity(xspeed, yspeed, 50);
  mousedrv::SetHorizontalRange(0, 639);
  mousedrv::SetVerticalRange(0, 479);
  mousedrv::SetMickeyRatio(16, 16);
  (void)mousedrv::CheckWheel();
}

// The ranges match SetupMouse's; the sensitivity is the one kept at start-up.
void RestoreMouse() {
  mousedrv::SetSensitivity(gCursor.savedSensitivityX, gCursor.savedSensitivityY, 50);
  mousedrv::SetHorizontalRange(0, 639);
  mousedrv::SetVerticalRange(0, 479);
  mousedrv::SetMickeyRatio(8, 16);
}

void HideCursor() {
  // While hidden, the save area holds nothing to put back, so a second call does nothing.
  if (gCursor.hidden != 0) return;
  vesa::PutImageRect(gCursor.save, gCursor.x, gCursor.y, kCursorSize, kCursorSize, kCursorSize);
  gCursor.hidden = 1;
}

// This is an overlap test of half-open rectangles, and a hidden pointer covers nothing.
bool CursorOver(int32_t x, int32_t y, int32_t w, int32_t h) {
  return gCursor.hidden == 0 && gCursor.x < x + w && x < gCursor.x + kCursorSize &&
         gCursor.y < y + h && y < gCursor.y + kCursorSize;
}

void UpdateCursor() {
  // Restoring the old background before saving the new one keeps the pointer's own pixels out of
  // the save area.
  if (gCursor.hidden == 1) {
    gCursor.hidden = 0;
  } else {
    vesa::PutImageRect(gCursor.save, gCursor.x, gCursor.y, kCursorSize, kCursorSize, kCursorSize);
  }
  vesa::GetScreenRect(gCursor.save, gInput.x, gInput.y, kCursorSize, kCursorSize);
  skin::PutMasked(skin::kMain, atlas::kPointer, gInput.x, gInput.y);
  gCursor.x = gInput.x;
  gCursor.y = gInput.y;
}

// The pointer is hidden first so the saved screen holds no pointer for ReturnToGraphics to put
// back.
void LeaveGraphics() {
  HideCursor();
  vesa::GetScreenRect(vesa::SaveBuffer(), 0, 0, vesa::kScreenWidth, vesa::kScreenHeight);
}

void ReturnToGraphics() {
  vesa::SetVesaMode(0x101);
  vesa::LoadPalette(skin::Palette());
  vesa::PutImageRect(vesa::SaveBuffer(), 0, 0, vesa::kScreenWidth, vesa::kScreenHeight,
                     vesa::kScreenWidth);
}

}  // namespace mouse

#pragma once
// The mouse as the program sees it: its own pointer position computed from the driver's motion
// counters, and the software pointer drawn over a saved background (the keyboard: keyboard.h).
#include <cstdint>

namespace mouse {

// The shared input state every loop reads; PollMouse and the two calls below write it.
struct Input {
  int32_t x, y;        // pointer position, 0..639 and 0..479
  int32_t buttons;     // 1 left, 2 right, 3 both, 0 none
  int32_t wheel;       // notches the wheel turned since the poll before (negative: up)
};
[[nodiscard]] const Input& State();
// Puts the pointer at (x, y) (the full redraw: the corner); the buttons stay as last polled.
void MovePointerTo(int32_t x, int32_t y);
// Pointer at (0, 0), no button down: a fresh run (tests).
void ResetInput();

// The 400-byte cursor save area, allocated once at start-up.
[[nodiscard]] bool AllocateCursorSave();
void ReleaseCursorSave();

// Start-up: the driver's sensitivity as it was, kept to give back at the end and around
// external programs.
void KeepDriverSensitivity(int horizontal, int vertical);
// Start-up and full redraw: the pointer's background is taken again at (0, 0) and the next
// UpdateCursor restores nothing.
void ResetCursor();

void PollMouse(int32_t* x, int32_t* y, int32_t* buttons, int32_t* wheel = nullptr);
void PollMouse();  // on the shared state
// Also turns on the driver's wheel count (every poll then takes the notches turned since).
void SetupMouse(int32_t xspeed, int32_t yspeed);
void RestoreMouse();
void HideCursor();
void UpdateCursor();
// True when the pointer drawn on the screen covers part of the rectangle (x, y, w, h).
[[nodiscard]] bool CursorOver(int32_t x, int32_t y, int32_t w, int32_t h);
void LeaveGraphics();
void ReturnToGraphics();

}  // namespace mouse

// The status line.
#include "base/status_line.h"

#include <cstdint>

#include "platform/machine/machine.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace statusline {
namespace {

Drawing gKeptDrawing = nullptr;
uint64_t gDrawnInFrame = UINT64_MAX;  // the frame the last requested drawing was done in

}  // namespace

void DrawKept() {
  const Drawing draw = gKeptDrawing;
  if (draw == nullptr) return;
  gKeptDrawing = nullptr;
  gDrawnInFrame = machine::FrameCount();
  draw();
}

void DrawSoon(Drawing draw) {
  static const bool installed = [] {
    machine::InstallBeforeWait(DrawKept);
    return true;
  }();
  (void)installed;
  gKeptDrawing = draw;
  if (machine::FrameCount() != gDrawnInFrame) DrawKept();
}

void ClearStatusLine() {
  DrawKept();
  mouse::HideCursor();
  const skin::Rect line = atlas::kStatusLine;
  vesa::FillRect(line.x, line.y, line.w, line.h, colour::kStatus);
}

void PutStatusText(int32_t x, const char* text) {
  DrawKept();
  mouse::HideCursor();
  font::DrawText(x, kTextY, text, colour::kText, colour::kStatus);
}

void ShowMessage(const char* text) {
  ClearStatusLine();
  PutStatusText(kMessageX, text);
}

namespace {

constexpr skin::Rect kLine = atlas::kStatusLine;
// What the line showed when a button's pass began; nothing kept before the first.
uint8_t gKept[kLine.w * kLine.h];
bool gHaveKept = false;

}  // namespace

void Keep() {
  DrawKept();
  // The pointer is no part of the line; it is taken off only when it covers the line, since a
  // button held over nothing passes here every frame.
  if (mouse::CursorOver(kLine.x, kLine.y, kLine.w, kLine.h)) mouse::HideCursor();
  vesa::GetScreenRect(gKept, kLine.x, kLine.y, kLine.w, kLine.h);
  gHaveKept = true;
}

void PutBack() {
  DrawKept();
  if (!gHaveKept) return;
  mouse::HideCursor();
  (void)vesa::PutImageRect(gKept, kLine.x, kLine.y, kLine.w, kLine.h, kLine.w);
}

}  // namespace statusline

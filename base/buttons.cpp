// Pressed and normal faces of the command grid's buttons.
#include "base/buttons.h"

#include "screen/atlas.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace buttons {

void ShowPressedButton(skin::Rect button) {
  mouse::HideCursor();
  // The last column's buttons are one pixel wider and have an overlay of their own.
  const skin::Rect overlay = button.w == 128 ? atlas::kPressedWide : atlas::kPressed;
  skin::PutMasked(skin::kMain, overlay, button.x, button.y);
  mouse::PollMouse();
  vesa::WaitFrame();
  mouse::UpdateCursor();
  mouse::HideCursor();
}

void RestoreButtonFace(skin::Rect button) {
  mouse::WaitRelease();
  mouse::HideCursor();
  skin::Put(skin::kMain, button, button.x, button.y);
}

}  // namespace buttons

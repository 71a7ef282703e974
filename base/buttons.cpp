// Pressed and normal faces of the command grid's buttons.
#include "base/buttons.h"

#include "base/modal.h"
#include "screen/atlas.h"
#include "screen/mouse.h"

namespace buttons {
namespace {

void PutNormalFace(skin::Rect button) {
  mouse::HideCursor();
  skin::Put(skin::kMain, button, button.x, button.y);
}

}  // namespace

void PressGridButton(skin::Rect button) {
  mouse::HideCursor();
  // The last column's buttons are one pixel wider and have an overlay of their own.
  const skin::Rect overlay = button.w == 128 ? atlas::kPressedWide : atlas::kPressed;
  skin::PutMasked(skin::kMain, overlay, button.x, button.y);
}

void ShowPressedButton(skin::Rect button) {
  PressGridButton(button);
  modal::Pass();
  mouse::HideCursor();
}

void ReleaseGridButton(skin::Rect button) {
  modal::WaitNoButtons();
  PutNormalFace(button);
}

void RestoreButtonFace(skin::Rect button) {
  modal::WaitLeftUp();
  PutNormalFace(button);
}

}  // namespace buttons

// The modal pass and the waits built on it.
#include "base/modal.h"

#include "screen/atlas.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace modal {

// Polls first, so the frame wait and the pointer both work from fresh input.
void Pass() {
  mouse::PollMouse();
  vesa::WaitFrame();
  mouse::UpdateCursor();
}

// Each Pass refreshes mouse::State(); without it this loop would never end.
void WaitNoButtons() {
  while (mouse::State().buttons != 0) Pass();
}

// Ends once buttons is no longer exactly 1, so pressing the right button as well ends it too.
void WaitLeftUp() {
  while (mouse::State().buttons == 1) Pass();
}

// Only buttons == 1 counts as a left press. With both buttons down (3) over a button, the result
// is kNone, neither accept nor cancel.
Click DialogButtons(const hittable::HitRegion* table, int32_t x, int32_t acceptY, int32_t cancelY) {
  const mouse::Input& input = mouse::State();
  const int32_t id = hittable::HitTest(table, input.x, input.y);
  if (input.buttons == 1 && (id == 1 || id == 2)) {
    mouse::HideCursor();
    skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, x, id == 1 ? acceptY : cancelY);
    return id == 1 ? Click::kAccept : Click::kCancel;
  }
  return input.buttons == 2 ? Click::kCancel : Click::kNone;
}

}  // namespace modal

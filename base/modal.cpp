// The modal pass and the waits built on it.
#include "base/modal.h"

#include "screen/mouse.h"
#include "screen/vesa.h"

namespace modal {

void Pass() {
  mouse::PollMouse();
  vesa::WaitFrame();
  mouse::UpdateCursor();
}

void WaitNoButtons() {
  while (mouse::State().buttons != 0) Pass();
}

void WaitLeftUp() {
  while (mouse::State().buttons == 1) Pass();
}

}  // namespace modal

// The main loop. For now the least that start-up needs: follow the mouse and end on a left
// click on the close box (or the host's request); the command dispatch joins it later.
#include "core/main_loop.h"

#include "platform/machine.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace mainloop {
namespace {

constexpr int32_t kCloseBoxSize = 17;

bool OnCloseBox(const mouse::Input& input) {
  return input.x < kCloseBoxSize && input.y < kCloseBoxSize;
}

}  // namespace

void Run() {
  for (;;) {
    mouse::PollMouse();
    vesa::WaitFrame();
    mouse::UpdateCursor();
    const mouse::Input& input = mouse::State();
    if (machine::QuitRequested()) break;
    if (OnCloseBox(input) && input.buttons == 1) break;
  }
}

}  // namespace mainloop

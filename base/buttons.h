#pragma once
// The button convention of the command grid: the pressed overlay while the command works, the
// normal face from the main skin once the button is let go.
#include <cstdint>

#include "screen/skin.h"

namespace buttons {

// The pointer off the screen and the masked pressed overlay on the button (the 128-wide one
// for the last column).
void PressGridButton(skin::Rect button);
// PressGridButton, then one modal pass so the pressed face is seen before the command works,
// the pointer off the screen again.
void ShowPressedButton(skin::Rect button);
// The end of a command: no mouse button down, then the normal face from the main skin.
void ReleaseGridButton(skin::Rect button);
// The same after only the left button has come up (a right button held on stays held).
void RestoreButtonFace(skin::Rect button);

}  // namespace buttons

#pragma once
// The button convention of the command grid: the pressed overlay while the command works, the
// normal face from the main skin once the button is let go.
#include <cstdint>

#include "screen/skin.h"

namespace buttons {

void ShowPressedButton(skin::Rect button);
void RestoreButtonFace(skin::Rect button);

}  // namespace buttons

#pragma once
// The pieces every modal loop is made of: one pass (the mouse read, a frame waited for, the
// pointer drawn where the mouse now is) and the waits for the buttons to come up. Every loop
// that holds the program until the user answers runs on these.

namespace modal {

// One pass of a modal loop: polls the mouse into mouse::State(), waits for the next frame and
// draws the pointer at its new place.
void Pass();
// Passes until no mouse button is down (a click on a button that ends a dialog).
void WaitNoButtons();
// Passes while the left button alone is down (a right button held on stays held).
void WaitLeftUp();

}  // namespace modal

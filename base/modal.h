#pragma once
// The pieces every modal loop is made of: one pass (the mouse read, a frame waited for, the
// pointer drawn where the mouse now is) and the waits for the buttons to come up. Every loop
// that holds the program until the user answers runs on these.
#include <cstdint>

#include "base/hit_table.h"

namespace modal {

// One pass of a modal loop: polls the mouse into mouse::State(), waits for the next frame and
// draws the pointer at its new place.
void Pass();
// Passes until no mouse button is down (a click on a button that ends a dialog).
void WaitNoButtons();
// Passes while the left button alone is down (a right button held on stays held).
void WaitLeftUp();

// The two buttons of a small dialog, accept (id 1 in table) above cancel (id 2), as the mouse
// stands after a pass: a left press on one shows it pressed (at x, acceptY or cancelY) and
// answers; the right button anywhere cancels.
enum class Click { kNone, kAccept, kCancel };
[[nodiscard]] Click DialogButtons(const hittable::HitRegion* table, int32_t x, int32_t acceptY,
                                  int32_t cancelY);

}  // namespace modal

#pragma once
// What the commands of the tools share around their work: a pass of a modal loop, the wait for
// the mouse buttons to come up, a status message, and the pressed and normal faces of their
// grid buttons.
#include <cstdint>

#include "screen/skin.h"

namespace frame {

// PollMouse, WaitFrame, UpdateCursor: one pass of every modal loop.
void Pass();
// Passes until no mouse button is down.
void WaitNoButtons();
// ClearStatusLine and the text at x = 23.
void Status(const char* text);
// HideCursor and the masked pressed overlay of the grid (the 128-wide one for the last column).
void PressButton(skin::Rect button);
// The end of a command: no button down, then the normal face from the main skin.
void ReleaseButton(skin::Rect button);

// An input field: the rectangle in the field colour, then the text and the caret glyph at
// (tx, ty). Text beyond 60 characters is not shown.
void DrawCaretField(const char* text, skin::Rect field, int32_t tx, int32_t ty);

// The selected files ('f' rows) of the active panel.
[[nodiscard]] int32_t SelectedFiles();
// The extension of a row name: the text after its first ".", or nullptr without one.
[[nodiscard]] const char* ExtensionOf(const char* name);

}  // namespace frame

#pragma once
// The small modal dialog of the file commands (delete question, new names, the search mask): a
// raised frame with an accept button above a cancel button and an input field, over a saved
// piece of the screen. The command draws its own contents and handles the keys.
#include <cstdint>

namespace smalldialog {

enum Answer : int { kWaiting = 0, kAccept = 1, kCancel = 2 };

constexpr int32_t kX = 210, kY = 125, kWidth = 220, kHeight = 69;

// Saves the screen under the dialog (stride 220, in the screen save buffer) and draws the frame.
void Open();
// Draws the frame again over the saved screen (a dialog shown once per row).
void DrawFrame();
// One pass of the answer loop: PollMouse, WaitFrame, UpdateCursor and the two buttons. A left
// press on a button shows it pressed; the right button cancels; so does closing the window.
[[nodiscard]] Answer Pass();
// Waits for the release and puts the saved screen back.
void Close();

}  // namespace smalldialog

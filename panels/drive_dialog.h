#pragma once
// The commands that change what a panel shows without touching files: the drive dialog, ROOT,
// the swap button and the two CLONE buttons.

namespace drivedialog {

// Origins of the drive dialog: the middle column's button or the command grid's.
enum Origin : int { kMiddleColumn = 1, kGrid = 2 };

// CHANGE DRIVE: choose a drive by its letter or the arrows; the active panel is read again
// however the dialog ends.
void DriveDialog(int origin);
// ROOT: the active panel shows the root of its drive.
void GoToRoot();
// The two panels change places; the active panel number stays.
void SwapPanels();
// Panel from is copied, selection and all, into the other panel.
void ClonePanel(int from);

}  // namespace drivedialog

#pragma once
// What every command that starts an external program shares: giving up the graphics screen,
// the mouse driver's settings around a program, the wait for a key after it, and the swap file
// that captures the output the program shows in its viewer.
#include <cstdint>
#include <initializer_list>

namespace external {

// LeaveGraphics (the whole screen into the screen save buffer), then text mode 3.
void EnterTextMode();
// StartAndWait with the driver's own mouse settings around it (RestoreMouse before, SetupMouse
// after). The exit code, or -1 when the program cannot be started.
int StartWithMouse(const char* program, std::initializer_list<const char*> args = {});
// StartWithMouse for a helper, then HoldFailure.
int StartHelper(const char* program, std::initializer_list<const char*> args = {});
// After a helper that ran and ended with a status other than 0 (no player installed, an
// archiver's error): "Press any key..." and one key, so its message stays on the text screen to
// be read. A success goes on at once; a program that could not be started (-1) is the
// command's to report.
void HoldFailure(int result);
// The graphics screen back after external programs (ReturnToGraphics), and both panels read
// again, since the programs may have changed the files they show.
void BackToGraphics();
// Prints prompt on the text screen and waits for one key (both codes of an extended key).
void PressAnyKey(const char* prompt);
// Deletes the swap file; a missing file is no error.
void DeleteSwapFile();

}  // namespace external

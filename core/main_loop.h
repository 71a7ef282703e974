#pragma once
// The main loop: one pass per display refresh until the program is asked to end.

namespace mainloop {

void Run();

// A command's quit request (the text viewer's close box): the loop ends once the running
// command has returned.
void RequestQuit();

// After a panel activation the other panel's directory is tested again on the next left click.
void ClearOtherDirectoryTested();

}  // namespace mainloop

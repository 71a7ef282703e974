#pragma once
// The full-screen text viewer: 34 lines of up to 79 characters, six scroll buttons, the cursor
// block's keys; and the view command (READ) that shows the selected files one after another.
#include <cstdint>

namespace viewer {

// How TextViewer ended.
enum ViewerResult : int32_t {
  kClosedByExit = 0,      // the exit button
  kCannotOpen = 1,        // nothing was drawn
  kNotText = 2,           // only the status line was cleared
  kClosedByEsc = 3,
  kClosedByCloseBox = 4,  // callers of the view, search and drive report end the program
};

// The line index's room: entries 0 to 24,299 hold the starts of at most this many lines, the
// end of the last and the end marker. A longer file is shown up to here, with a note.
constexpr int32_t kMaxLines = 24298;

// Shows the file (a DOS path, relative to the current directory). The swap file (any name
// whose fourth character on is its name) skips the text test and keeps the status line.
// Works entirely in the screen save buffer and gives the screen back as it was.
[[nodiscard]] int32_t TextViewer(const char* name);

// The view command: every selected file of the active panel in the viewer, in panel order.
void ViewCommand();

}  // namespace viewer

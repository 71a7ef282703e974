#pragma once
// The status line at the top of the screen (atlas::kStatusLine), messages at x = 23.
#include <cstdint>

namespace statusline {

constexpr int32_t kMessageX = 23;
constexpr int32_t kTextY = 3;

// A drawing of the line that a command asks for with every file (the name of the file under
// way, the figures): done at once when a frame has begun since the last one was done, else kept
// (a later request replacing it) and done before anything else draws on or reads the line and
// before the machine waits for a frame or a key. The screen is seen only frame by frame, so the
// line shows what drawing every request at once would show, at a fraction of the cost.
using Drawing = void (*)();
void DrawSoon(Drawing draw);
// Does now the drawing DrawSoon kept, if any.
void DrawKept();

// Both take the pointer off the screen first.
void ClearStatusLine();
void PutStatusText(int32_t x, const char* text);
// A message: the line cleared, then the text at kMessageX.
void ShowMessage(const char* text);

// The main loop, as a button's pass begins (before it may clear the line): keeps what the line
// shows, so that a command the user cancels can leave it as it was.
void Keep();
// Puts back what the line showed when Keep last ran.
void PutBack();

}  // namespace statusline

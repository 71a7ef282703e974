#pragma once
// The status line at the top of the screen (atlas::kStatusLine), messages at x = 23.
#include <cstdint>

namespace statusline {

constexpr int32_t kMessageX = 23;
constexpr int32_t kTextY = 3;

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

#pragma once
// The status line at the top of the screen: area (18, 1, 575, 15), messages at x = 23.
#include <cstdint>

namespace statusline {

constexpr int32_t kMessageX = 23;

// Both take the pointer off the screen first.
void ClearStatusLine();
void PutStatusText(int32_t x, const char* text);
// A message: the line cleared, then the text at kMessageX.
void ShowMessage(const char* text);

}  // namespace statusline

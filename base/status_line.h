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

}  // namespace statusline

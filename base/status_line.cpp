// The status line.
#include "base/status_line.h"

#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace statusline {

void ClearStatusLine() {
  mouse::HideCursor();
  const skin::Rect line = atlas::kStatusLine;
  vesa::FillRect(line.x, line.y, line.w, line.h, colour::kStatus);
}

void PutStatusText(int32_t x, const char* text) {
  mouse::HideCursor();
  font::DrawText(x, kTextY, text, colour::kText, colour::kStatus);
}

void ShowMessage(const char* text) {
  ClearStatusLine();
  PutStatusText(kMessageX, text);
}

}  // namespace statusline

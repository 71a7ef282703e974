// The status line.
#include "base/status_line.h"

#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace statusline {

void ClearStatusLine() {
  mouse::HideCursor();
  vesa::FillRect(18, 1, 575, 15, colour::kStatus);
}

void PutStatusText(int32_t x, const char* text) {
  mouse::HideCursor();
  font::DrawText(x, 3, text, colour::kText, colour::kStatus);
}

void ShowMessage(const char* text) {
  ClearStatusLine();
  PutStatusText(kMessageX, text);
}

}  // namespace statusline

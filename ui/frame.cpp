// The command frame of the tools.
#include "ui/frame.h"

#include <cstring>

#include "base/status_line.h"
#include "panels/panel.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace frame {

void Pass() {
  mouse::PollMouse();
  vesa::WaitFrame();
  mouse::UpdateCursor();
}

void WaitNoButtons() {
  while (mouse::State().buttons != 0) Pass();
}

void Status(const char* text) {
  statusline::ClearStatusLine();
  statusline::PutStatusText(statusline::kMessageX, text);
}

void PressButton(skin::Rect button) {
  mouse::HideCursor();
  const skin::Rect overlay = button.w == 128 ? atlas::kPressedWide : atlas::kPressed;
  skin::PutMasked(skin::kMain, overlay, button.x, button.y);
}

void ReleaseButton(skin::Rect button) {
  WaitNoButtons();
  mouse::HideCursor();
  skin::Put(skin::kMain, button, button.x, button.y);
}

void DrawCaretField(const char* text, skin::Rect field, int32_t tx, int32_t ty) {
  constexpr size_t kShown = 60;
  char shown[kShown + 2];
  size_t length = std::strlen(text);
  if (length > kShown) length = kShown;
  std::memcpy(shown, text, length);
  shown[length] = static_cast<char>(font::kCaret);
  shown[length + 1] = '\0';
  mouse::HideCursor();
  vesa::FillRect(field.x, field.y, field.w, field.h, colour::kBlack);
  font::DrawText(tx, ty, shown, colour::kText, colour::kBlack);
}

int32_t SelectedFiles() {
  const panel::Panel& active = panel::Get(panel::Active());
  int32_t count = 0;
  for (int32_t i = 0; i < active.count; ++i) {
    if (active.entries[i].text[0] == panel::kSelectedFile) ++count;
  }
  return count;
}

const char* ExtensionOf(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot == nullptr ? nullptr : dot + 1;
}

}  // namespace frame

// The command frame of the tools.
#include "ui/frame.h"

#include <cstring>

#include "panels/panel.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace frame {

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

// The command frame of the tools.
#include "ui/frame.h"

#include <cstring>

#include "panels/panel.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace frame {

// The rectangle is cleared to black before the text is drawn, so a shorter text leaves no
// characters of a longer one behind.
void DrawCaretField(const char* text, skin::Rect field, int32_t tx, int32_t ty, bool marked) {
  mouse::HideCursor();
  vesa::FillRect(field.x, field.y, field.w, field.h, colour::kBlack);
  font::DrawFieldText(tx, ty, text, marked);
}

// Counts the rows whose first text byte is panel::kSelectedFile; an empty panel gives 0.
int32_t SelectedFiles() {
  const panel::Panel& active = panel::Get(panel::Active());
  int32_t count = 0;
  for (int32_t i = 0; i < active.count; ++i) {
    if (active.entries[i].text[0] == panel::kSelectedFile) ++count;
  }
  return count;
}

// strchr finds the first dot, so "a.tar.gz" gives "tar.gz", and a name ending in a dot gives an
// empty string rather than nullptr.
const char* ExtensionOf(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot == nullptr ? nullptr : dot + 1;
}

}  // namespace frame

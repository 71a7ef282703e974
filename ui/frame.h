#pragma once
// What the commands of the tools share around their work besides the modal kit (base/modal.h,
// base/buttons.h, statusline::ShowMessage): the input field and the selection's counts.
#include <cstdint>

#include "screen/skin.h"

namespace frame {

// An input field: the rectangle in the field colour, then the text and the caret glyph at
// (tx, ty), the text inverted while marked. Text beyond 60 characters is not shown.
void DrawCaretField(const char* text, skin::Rect field, int32_t tx, int32_t ty,
                    bool marked = false);

// The selected files ('f' rows) of the active panel.
[[nodiscard]] int32_t SelectedFiles();
// The extension of a row name: the text after its first ".", or nullptr without one.
[[nodiscard]] const char* ExtensionOf(const char* name);

}  // namespace frame

#pragma once
// The volume label editor of the format and relabel dialogs: eleven characters at most, upper
// case, the characters a DOS volume label may hold.
#include <cstdint>

#include "panels/edit_result.h"
#include "screen/skin.h"

namespace labeleditor {

constexpr int32_t kMaxLabel = 11;
constexpr int32_t kLabelBytes = kMaxLabel + 1;

using Result = edit::Result;
using enum edit::Result;

// One key's effect on text (kLabelBytes bytes). Extended keys arrive here as 0 and change nothing.
// With marked (a label the dialog put there) set, a character the label takes replaces the
// text; Backspace and extended keys keep it for editing (and clear marked).
[[nodiscard]] Result LabelKey(char* text, int key, bool* marked = nullptr);
// Reads one waiting key (both codes of an extended key) and applies it; a character code page
// 437 lacks is refused in sight over field, which the caller draws again.
[[nodiscard]] Result LabelEditor(char* text, skin::Rect field, bool* marked = nullptr);
// The field: FillRect (x, y, w, 13) in the field colour, the text (inverted while marked) and
// the caret at (tx, ty).
void DrawLabelField(const char* text, int32_t x, int32_t y, int32_t w, int32_t tx, int32_t ty,
                    bool marked = false);

}  // namespace labeleditor

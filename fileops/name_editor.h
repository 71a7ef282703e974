#pragma once
// The name field of the rename and make-directory dialogs: an 8.3 editor (the line editor of
// the panels) or, with long names on, a long-name editor with a movable caret and a window of
// 13 characters that scrolls over a text of up to 254.
#include <cstdint>

#include "panels/edit_result.h"
#include "screen/skin.h"

namespace nameeditor {

constexpr int32_t kLongMax = 254;
constexpr int32_t kWindow = 13;

struct LongLine {
  char text[kLongMax + 1];
  int32_t length;
  int32_t caret;
  int32_t windowStart;
};

using Result = edit::Result;
using enum edit::Result;

// BIOS key codes of the separate cursor block.
constexpr uint16_t kHome = 0x47E0, kEnd = 0x4FE0, kLeft = 0x4BE0, kRight = 0x4DE0, kDelete = 0x53E0;

// A line holding text, caret at its end, the window on its last 13 characters.
void StartLong(LongLine& line, const char* text);
// One key (its 16-bit BIOS code) applied to the text, and the window kept around the caret.
[[nodiscard]] Result LongKey(LongLine& line, uint16_t code);
// The characters the field shows from the window start.
[[nodiscard]] int32_t ShownLength(const LongLine& line);
// Draws the field, the two MORE marks and the caret bar.
void DrawLong(const LongLine& line);

// The dialog's question: the small dialog's frame is drawn, the title put at (titleX, titleY),
// the text edited in the mode win_long_names chooses. True when accepted with a non-empty text,
// which is then in out (size bytes; the 8.3 text without its caret). Leaves the dialog on the
// screen: the caller restores what lies under it.
[[nodiscard]] bool AskName(skin::Rect title, int32_t titleX, int32_t titleLongY, int32_t title83Y,
                           const char* initial, char* out, int32_t size);

}  // namespace nameeditor

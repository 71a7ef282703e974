#pragma once
// The name field of the rename, make-directory and pack dialogs: an 8.3 editor (the line editor
// of the panels) or, with long names on, a long-name editor with a movable caret and a window of
// 13 characters that scrolls over a text of up to 254. A name the dialog puts in the field is
// shown marked: the first character typed replaces it, any other key keeps it for editing.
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
  bool marked;  // the text is the value the dialog put there, shown inverted
};

using Result = edit::Result;
using enum edit::Result;

// BIOS key codes of the separate cursor block.
constexpr uint16_t kHome = 0x47E0, kEnd = 0x4FE0, kLeft = 0x4BE0, kRight = 0x4DE0, kDelete = 0x53E0;

// A line holding text, caret at its end, the window on its last 13 characters; marked when
// asked and the text is not empty.
void StartLong(LongLine& line, const char* text, bool marked = false);
// One key (its 16-bit BIOS code) applied to the text, and the window kept around the caret.
// While the text is marked a character replaces it; any other key unmarks it and then acts.
// keycodes::kRefusedCharacter with the character it stands for (kbd::CharacterOfLastRead)
// types that character, which the code page lacks, as its sequence: a long name takes any
// letter. Positions, the length and kLongMax count bytes; the window counts cells.
[[nodiscard]] Result LongKey(LongLine& line, uint16_t code, uint32_t character = 0);
// The bytes of the characters the field shows from the window start.
[[nodiscard]] int32_t ShownLength(const LongLine& line);
// The cells from the window start to the caret (at most kWindow).
[[nodiscard]] int32_t CellsBefore(const LongLine& line);
// Draws the field, the two MORE marks (unless the dialog has no room for them) and the caret
// bar.
void DrawLong(const LongLine& line, bool moreMarks = true);

// A dialog's title picture: the skin it is in, its region there, and where it goes in the
// long-name mode and in the 8.3 mode; whether the MORE marks above the field have room beside it.
struct Title {
  int skin;
  skin::Rect picture;
  int32_t x, longY, shortY;
  bool moreMarks = true;
};

// The dialog's question: the small dialog's frame is drawn with the title, and text (size bytes)
// edited in the mode win_long_names chooses, starting from what it holds (marked). When the
// dialog ends text holds what was typed (the 8.3 text without its caret), accepted or not; true
// when accepted with a non-empty text. Leaves the dialog on the screen: the caller restores
// what lies under it.
[[nodiscard]] bool AskName(const Title& title, char* text, int32_t size);

}  // namespace nameeditor

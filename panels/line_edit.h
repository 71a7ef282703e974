#pragma once
// The line editor of the small dialogs: an 8.3 name or mask typed key by key, upper case (the
// code page's accented letters as DOS upper-cases them), with a caret bar after it.
#include <cstdint>

#include "panels/edit_result.h"

namespace lineedit {

constexpr int32_t kTextBytes = 14;  // 12 characters, the caret and the zero

struct Line {
  char text[kTextBytes];  // without the caret
  int32_t length;
  int32_t dot;        // 1 once a "." is in the text
  int32_t dotIndex;   // length just after the "." was typed
  int32_t marked;     // 1 while the text is the value the dialog put there, shown inverted: the
                      // first character typed replaces it, any other key keeps it for editing
};

// What a key did.
using Result = edit::Result;
using enum edit::Result;

// An empty line.
void Start(Line& line);
// A line holding text as it is (a name the dialog puts there, at most 12 characters, its first
// "." known), marked when it is not empty.
void StartMarked(Line& line, const char* text);
// One key's effect on the text (extended keys, which arrive as 0 and a second code, are passed
// here with key 0 and change nothing).
[[nodiscard]] Result EditKey(Line& line, int key);
// Draws the field (300, 168, 115, 13) with the text (inverted while marked) and the caret.
void DrawField(const Line& line);
// Reads one waiting key (both codes of an extended key), applies it and draws the field again;
// a character code page 437 lacks is refused in sight.
[[nodiscard]] Result EditLine(Line& line);

}  // namespace lineedit

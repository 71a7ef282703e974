#pragma once
// What one key did to a text being edited; the line editor, the name editor and the label
// editor all answer with it.

namespace edit {

enum Result : int { kContinue = 0, kEnter = 1, kEscape = 2 };

}  // namespace edit

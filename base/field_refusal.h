#pragma once
// A typed character that an input field cannot hold, because the code page in force has no form
// of it: refused in sight, never lost unseen.
#include <cstdint>

#include "screen/skin.h"

namespace fieldrefusal {

// The message the status line shows, followed by the code page's number and "!".
inline constexpr char kMessage[] = "Error: No such letter in code page ";

// The field flashes (a few frames in the text colour) and the status line says why; the caller
// draws the field again afterwards.
void Refuse(skin::Rect field);

}  // namespace fieldrefusal

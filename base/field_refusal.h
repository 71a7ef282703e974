#pragma once
// A typed character that an input field cannot hold, because code page 437 has no form of it:
// refused in sight, never lost unseen.
#include <cstdint>

#include "screen/skin.h"

namespace fieldrefusal {

// The message the status line shows.
inline constexpr char kMessage[] = "Error: No such letter in code page 437!";

// The field flashes (a few frames in the text colour) and the status line says why; the caller
// draws the field again afterwards.
void Refuse(skin::Rect field);

}  // namespace fieldrefusal

#pragma once
// The skin atlas: every region of the two skin pictures the program copies to the screen.
// (First entries only; the full table comes with the finished art.)
#include "screen/skin.h"

namespace atlas {

// The four areas of the main skin that start-up paints over; hidden pictures live inside them.
constexpr skin::Rect kLeftList{2, 49, 292, 306};
constexpr skin::Rect kRightList{337, 49, 292, 306};
constexpr skin::Rect kInfoLeft{50, 357, 112, 24};
constexpr skin::Rect kInfoRight{204, 357, 99, 24};

// Main skin, hidden regions.
constexpr skin::Rect kPointer{105, 72, 16, 16};         // masked; hot spot top-left
constexpr skin::Rect kClosePressed{6, 56, 17, 17};      // drawn at (0, 0)
constexpr skin::Rect kPressed{7, 96, 127, 18};          // masked overlay, 127-wide grid buttons
constexpr skin::Rect kPressedWide{7, 116, 128, 18};     // masked overlay, 128-wide grid buttons
constexpr skin::Rect kAboutPressed{6, 77, 46, 17};      // drawn at (594, 0)

// Dialog skin.
constexpr skin::Rect kAboutPicture{392, 0, 248, 180};   // drawn at (196, 142)

}  // namespace atlas

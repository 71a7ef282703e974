#pragma once
// Where the viewer's parts stand on its screen: the text area, the position figure, the Exit
// button and the six scroll buttons with their faces, and the hit table of them all.
#include <cstdint>

#include "base/hit_table.h"
#include "screen/atlas.h"
#include "screen/skin.h"

namespace viewerlayout {

constexpr skin::Rect kTextArea{5, 23, 632, 408};
constexpr int32_t kPositionX = 272;
constexpr int32_t kPositionY = 444;

enum Id : int32_t { kExit = 1, kLineUp, kLineDown, kPageUp, kPageDown, kFirst, kLast, kClose };

constexpr hittable::HitRegion kTable[] = {
    {kExit, 4, 451, 69, 25},      {kLineUp, 128, 440, 23, 17},  {kLineDown, 128, 460, 24, 17},
    {kPageUp, 161, 440, 47, 17},  {kPageDown, 161, 460, 47, 17}, {kFirst, 219, 440, 47, 17},
    {kLast, 219, 460, 47, 17},    {kClose, 0, 0, 17, 17},        {hittable::kEnd, 0, 0, 0, 0},
};

// The six scroll buttons: normal and pressed face, and where they stand (ids 2 to 7).
struct ScrollButton {
  skin::Rect normal, pressed;
  int32_t x, y;
};
constexpr ScrollButton kScrollButtons[] = {
    {atlas::kUpArrow, atlas::kUpArrowPressed, 128, 440},
    {atlas::kDownArrow, atlas::kDownArrowPressed, 128, 460},
    {atlas::kViewerUp3, atlas::kViewerUp3Pressed, 161, 440},
    {atlas::kViewerDown3, atlas::kViewerDown3Pressed, 161, 460},
    {atlas::kViewerUp4, atlas::kViewerUp4Pressed, 219, 440},
    {atlas::kViewerDown4, atlas::kViewerDown4Pressed, 219, 460},
};
constexpr int32_t kExitX = 4;
constexpr int32_t kExitY = 451;

}  // namespace viewerlayout

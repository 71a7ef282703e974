#pragma once
// The desktop icon's files: a PNG for each size it is drawn at, and the largest drawing as SVG.
#include <string>

#include "art/skin/files.h"

namespace skinart {

// Writes dir/zephanor-N.png (RGBA, transparent ground) for every size of kIconSizes and
// dir/zephanor.svg (the 256-pixel drawing as rectangles, so it scales without blur). The
// directory is made when missing.
[[nodiscard]] bool WriteIcons(const std::string& dir, const Palette& palette);

}  // namespace skinart

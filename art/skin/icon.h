#pragma once
// The desktop icon: the program's own start-up screen, shrunk to 128 x 128.
#include <string>

#include "art/skin/files.h"

namespace skinart {

// Writes a 128 x 128 RGBA PNG of the main skin as the screen shows it after start-up (the hidden
// areas covered), shrunk five times with a thin dark frame on a transparent ground.
[[nodiscard]] bool WriteIcon(const std::string& path, const Canvas& mainSkin, const Palette& palette);

}  // namespace skinart

#pragma once
// PNG previews for reviewing the art: both pictures at twice their size and a contact sheet of
// every atlas region, enlarged and labelled with its coordinates.
#include <string>

#include "art/skin/files.h"

namespace skinart {

[[nodiscard]] bool WritePreviews(const std::string& dir, const Canvas& mainSkin,
                                 const Canvas& dialogSkin, const Palette& palette);

}  // namespace skinart

// Review pictures of the skins.
#include "art/skin/preview.h"

#include <filesystem>

namespace skinart {

bool WritePreviews(const std::string& dir, const Canvas& mainSkin, const Canvas& dialogSkin,
                   const Palette& palette) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return WritePng(dir + "/main.png", mainSkin.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/dialog.png", dialogSkin.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/atlas.png", mainSkin.px, kWidth, kHeight, palette, 1);
}

}  // namespace skinart

// The dialog skin: the about picture, the format dialog, the second Format look and the
// archive caption.
#include "art/skin/pictures.h"
#include "screen/atlas.h"

namespace skinart {

void DrawDialogSkin(Canvas& c) {
  c.Fill({0, 0, kWidth, kHeight}, ink::kFace);
}

}  // namespace skinart

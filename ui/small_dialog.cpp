// The small dialog of the file commands.
#include "base/modal.h"
#include "ui/small_dialog.h"

#include "base/hit_table.h"
#include "base/quit.h"
#include "screen/atlas.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace smalldialog {
namespace {

// Two 69 by 25 regions, id 1 for accept above id 2 for cancel; the kEnd row closes the table for
// the hit test.
constexpr int32_t kButtonX = 217, kAcceptY = 132, kCancelY = 161;
constexpr hittable::HitRegion kButtons[] = {
    {1, kButtonX, kAcceptY, 69, 25}, {2, kButtonX, kCancelY, 69, 25}, {hittable::kEnd, 0, 0, 0, 0}};

}  // namespace

// Open and Close work as a pair: the area goes to the start of the screen save buffer with stride
// kWidth, and Close puts it back from the same place.
void Open() {
  mouse::HideCursor();
  vesa::GetScreenRect(vesa::SaveBuffer(), kX, kY, kWidth, kHeight);
  DrawFrame();
}

void DrawFrame() {
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kSmallDialog, kX, kY);
}

// A click on either button is checked before the host closing; kWaiting tells the caller to keep
// looping.
Answer Pass() {
  modal::Pass();
  const modal::Click click = modal::DialogButtons(kButtons, kButtonX, kAcceptY, kCancelY);
  if (click != modal::Click::kNone) return click == modal::Click::kAccept ? kAccept : kCancel;
  if (quit::HostClosing()) return kCancel;
  return kWaiting;
}

// The release is awaited first, so the pressed button face stays on screen until the button comes
// up.
void Close() {
  modal::WaitLeftUp();
  mouse::HideCursor();
  vesa::PutImageRect(vesa::SaveBuffer(), kX, kY, kWidth, kHeight, kWidth);
  modal::Pass();
  mouse::HideCursor();
}

}  // namespace smalldialog

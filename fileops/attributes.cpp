// Attributes: for each selected row in turn a dialog with four check boxes (read-only, system,
// hidden, archive); accepted settings are written back. Esc skips the rest.
#include <cstring>

#include "base/buttons.h"
#include "base/config.h"
#include "base/hit_table.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "fileops/commands.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace fileops {
namespace {

// Dialog geometry; the same rectangle is saved before drawing and put back after the dialog
// closes.
constexpr int32_t kDialogX = 228, kDialogY = 185, kDialogW = 220, kDialogH = 101;
constexpr int32_t kBoxX = 319, kBoxSize = 12;
// Rows of the four boxes, in the same order as kBits and the local state array; box i answers to
// hit id i + 3.
constexpr int32_t kBoxY[4] = {213, 230, 247, 264};
constexpr uint8_t kBits[4] = {dos::kAttrReadOnly, dos::kAttrSystem, dos::kAttrHidden, dos::kAttrArchive};
constexpr int32_t kButtonX = 235, kAcceptY = 192, kCancelY = 254;
// Hit ids: 1 is the accept button, 2 the cancel button, 3 to 6 the four boxes; kEnd closes the
// table.
constexpr hittable::HitRegion kTable[] = {
    {1, kButtonX, kAcceptY, 69, 25}, {2, kButtonX, kCancelY, 69, 25},
    {3, kBoxX, 213, kBoxSize, kBoxSize}, {4, kBoxX, 230, kBoxSize, kBoxSize},
    {5, kBoxX, 247, kBoxSize, kBoxSize}, {6, kBoxX, 264, kBoxSize, kBoxSize},
    {hittable::kEnd, 0, 0, 0, 0}};

// AttribCommand counts only kWritten; read, write and skip results are otherwise treated alike.
enum DialogResult : int { kWritten = 0, kReadFailed = 1, kSkipped = 2, kWriteFailed = 3 };

// Once set by Esc or a host close, every later AttribDialog call in the same command returns
// kSkipped without reading anything; AttribCommand clears it at its start.
bool gAbort = false;

void DrawBox(int32_t box, bool set) {
  mouse::HideCursor();
  if (set) {
    skin::Put(skin::kMain, config::settings.check_shape == 2 ? atlas::kTickCheck : atlas::kTickCross,
              kBoxX, kBoxY[box]);
  } else {
    vesa::FillRect(kBoxX, kBoxY[box], kBoxSize, kBoxSize, colour::kBlack);
  }
}

DialogResult AttribDialog(const char* name, bool directory) {
  if (gAbort) return kSkipped;
  uint8_t attribute = 0;
  // A failed read returns before anything is drawn or saved, so no screen needs restoring.
  if (dos::GetAttributes(name, &attribute) != dos::kOk) return kReadFailed;
  bool state[4];
  for (int32_t i = 0; i < 4; ++i) state[i] = (attribute & kBits[i]) != 0;

  // The screen under the dialog is kept here and put back after the loop, whichever way the loop
  // ends.
  uint8_t* save = vesa::SaveBuffer();
  mouse::HideCursor();
  vesa::GetScreenRect(save, kDialogX, kDialogY, kDialogW, kDialogH);
  skin::Put(skin::kMain, atlas::kAttributesDialog, kDialogX, kDialogY);
  for (int32_t i = 0; i < 4; ++i) DrawBox(i, false);
  vesa::FillRect(kButtonX, 223, 69, 25, colour::kStatus);
  statusline::ClearStatusLine();
  char text[80] = "";
  // AppendTextCut keeps the text within 80 bytes, so a long name is cut on the status line.
  AppendTextCut(text, sizeof text, directory ? "Changing attributes of directory " : "Changing attributes of file ");
  AppendTextCut(text, sizeof text, name);
  statusline::PutStatusText(statusline::kMessageX, text);
  statusline::PutStatusText(460, "(<ESC> -> Abort)");
  for (int32_t i = 0; i < 4; ++i) {
    if (state[i]) DrawBox(i, true);
  }

  bool accepted = false;
  for (;;) {
    modal::Pass();
    const mouse::Input& input = mouse::State();
    const int32_t id = hittable::HitTest(kTable, input.x, input.y);
    // Keys are checked before the mouse: any key other than Esc is read and dropped, and that pass
    // ignores the mouse.
    if (keyboard::KeyWaiting()) {
      if (keyboard::ReadKey() == 27) {
        gAbort = true;
        break;
      }
      continue;
    }
    if (quit::HostClosing()) {
      gAbort = true;
      break;
    }
    if (input.buttons == 1 && id >= 3 && id <= 6) {
      const int32_t box = id - 3;
      state[box] = !state[box];
      DrawBox(box, state[box]);
      // Without waiting for release, a held button would flip the box again on every pass.
      modal::WaitLeftUp();  // one click toggles once
    } else if (input.buttons == 1 && (id == 1 || id == 2)) {
      mouse::HideCursor();
      skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kButtonX, id == 1 ? kAcceptY : kCancelY);
      modal::WaitLeftUp();
      accepted = id == 1;
      break;
    } else if (input.buttons == 2) {
      mouse::HideCursor();
      skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kButtonX, kCancelY);
      while (mouse::State().buttons == 2 && !quit::HostClosing()) modal::Pass();
      break;
    } else if (input.buttons != 0) {
      // Any other button combination is waited out and ignored.
      modal::WaitLeftUp();
    }
  }
  mouse::HideCursor();
  vesa::PutImageRect(save, kDialogX, kDialogY, kDialogW, kDialogH, kDialogW);
  // Cancel, Esc, right click and host close all leave the file's attributes as they were.
  if (!accepted) return kSkipped;
  // The value is rebuilt from the four boxes alone, so any attribute bit outside kBits that was
  // read is not written back.
  uint8_t value = 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (state[i]) value = static_cast<uint8_t>(value | kBits[i]);
  }
  return dos::SetAttributes(name, value) == dos::kOk ? kWritten : kWriteFailed;
}

}  // namespace

void AttribCommand() {
  gAbort = false;
  buttons::ShowPressedButton(kAttributesButton);
  RetryLeftovers();
  modal::WaitLeftUp();
  mouse::HideCursor();
  const panel::Panel& p = panel::Get(panel::Active());
  (void)drives::SelectDrive(DriveOf(p.path));
  int32_t changed = 0;
  // Only rows within panel::Rows() are visited, one dialog per selected file or directory.
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    if (kind != panel::kSelectedFile && kind != panel::kSelectedDirectory) continue;
    char name[panel::kNameWidth];
    panel::RowName(p.entries[row], name);
    if (AttribDialog(name, kind == panel::kSelectedDirectory) == kWritten) ++changed;
  }
  if (changed > 0) {
    display::RereadActivePanel();
    // The other panel is reread only when both panels show the same path.
    if (std::strcmp(panel::Get(1).path, panel::Get(2).path) == 0) display::RereadPassivePanel();
  }
  mouse::HideCursor();
  skin::Put(skin::kMain, kAttributesButton, kAttributesButton.x, kAttributesButton.y);
  statusline::ClearStatusLine();
}

}  // namespace fileops

// The drive dialog, ROOT, swap and clone.
#include "base/modal.h"
#include "panels/drive_dialog.h"

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/hit_table.h"
#include "base/quit.h"
#include "base/text.h"
#include "panels/cursor.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "panels/scroll_bar.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace drivedialog {
namespace {

using hittable::HitRegion;

constexpr int32_t kFrameX = atlas::kDriveBoxAt.x, kFrameY = atlas::kDriveBoxAt.y;
enum DialogId : int32_t { kAccept = 1, kCancel = 2, kUp = 3, kDown = 4 };
constexpr HitRegion Region(int32_t id, skin::Rect r) { return HitRegion{id, r.x, r.y, r.w, r.h}; }
constexpr HitRegion kDialogTable[] = {
    Region(kAccept, atlas::kDriveAccept), Region(kCancel, atlas::kDriveCancel),
    Region(kUp, atlas::kDriveUp), Region(kDown, atlas::kDriveDown), {hittable::kEnd, 0, 0, 0, 0}};
constexpr int32_t kArrowX = atlas::kDriveUp.x, kUpY = atlas::kDriveUp.y, kDownY = atlas::kDriveDown.y;
constexpr skin::Rect kDriveField = atlas::kDriveField;

// The failure box and the part of the save buffer that holds the screen under it.
constexpr int32_t kBoxX = atlas::kMessageBoxAt.x, kBoxY = atlas::kMessageBoxAt.y;
constexpr int32_t kMessageX = atlas::kMessageTextAt.x, kMessageY = atlas::kMessageTextAt.y;
constexpr HitRegion kBoxTable[] = {Region(1, atlas::kMessageOk), {hittable::kEnd, 0, 0, 0, 0}};
constexpr int32_t kBoxOkX = atlas::kMessageOk.x, kBoxOkY = atlas::kMessageOk.y - 1;

constexpr skin::Rect kChangeDriveButton = atlas::kChangeDriveButton;
constexpr skin::Rect kChangeDriveGrid = atlas::GridButtonOf(hittable::kChangeDriveGrid);
constexpr skin::Rect kRootButton = atlas::GridButtonOf(hittable::kRoot);
constexpr skin::Rect kCloneRight = atlas::kCloneRightButton;
constexpr skin::Rect kCloneLeft = atlas::kCloneLeftButton;

// Below the dialog's frame, a strip in its colours: the host directory behind the drive shown,
// and "ro" when the drive is write-protected. The whole screen is put back when the dialog
// closes, so the strip goes with it.
constexpr skin::Rect kHostStrip{kFrameX, kFrameY + atlas::kDriveBox.h, atlas::kDriveBox.w, 17};
constexpr skin::Rect kHostField{kHostStrip.x + 6, kHostStrip.y + 2, kHostStrip.w - 12, font::kCellHeight};
constexpr int32_t kHostCells = kHostField.w / font::kCellWidth;
constexpr char kReadOnlyMark[] = " ro";
constexpr char kCutMark[] = "..";
constexpr uint8_t kFrameLine = 5;  // the green outer line of the dialog's frame
static_assert(kHostStrip.y + kHostStrip.h <= vesa::kScreenHeight);

char gHostText[dos::kMaxPath * 4];  // a drive's host directory, kept off the stack

// The end of text in at most cells characters: a longer text loses its beginning, which says
// least about where the drive lies, and shows the cut.
void KeepEnd(const char* text, int32_t cells, char* out, int32_t size) {
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  out[0] = '\0';
  if (length <= cells) {
    text::AppendTextCut(out, size, text);
    return;
  }
  const int32_t mark = static_cast<int32_t>(sizeof kCutMark) - 1;
  text::AppendTextCut(out, size, kCutMark);
  text::AppendTextCut(out, size, text + length - (cells - mark));
}

void ShowHost(char letter) {
  bool readOnly = false;
  char shown[kHostCells + 1] = "";
  if (dos::DriveHostText(letter - 'A', gHostText, sizeof gHostText, &readOnly) == dos::kOk) {
    const int32_t mark = readOnly ? static_cast<int32_t>(sizeof kReadOnlyMark) - 1 : 0;
    KeepEnd(gHostText, kHostCells - mark, shown, sizeof shown);
    if (readOnly) text::AppendTextCut(shown, sizeof shown, kReadOnlyMark);
  }
  const skin::Rect s = kHostStrip;
  vesa::FillRect(s.x, s.y, s.w, s.h, kFrameLine);
  vesa::FillRect(s.x + 1, s.y, s.w - 2, s.h - 1, colour::kPanel);
  vesa::FillRect(s.x + 2, s.y, s.w - 4, s.h - 2, colour::kStatus);
  vesa::FillRect(kHostField.x, kHostField.y, kHostField.w, kHostField.h, colour::kBlack);
  font::DrawText(kHostField.x + 2, kHostField.y, shown, colour::kText, colour::kBlack);
}

void ShowDrive(int32_t position) {
  const char letter = drives::DriveList()[position - 1];
  char text[20] = {letter, ':', '\0'};
  std::strncat(text, drives::DriveLabel(letter), sizeof text - 3);
  mouse::HideCursor();
  vesa::FillRect(kDriveField.x, kDriveField.y, kDriveField.w, kDriveField.h, colour::kBlack);
  font::DrawText(kDriveField.x, kDriveField.y, text, colour::kText, colour::kBlack);
  ShowHost(letter);
}

void DrawDialog(int32_t position) {
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kDriveBox, kFrameX, kFrameY);
  ShowDrive(position);
}

// 'No disk in drive!' or 'Drive not ready!' until its Ok is pressed; then the drive that was
// current before the dialog is current again.
void FailureBox(int result, char startLetter) {
  uint8_t* save = vesa::SaveBuffer() + vesa::kScreenBytes;
  const skin::Rect box = atlas::kMessageBox;
  mouse::HideCursor();
  vesa::GetScreenRect(save, kBoxX, kBoxY, box.w, box.h);
  skin::Put(skin::kMain, box, kBoxX, kBoxY);
  skin::Put(skin::kMain, result == drives::kNoDisk ? atlas::kNoDiskText : atlas::kNotReadyText,
            kMessageX, kMessageY);
  for (;;) {
    modal::Pass();
    const mouse::Input& input = mouse::State();
    if (input.buttons != 0 && hittable::HitTest(kBoxTable, input.x, input.y) == 1) break;
    if (quit::HostClosing()) break;
  }
  mouse::HideCursor();
  skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kBoxOkX, kBoxOkY);
  modal::WaitLeftUp();
  mouse::HideCursor();
  vesa::PutImageRect(save, kBoxX, kBoxY, box.w, box.h, box.w);
  (void)drives::SelectDrive(startLetter);
}

// A drive chosen: made current and the active panel set to its current directory; true then.
// Otherwise the failure box, and false.
bool Choose(char letter, char startLetter) {
  const int result = drives::SelectDrive(letter);
  if (result == drives::kReady) {
    panel::Panel& p = panel::Edit(panel::Active());
    char path[panel::kPathBytes];
    if (display::CurrentPath(path, sizeof path)) std::memcpy(p.path, path, std::strlen(path) + 1);
    return true;
  }
  FailureBox(result, startLetter);
  return false;
}

void StepArrow(int32_t& position, int32_t step, skin::Rect pressed, skin::Rect normal, int32_t y) {
  mouse::HideCursor();
  skin::Put(skin::kMain, pressed, kArrowX, y);
  position += step;
  ShowDrive(position);
  modal::WaitLeftUp();
  mouse::HideCursor();
  skin::Put(skin::kMain, normal, kArrowX, y);
}

// Draws a panel at its top with its bar, totals and summary (after swap and clone).
void ShowPanel(int number) {
  // The totals belong to the listing, so they travel with it (before the summary: on the left
  // they clear its box).
  display::DrawListingTotals(number);
  display::ShowMarks(number);
}

char ActiveDrive() { return panel::Get(panel::Active()).path[0]; }

}  // namespace

void DriveDialog(int origin) {
  const char startLetter = drives::CurrentDrive();
  const char* list = drives::DriveList();
  const int32_t count = drives::DriveCount();
  int32_t position = 1;
  for (int32_t i = 0; i < count; ++i) {
    if (list[i] == startLetter) position = i + 1;
  }
  mouse::LeaveGraphics();
  if (origin == kMiddleColumn) {
    skin::Put(skin::kMain, atlas::kChangeDrivePressed, kChangeDriveButton.x, kChangeDriveButton.y);
  } else {
    skin::PutMasked(skin::kMain, atlas::kPressed, kChangeDriveGrid.x, kChangeDriveGrid.y);
  }
  DrawDialog(position);
  modal::WaitLeftUp();
  for (bool open = count > 0; open;) {
    modal::Pass();
    const mouse::Input& input = mouse::State();
    const int32_t id = hittable::HitTest(kDialogTable, input.x, input.y);
    // The wheel moves down the drive list (A:, B:, C:, ...) a drive a notch as it turns towards
    // the user, and back up as it turns away; the arrows' faces stay.
    if (const int32_t turned = std::clamp(position + input.wheel, 1, count); turned != position) {
      position = turned;
      ShowDrive(position);
    }
    if (keyboard::KeyWaiting()) {
      const int key = ascii::UpperKey(keyboard::ReadWholeKey());
      if (key == 0) continue;  // an extended key
      if (key >= 'A' && key <= 'Z' && std::memchr(list, key, static_cast<size_t>(count))) {
        if (Choose(static_cast<char>(key), startLetter)) break;
        DrawDialog(position);
      }
      continue;
    }
    if (input.buttons == 1 && id == kAccept) {
      skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, 207, 207);
      modal::WaitLeftUp();
      if (Choose(list[position - 1], startLetter)) break;
      DrawDialog(position);
    } else if (input.buttons == 1 && id == kDown) {
      if (position > 1) {
        StepArrow(position, -1, atlas::kDownArrowPressed, atlas::kDownArrow, kDownY);
      }
    } else if (input.buttons == 1 && id == kUp) {
      if (position < count) {
        StepArrow(position, +1, atlas::kUpArrowPressed, atlas::kUpArrow, kUpY);
      }
    } else if (input.buttons == 1 && id == kCancel) {
      mouse::HideCursor();
      skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, 207, 236);
      modal::WaitLeftUp();
      open = false;
    } else if (input.buttons == 1 || input.buttons == 2 || quit::HostClosing()) {
      open = false;
    }
  }
  mouse::HideCursor();
  vesa::PutImageRect(vesa::SaveBuffer(), 0, 0, vesa::kScreenWidth, vesa::kScreenHeight,
                     vesa::kScreenWidth);
  const int active = panel::Active();
  display::LoadPanel(active, panel::Get(active).path);
}

void GoToRoot() {
  panel::Panel& p = panel::Edit(panel::Active());
  mouse::HideCursor();
  skin::PutMasked(skin::kMain, atlas::kPressed, kRootButton.x, kRootButton.y);
  if (std::strlen(p.path) > 3) p.path[3] = '\0';
  const bool entered = p.path[0] != ' ' && dos::ChangeDirectory(p.path) == dos::kOk;
  if (!entered) std::strcpy(p.path, " ");
  p.count = 0;
  p.totalBytes = 0;
  p.fileCount = 0;
  p.dirCount = 0;
  p.top = 0;
  if (entered) {
    display::RereadActivePanel();
  } else {
    // count 0 must also show no rows: the old listing goes with the directory.
    panel::BlankRows(p.entries, p.sizes, panel::Rows());
    display::RedrawActivePanel();
  }
  modal::WaitNoButtons();
  mouse::HideCursor();
  skin::Put(skin::kMain, kRootButton, kRootButton.x, kRootButton.y);
}

void SwapPanels() {
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kSwapPressed, atlas::kSwapButton.x, atlas::kSwapButton.y);
  // The records hold the row arrays by pointer, so exchanging them exchanges the listings.
  std::swap(panel::Edit(1), panel::Edit(2));
  cursor::Exchange();
  ShowPanel(1);
  ShowPanel(2);
  if (ActiveDrive() >= 'A' && ActiveDrive() <= 'Z') (void)drives::SelectDrive(ActiveDrive());
  modal::WaitLeftUp();
  display::DrawSwapButtonFace();
}

void ClonePanel(int from) {
  const int to = panel::Other(from);
  const skin::Rect button = from == 1 ? kCloneRight : kCloneLeft;
  mouse::HideCursor();
  skin::Put(skin::kMain, from == 1 ? atlas::kCloneRightPressed : atlas::kCloneLeftPressed,
            button.x, button.y);
  const panel::Panel& source = panel::Get(from);
  panel::Panel& target = panel::Edit(to);
  const size_t rows = static_cast<size_t>(panel::Rows());
  std::memcpy(target.entries, source.entries, rows * sizeof(panel::DirEntry));
  std::memcpy(target.sizes, source.sizes, rows * sizeof(int64_t));
  std::memcpy(target.path, source.path, sizeof target.path);
  target.count = source.count;
  target.totalBytes = source.totalBytes;
  target.fileCount = source.fileCount;
  target.dirCount = source.dirCount;
  target.top = source.top;
  target.freeBytes = source.freeBytes;
  cursor::Clone(from);
  ShowPanel(to);
  const panel::Panel& active = panel::Get(panel::Active());
  if (active.path[0] != drives::CurrentDrive() && active.path[0] >= 'A' && active.path[0] <= 'Z') {
    (void)drives::SelectDrive(active.path[0]);
  }
  if (active.path[0] != ' ') (void)dos::ChangeDirectory(active.path);
  modal::WaitLeftUp();
  mouse::HideCursor();
  skin::Put(skin::kMain, button, button.x, button.y);
}

}  // namespace drivedialog

// Directory size: the bytes of every file in each selected directory tree, written into that
// directory's row. Nothing on disk changes; links are not followed.
#include <cstring>

#include "base/buttons.h"
#include "base/modal.h"
#include "base/status_line.h"
#include "fileops/commands.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
#include "fileops/walk.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace fileops {
namespace {

constexpr int32_t kX = statusline::kMessageX;
constexpr int32_t kSubdirX = 183;

struct Scan {
  bool found;
  int64_t files;
  WalkState walk;
};

Scan gScan;

// The right button ends the scan (the walk itself looks at Esc).
int BeforeEntry(WalkState&, void*) {
  mouse::PollMouse();
  return mouse::State().buttons == 2 ? 1 : 0;
}

int Descend(WalkState&, const dos::FindData& entry, void*) {
  ShowName(kSubdirX, entry.name);
  return 0;
}

int File(WalkState& w, const dos::FindData& entry, bool*, void*) {
  if (entry.link) return 0;  // what a link leads to lies outside the tree
  w.dirTotal += static_cast<int64_t>(entry.size);
  ++gScan.files;
  return 0;
}

const WalkSteps kSteps{nullptr, nullptr, nullptr, nullptr, BeforeEntry, Descend, File, nullptr};

}  // namespace

void DirSizeCommand() {
  buttons::ShowPressedButton(kDirSizeButton);
  RetryLeftovers();
  std::memset(&gScan, 0, sizeof gScan);
  const panel::Panel& p = panel::Get(panel::Active());
  ShowPressEsc();
  (void)drives::SelectDrive(DriveOf(p.path));
  (void)dos::ChangeDirectory(p.path);
  const char* failure = nullptr;
  if (!StartWalk(gScan.walk, p.path, "", false)) failure = kTooLong;
  for (int32_t row = 0; failure == nullptr && row < p.count && row < panel::Rows(); ++row) {
    if (p.entries[row].text[0] != panel::kSelectedDirectory) continue;
    gScan.found = true;
    char name[panel::kNameWidth];
    panel::RowName(p.entries[row], name);
    statusline::PutStatusText(kX, "Scanning directory: ");
    WalkEnd end = kWalkDone;
    gScan.walk.dirTotal = 0;
    if (!IsLinkEntry(p.path, name)) {
      // The walk adds up sizes alone: its listings need not read the hidden and system bits.
      dos::ListSizesAndNames(true);
      end = DirectoryWalk(gScan.walk, name, kSteps);
      dos::ListSizesAndNames(false);
    }
    if (end == kWalkStopped || end == kWalkAborted) break;  // reported like a finished scan
    if (end == kWalkNoListing) failure = kEndOfDirSize;
    if (end == kWalkTooDeep) failure = kTooDeep;
    if (end == kWalkTooLong) failure = kTooLong;
    if (end != kWalkDone) break;
    panel::SetRowSize(panel::Active(), row, gScan.walk.dirTotal);
    display::RedrawActivePanel();
  }
  statusline::ClearStatusLine();
  if (!gScan.found && failure == nullptr) {
    statusline::PutStatusText(kX, "Dir Size usage: Select at least one directory.");
  } else if (failure != nullptr) {
    statusline::PutStatusText(kX, failure);
  } else {
    char text[64] = "Status: Scanned ";
    AppendNumber(text, sizeof text, gScan.files);
    AppendTextCut(text, sizeof text, " files.");
    statusline::PutStatusText(kX, text);
  }
  modal::WaitLeftUp();
  modal::Pass();
  mouse::HideCursor();
  skin::Put(skin::kMain, kDirSizeButton, kDirSizeButton.x, kDirSizeButton.y);
}

}  // namespace fileops

// The main loop: one pass per display refresh. A pass reads the mouse and the keyboard, finds the
// region under the pointer, runs the command of a click when its gates allow, keeps the drive
// and directory of the active panel current, and runs the status line's timer.
#include "core/main_loop.h"

#include <cstring>
#include <initializer_list>

#include "core/buttons.h"
#include "core/config.h"
#include "core/hit_table.h"
#include "core/program.h"
#include "core/status_line.h"
#include "panels/panel.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace mainloop {
namespace {

using namespace hittable;

constexpr int32_t kReadyDelay = 50;  // frames between the cleared line and "Status: Ready"

struct LoopState {
  int32_t statusTimer = 0;
  int32_t quitRequest = 0;
  int32_t otherDirectoryTested = 0;
};

// The three gates of a left click, all about the panel active when the pass began.
struct PassFlags {
  bool noEntries = false;
  bool nothingSelected = false;
  bool targetUnreachable = false;
};

LoopState gLoop;

enum Gate : uint8_t { kE = 1, kS = 2, kT = 4 };

// Commands of the dispatch table. Those of subsystems still to come stay in the table with no
// action, so a click on them is simply ignored for now.
using Command = void (*)(int32_t id);

struct Dispatch {
  int32_t id;
  Command command;
  uint8_t gates;
};

void ExitCommand(int32_t) {
  mouse::HideCursor();
  skin::PutMasked(skin::kMain, atlas::kPressed, 0, 460);
  // The loop ends as after a left click on the close box.
  mouse::State().buttons = 1;
}

void AboutBox(int32_t) {
  uint8_t* save = vesa::SaveBuffer();
  const skin::Rect about = atlas::kAboutPicture;
  mouse::HideCursor();
  vesa::GetScreenRect(save, 196, 142, about.w, about.h);
  skin::Put(skin::kMain, atlas::kAboutPressed, 594, 0);
  skin::Put(skin::kDialog, about, 196, 142);
  auto pass = [] {
    mouse::PollMouse();
    vesa::WaitFrame();
    mouse::UpdateCursor();
  };
  while (mouse::State().buttons != 0) pass();
  for (;;) {
    pass();
    if (mouse::State().buttons != 0) break;
    if (mouse::KeyWaiting()) {
      (void)mouse::ReadKey();
      break;
    }
    if (machine::QuitRequested()) break;
  }
  mouse::HideCursor();
  vesa::PutImageRect(save, 196, 142, about.w, about.h, about.w);
  skin::Put(skin::kMain, skin::Rect{594, 0, 46, 17}, 594, 0);
  while (mouse::State().buttons != 0) pass();
}

constexpr Dispatch kDispatch[] = {
    {kChangeDriveGrid, nullptr, 0}, {kRoot, nullptr, 0},           {kRelabel, nullptr, 0},
    {kOptions, nullptr, 0},         {kExit, ExitCommand, 0},      {kRead, nullptr, kE | kS},
    {kShow, nullptr, kE | kS},      {kPlay, nullptr, kE | kS},    {kEditText, nullptr, kE},
    {kEditBinary, nullptr, kE | kS}, {kCopy, nullptr, kE | kS | kT}, {kDelete, nullptr, kE | kS},
    {kRename, nullptr, kE | kS},    {kMove, nullptr, kE | kS | kT}, {kMakeDir, nullptr, kE},
    {kAttributes, nullptr, kE | kS}, {kFind, nullptr, kE},         {kListArchive, nullptr, kS},
    {kExtractArchive, nullptr, kS}, {kPackArchive, nullptr, kS},  {kDirSize, nullptr, kE},
    {kDriveInfo, nullptr, 0},       {kRun, nullptr, 0},           {kShell, nullptr, 0},
    {kFormat, nullptr, 0},          {kChangeDriveMiddle, nullptr, 0}, {kExchange, nullptr, 0},
    {kSelectAll, nullptr, kE},      {kSelectNone, nullptr, kE},   {kRefreshLeft, nullptr, 0},
    {kCloseBox, nullptr, 0},        {kLeftTop, nullptr, kE},      {kLeftEnd, nullptr, kE},
    {kLeftPathBar, nullptr, 0},     {kRightPathBar, nullptr, 0},  {kRefreshRight, nullptr, 0},
    {kRightTop, nullptr, kE},       {kRightEnd, nullptr, kE},     {kLeftList, nullptr, 0},
    {kRightList, nullptr, 0},       {kLeftScrollBar, nullptr, 0}, {kRightScrollBar, nullptr, 0},
    {kInvert, nullptr, kE},         {kPattern, nullptr, kE},      {kCloneRight, nullptr, 0},
    {kCloneLeft, nullptr, 0},       {kAbout, AboutBox, 0},
};

void Call(int32_t id, const PassFlags& flags) {
  for (const Dispatch& d : kDispatch) {
    if (d.id != id) continue;
    if ((d.gates & kE) && flags.noEntries) return;
    if ((d.gates & kS) && flags.nothingSelected) return;
    if ((d.gates & kT) && flags.targetUnreachable) return;
    if (d.command != nullptr) d.command(id);
    return;
  }
}

// "r", "R" (and the Insert key's scan code 82): everything drawn again.
void FullRedraw() {
  (void)vesa::QueryVesaMode();
  vesa::SetVesaMode(0x101);
  vesa::LoadPalette(skin::Palette());
  vesa::BlitFullScreen(skin::Image(skin::kMain));
  program::CoverHiddenAreas();
  mouse::State().x = 0;
  mouse::State().y = 0;
  mousedrv::SetPosition(0, 0);  // the driver follows, so the host pointer and ours stay in step
  mouse::ResetCursor();
  // Reloading both panels and drawing the active one last come with the panel display.
}

// The drive and the directory follow the active panel.
void FollowActivePanel(bool onlyAboveB) {
  const panel::Panel& active = panel::Get(panel::Active());
  const char letter = active.path[0];
  if (letter < 'A' || letter > 'Z') return;
  if (dos::CurrentDisk() != letter - 'A') (void)dos::SelectDisk(letter - 'A');
  if (onlyAboveB && dos::CurrentDisk() <= 1) return;
  (void)dos::ChangeDirectory(active.path);
}

void ButtonPass(int32_t id, int32_t buttons) {
  PassFlags flags;
  if (gLoop.statusTimer > 3) statusline::ClearStatusLine();
  const int activeNumber = panel::Active();
  panel::Panel& active = panel::Get(activeNumber);
  flags.noEntries = active.count < 1;
  if (buttons == 2) {
    // Activating the panel under the pointer and its row's long name come with the panels.
    FollowActivePanel(false);
  } else {
    flags.nothingSelected = !panel::HasSelection(active);
    panel::Panel& other = panel::Get(panel::Other(activeNumber));
    if (other.path[0] != ' ' && gLoop.otherDirectoryTested == 0) {
      char kept[panel::kPathBytes];
      std::memcpy(kept, active.path, sizeof kept);
      if (other.path[0] == '\0' || dos::ChangeDirectory(other.path) != dos::kOk) {
        flags.targetUnreachable = true;
        std::strcpy(other.path, " ");
      }
      (void)dos::ChangeDirectory(kept);
      gLoop.otherDirectoryTested = 1;
    }
    Call(id, flags);
    FollowActivePanel(true);
  }
  gLoop.statusTimer = 0;
}

}  // namespace

void Run() {
  gLoop = LoopState{};
  for (;;) {
    mouse::Input& input = mouse::State();
    // 1. The mouse.
    mouse::PollMouse();
    // 2. A waiting key: only "r" and "R" mean something here.
    if (mouse::KeyWaiting()) {
      const int key = mouse::ReadKey();
      if (key == 'r' || key == 'R') FullRedraw();
    }
    // 3. The region under the pointer.
    int32_t id = HitTest(ScreenTable(), input.x, input.y);
    // 4, 5. Right or left button alone.
    if (input.buttons == 2 || input.buttons == 1) {
      ButtonPass(id, input.buttons);
      if (input.buttons == 1 && id == kExit) id = kCloseBox;
    }
    // 7. Once per refresh, and the pointer drawn again.
    vesa::WaitFrame();
    mouse::UpdateCursor();
    // 8. The status line's timer.
    if (gLoop.statusTimer == config::settings.status_delay) statusline::ClearStatusLine();
    if (gLoop.statusTimer == config::settings.status_delay + kReadyDelay) {
      statusline::PutStatusText(statusline::kMessageX, "Status: Ready");
    }
    ++gLoop.statusTimer;
    // 9. The end: a command's quit request, a left click on the close box, or the host asking.
    if (gLoop.quitRequest == 1 || (id == kCloseBox && input.buttons == 1)) break;
    if (machine::QuitRequested()) break;
  }
}

}  // namespace mainloop

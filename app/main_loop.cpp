// The main loop: one pass per display refresh. A pass reads the mouse and the keyboard, finds the
// region under the pointer, runs the command of a click when its gates allow, keeps the drive
// and directory of the active panel current, and runs the status line's timer.
#include "app/main_loop.h"

#include <cstring>

#include "app/program.h"
#include "base/config.h"
#include "base/hit_table.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "fileops/commands.h"
#include "panels/cursor.h"
#include "panels/display.h"
#include "panels/drive_dialog.h"
#include "panels/drives.h"
#include "panels/listing.h"
#include "panels/long_names.h"
#include "panels/panel.h"
#include "panels/quick_search.h"
#include "panels/scroll_bar.h"
#include "panels/selection.h"
#include "panels/where_title.h"
#include "platform/dos/dos.h"
#include "platform/machine/mouse_driver.h"
#include "screen/atlas.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tools/archives.h"
#include "tools/disk_utils.h"
#include "tools/editors.h"
#include "tools/open_by_type.h"
#include "tools/options.h"
#include "tools/shell_run.h"
#include "ui/viewer.h"

namespace mainloop {
namespace {

using namespace hittable;

constexpr int32_t kReadyDelay = 50;  // frames between the cleared line and "Status: Ready"

struct LoopState {
  int32_t statusTimer = 0;
  int32_t otherDirectoryTested = 0;
  uint32_t activationsSeen = 0;  // the panels' activation count at the last test
};

// The three gates of a left click, all about the panel active when the pass began.
struct PassFlags {
  bool noEntries = false;
  bool nothingSelected = false;
  bool targetUnreachable = false;
};

LoopState gLoop;
PassFlags gPassFlags;  // the gates of the pass in progress, for the list clicks

// The key of the pass in progress, for the quick search.
struct PassKey {
  int key = 0;
  bool extended = false;
};
PassKey gPassKey;

enum Gate : uint8_t { kE = 1, kS = 2, kT = 4 };

// Commands only keys give: ids past the screen's regions, dispatched and gated as buttons are.
// The cursor's moves, marking its row, opening it, the parent directory, the quick search.
enum KeyOnlyId : int32_t {
  kRowUp = 100, kRowDown, kPageUp, kPageDown, kFirstRow, kLastRow, kMarkRow, kOpenRow, kParent,
  kQuickSearch
};
static_assert(int32_t{kRowUp} > int32_t{kAbout} && int32_t{kQuickSearch} < kEnd, "not a region's id");
constexpr int32_t kWheelRows = 3;  // rows a notch of the wheel moves a list

// Commands of the dispatch table; the close box has none (the end test of the pass ends the loop).
using Command = void (*)(int32_t id);

struct Dispatch {
  int32_t id;
  Command command;
  uint8_t gates;
};

void ExitCommand(int32_t) {
  mouse::HideCursor();
  skin::PutMasked(skin::kMain, atlas::kPressed, 0, 460);
  quit::Request();
}

void AboutBox(int32_t) {
  uint8_t* save = vesa::SaveBuffer();
  const skin::Rect about = atlas::kAboutPicture;
  mouse::HideCursor();
  vesa::GetScreenRect(save, 196, 142, about.w, about.h);
  skin::Put(skin::kMain, atlas::kAboutPressed, 594, 0);
  skin::Put(skin::kDialog, about, 196, 142);
  modal::WaitNoButtons();
  for (;;) {
    modal::Pass();
    if (mouse::State().buttons != 0) break;
    if (keyboard::KeyWaiting()) {
      (void)keyboard::ReadKey();
      break;
    }
    if (quit::HostClosing()) break;
  }
  mouse::HideCursor();
  vesa::PutImageRect(save, 196, 142, about.w, about.h, about.w);
  skin::Put(skin::kMain, atlas::kAboutButton, atlas::kAboutButton.x, atlas::kAboutButton.y);
  modal::WaitNoButtons();
}

// Enter: the cursor's row opened as a double click opens it, its mark left as it is.
void OpenCursorRow(int number) {
  const int32_t entry = cursor::Entry(number);
  if (entry < 0) return;
  openbytype::OpenByType(number, entry - panel::Get(number).top);
}

// The commands of the panels; the region's id says which panel.
void PanelCommand(int32_t id) {
  const int active = panel::Active();
  switch (id) {
    case kChangeDriveGrid: drivedialog::DriveDialog(drivedialog::kGrid); break;
    case kChangeDriveMiddle: drivedialog::DriveDialog(drivedialog::kMiddleColumn); break;
    case kRoot: drivedialog::GoToRoot(); break;
    // After an exchange the other panel's directory may be another one: test it again.
    case kExchange: drivedialog::SwapPanels(); gLoop.otherDirectoryTested = 0; break;
    case kCloneRight: drivedialog::ClonePanel(1); gLoop.otherDirectoryTested = 0; break;
    case kCloneLeft: drivedialog::ClonePanel(2); gLoop.otherDirectoryTested = 0; break;
    case kSelectAll: selection::SelectAll(active); break;
    case kSelectNone: selection::SelectNone(active); break;
    case kInvert: selection::InvertSelection(active); break;
    case kPattern: selection::SelectByMask(); break;
    case kRefreshLeft: display::RefreshPanel(1); break;
    case kRefreshRight: display::RefreshPanel(2); break;
    case kLeftTop: scrollbar::ScrollToTop(1); break;
    case kLeftEnd: scrollbar::ScrollToEnd(1); break;
    case kRightTop: scrollbar::ScrollToTop(2); break;
    case kRightEnd: scrollbar::ScrollToEnd(2); break;
    case kRowUp: cursor::MoveBy(active, -1); break;
    case kRowDown: cursor::MoveBy(active, 1); break;
    case kPageUp: cursor::PageBy(active, -1); break;
    case kPageDown: cursor::PageBy(active, 1); break;
    case kFirstRow: cursor::Place(active, 0); break;
    case kLastRow: cursor::Place(active, panel::Get(active).count - 1); break;
    case kMarkRow: cursor::ToggleMarkAndMoveDown(active); break;
    case kOpenRow: OpenCursorRow(active); break;
    // The same as a double click on the ".." row, which is why the list click's gate is its own.
    // The reading puts the cursor on the directory it came from.
    case kParent: openbytype::OpenParent(active); break;
    case kQuickSearch: quicksearch::Key(active, gPassKey.key, gPassKey.extended); break;
    case kLeftPathBar: display::ActivatePanel(1); break;
    case kRightPathBar: display::ActivatePanel(2); break;
    case kLeftList:
    case kRightList: {
      // The gate is that of the panel active when the pass began.
      const int number = id == kLeftList ? 1 : 2;
      if (active != number) display::ActivatePanel(number);
      if (!gPassFlags.noEntries) selection::PanelClick(number);
      break;
    }
    case kLeftScrollBar:
    case kRightScrollBar: {
      const int number = id == kLeftScrollBar ? 1 : 2;
      scrollbar::DragScrollBar(number);
      const panel::Panel& p = panel::Get(number);
      if (p.path[0] != ' ') (void)dos::ChangeDirectory(p.path);
      break;
    }
    default: break;
  }
}

void ViewCommand(int32_t) { viewer::ViewCommand(); }

// The file commands of the grid's third and fourth columns and DIR SIZE.
void FileCommand(int32_t id) {
  switch (id) {
    case kCopy: fileops::CopyCommand(); break;
    case kDelete: fileops::DeleteCommand(); break;
    case kRename: fileops::RenameCommand(); break;
    case kMove: fileops::MoveCommand(); break;
    case kMakeDir: fileops::MakeDirCommand(); break;
    case kAttributes: fileops::AttribCommand(); break;
    case kFind: fileops::SearchCommand(); break;
    case kDirSize: fileops::DirSizeCommand(); break;
    default: break;
  }
}

constexpr Dispatch kDispatch[] = {
    {kChangeDriveGrid, PanelCommand, 0},
    {kRoot, PanelCommand, 0},
    {kRelabel, [](int32_t) { diskutils::RelabelCommand(); }, 0},
    {kOptions, [](int32_t) { options::OptionsCommand(); }, 0},
    {kExit, ExitCommand, 0},
    {kRead, ViewCommand, kE | kS},
    {kShow, [](int32_t) { editors::ShowCommand(); }, kE | kS},
    {kPlay, [](int32_t) { editors::PlayCommand(); }, kE | kS},
    {kEditText, [](int32_t) { editors::EditCommand(); }, kE},
    {kEditBinary, [](int32_t) { editors::HexEditCommand(); }, kE | kS},
    {kCopy, FileCommand, kE | kS | kT},
    {kDelete, FileCommand, kE | kS},
    {kRename, FileCommand, kE | kS},
    {kMove, FileCommand, kE | kS | kT},
    {kMakeDir, FileCommand, kE},
    {kAttributes, FileCommand, kE | kS},
    {kFind, FileCommand, kE},
    {kListArchive, [](int32_t) { archives::ListArchiveCommand(); }, kS},
    {kExtractArchive, [](int32_t) { archives::ExtractCommand(); }, kS},
    {kPackArchive, [](int32_t) { archives::PackCommand(); }, kS},
    {kDirSize, FileCommand, kE},
    {kDriveInfo, [](int32_t) { diskutils::DriveInfoCommand(); }, 0},
    {kRun, [](int32_t) { shellrun::RunCommand(); }, 0},
    {kShell, [](int32_t) { shellrun::ShellCommand(); }, 0},
    {kFormat, [](int32_t) { diskutils::FormatCommand(); }, 0},
    {kChangeDriveMiddle, PanelCommand, 0},
    {kExchange, PanelCommand, 0},   {kSelectAll, PanelCommand, kE},
    {kSelectNone, PanelCommand, kE}, {kRefreshLeft, PanelCommand, 0},
    {kCloseBox, nullptr, 0},        {kLeftTop, PanelCommand, kE}, {kLeftEnd, PanelCommand, kE},
    {kLeftPathBar, PanelCommand, 0}, {kRightPathBar, PanelCommand, 0},
    {kRefreshRight, PanelCommand, 0}, {kRightTop, PanelCommand, kE},
    {kRightEnd, PanelCommand, kE},  {kLeftList, PanelCommand, 0}, {kRightList, PanelCommand, 0},
    {kLeftScrollBar, PanelCommand, 0}, {kRightScrollBar, PanelCommand, 0},
    {kInvert, PanelCommand, kE},    {kPattern, PanelCommand, kE}, {kCloneRight, PanelCommand, 0},
    {kCloneLeft, PanelCommand, 0},  {kAbout, AboutBox, 0},
    {kRowUp, PanelCommand, kE},     {kRowDown, PanelCommand, kE}, {kPageUp, PanelCommand, kE},
    {kPageDown, PanelCommand, kE},  {kParent, PanelCommand, kE},
    {kFirstRow, PanelCommand, kE},  {kLastRow, PanelCommand, kE}, {kMarkRow, PanelCommand, kE},
    {kOpenRow, PanelCommand, kE},   {kQuickSearch, PanelCommand, kE},
};

// The keys of the main screen, each standing for a button (or a key-only command): the command
// while the left panel is active and while the right one is. A key of a command on the marked
// rows acts on the cursor's row when nothing is marked.
struct KeyCommand {
  int32_t key;  // the character, or for an extended key its scan code
  bool extended;
  int32_t left, right;
  bool onRows = false;
};

constexpr KeyCommand kKeyCommands[] = {
    {0x48, true, kRowUp, kRowUp},           {0x50, true, kRowDown, kRowDown},    // Up, Down
    {0x49, true, kPageUp, kPageUp},         {0x51, true, kPageDown, kPageDown},  // PgUp, PgDn
    {0x47, true, kFirstRow, kFirstRow},     {0x4F, true, kLastRow, kLastRow},    // Home, End
    {0x52, true, kMarkRow, kMarkRow},       {' ', false, kMarkRow, kMarkRow},    // Insert, Space
    {'\r', false, kOpenRow, kOpenRow},      {'\b', false, kParent, kParent},     // Enter
    {'\t', false, kRightPathBar, kLeftPathBar},
    {0x3D, true, kRead, kRead, true},       {0x3E, true, kEditText, kEditText, true},  // F3, F4
    {0x3F, true, kCopy, kCopy, true},       {0x40, true, kMove, kMove, true},          // F5, F6
    {0x41, true, kMakeDir, kMakeDir},       {0x42, true, kDelete, kDelete, true},      // F7, F8
    {0x44, true, kExit, kExit},                                                  // F10
    {0x12, false, kRefreshLeft, kRefreshRight},                                  // Ctrl+R
    {'+', false, kSelectAll, kSelectAll},   {'-', false, kSelectNone, kSelectNone},
    {'*', false, kInvert, kInvert},         {'/', false, kPattern, kPattern},
};

// The table's row of a key, or nullptr.
const KeyCommand* KeyCommandOf(int32_t key, bool extended) {
  for (const KeyCommand& k : kKeyCommands) {
    if (k.key == key && k.extended == extended) return &k;
  }
  return nullptr;
}

// The cursor's row marked for a command on the marked rows when none is, so the command's
// gates and texts are those of a marked row; the mark is taken off again after the command
// where the row still stands.
class CursorRowMark {
 public:
  CursorRowMark() {
    panel_ = panel::Active();
    panel::Panel& p = panel::Edit(panel_);
    entry_ = cursor::Entry(panel_);
    if (entry_ < 0 || panel::HasSelection(p)) return;
    char& kind = p.entries[entry_].text[0];
    if (kind != panel::kFile && kind != panel::kDirectory) return;
    kind = kind == panel::kFile ? panel::kSelectedFile : panel::kSelectedDirectory;
    panel::RowName(p.entries[entry_], name_);
    marked_ = true;
    display::RedrawActivePanel();
  }
  ~CursorRowMark() {
    if (!marked_) return;
    panel::Panel& p = panel::Edit(panel_);
    if (entry_ >= p.count || entry_ >= panel::Rows()) return;
    char name[panel::kNameWidth];
    panel::RowName(p.entries[entry_], name);
    char& kind = p.entries[entry_].text[0];
    if (std::strcmp(name, name_) != 0 || !panel::IsSelected(kind)) return;
    kind = kind == panel::kSelectedFile ? panel::kFile : panel::kDirectory;
    mouse::HideCursor();
    display::DrawPanel(panel_, p.top);
    display::DrawSelectionSummary(panel_);
  }
  CursorRowMark(const CursorRowMark&) = delete;
  CursorRowMark& operator=(const CursorRowMark&) = delete;

 private:
  int panel_ = 0;
  int32_t entry_ = -1;
  char name_[panel::kNameWidth] = "";
  bool marked_ = false;
};

// The wheel turned over a panel's list, its scroll bar or its jump buttons: that panel's list
// moves, whichever panel is active.
void WheelOver(int32_t id, int32_t notches) {
  int number = 0;
  if (id == kLeftList || id == kLeftScrollBar || id == kLeftTop || id == kLeftEnd) number = 1;
  if (id == kRightList || id == kRightScrollBar || id == kRightTop || id == kRightEnd) number = 2;
  if (number != 0) scrollbar::ScrollBy(number, notches * kWheelRows);
}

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
  mouse::MovePointerTo(0, 0);
  mousedrv::SetPosition(0, 0);  // the driver follows, so the host pointer and ours stay in step
  mouse::ResetCursor();
  display::LoadPanel(1, panel::Get(1).path);
  display::LoadPanel(2, panel::Get(2).path);
  // Both path bars and the middle element again, the same panel active afterwards.
  const int active = panel::Active();
  display::ActivatePanel(panel::Other(active));
  display::ActivatePanel(active);
}

// The drive and the directory follow the active panel.
void FollowActivePanel(bool onlyAboveB) {
  const panel::Panel& active = panel::Get(panel::Active());
  const char letter = active.path[0];
  if (letter < 'A' || letter > 'Z') return;
  if (drives::CurrentDrive() != letter) (void)drives::SelectDrive(letter);
  if (onlyAboveB && drives::CurrentDrive() <= 'B') return;
  (void)dos::ChangeDirectory(active.path);
}

void ButtonPass(int32_t id, int32_t buttons) {
  PassFlags flags;
  statusline::Keep();  // for a command cancelled before it did anything (DELETE's question)
  if (gLoop.statusTimer > 3) statusline::ClearStatusLine();
  const int activeNumber = panel::Active();
  const panel::Panel& active = panel::Get(activeNumber);
  flags.noEntries = active.count < 1;
  if (buttons == 2) {
    // The panel under the pointer becomes active and shows the long name of the row.
    if (id == kLeftList || id == kRightList) {
      display::ActivatePanel(id == kLeftList ? 1 : 2);
      if (!flags.noEntries) longnames::ShowLongName(gLoop.statusTimer);
    }
    FollowActivePanel(false);
  } else {
    flags.nothingSelected = !panel::HasSelection(active);
    const panel::Panel& other = panel::Get(panel::Other(activeNumber));
    // A panel activation since the last test asks for another.
    if (panel::Activations() != gLoop.activationsSeen) {
      gLoop.activationsSeen = panel::Activations();
      gLoop.otherDirectoryTested = 0;
    }
    if (other.path[0] != ' ' && gLoop.otherDirectoryTested == 0) {
      char kept[panel::kPathBytes];
      std::memcpy(kept, active.path, sizeof kept);
      if (other.path[0] == '\0' || dos::ChangeDirectory(other.path) != dos::kOk) {
        flags.targetUnreachable = true;
        panel::MarkUnusable(panel::Other(activeNumber));
      }
      (void)dos::ChangeDirectory(kept);
      gLoop.otherDirectoryTested = 1;
    }
    gPassFlags = flags;
    Call(id, flags);
    FollowActivePanel(true);
  }
  gLoop.statusTimer = 0;
}

}  // namespace

void Run() {
  gLoop = LoopState{};
  quit::Clear();
  wheretitle::Forget();
  for (;;) {
    const mouse::Input& input = mouse::State();
    // The mouse.
    mouse::PollMouse();
    // A waiting key: the quick search's, or a key of the table standing for its button; "r"
    // and "R" (and any other extended key whose scan code reads as one) draw everything again.
    const KeyCommand* keyCommand = nullptr;
    bool searchKey = false;
    if (keyboard::KeyWaiting()) {
      int key = keyboard::ReadKey();
      const bool extended = key == 0;
      if (extended) key = keyboard::ReadKey();
      searchKey = quicksearch::Takes(key, extended);
      gPassKey = PassKey{key, extended};
      if (!searchKey) {
        quicksearch::End();
        keyCommand = KeyCommandOf(key, extended);
        if (keyCommand == nullptr && (key == 'r' || key == 'R')) FullRedraw();
      }
    }
    // The region under the pointer.
    const int32_t id = HitTest(ScreenTable(), input.x, input.y);
    // The wheel over a panel.
    if (input.wheel != 0) WheelOver(id, input.wheel);
    // A key's command runs as a left click on its button would; otherwise right or left button
    // alone.
    if (searchKey) {
      ButtonPass(kQuickSearch, 1);
    } else if (keyCommand != nullptr) {
      const int32_t command = panel::Active() == 2 ? keyCommand->right : keyCommand->left;
      if (keyCommand->onRows) {
        const CursorRowMark mark;
        ButtonPass(command, 1);
      } else {
        ButtonPass(command, 1);
      }
    } else if (input.buttons == 2 || input.buttons == 1) {
      quicksearch::End();
      ButtonPass(id, input.buttons);
    }
    // The double-click countdown.
    selection::TickDoubleClick();
    // The window's title follows the active panel.
    wheretitle::Follow();
    // Once per refresh, and the pointer drawn again.
    vesa::WaitFrame();
    mouse::UpdateCursor();
    // The status line's timer.
    if (gLoop.statusTimer == config::settings.status_delay) statusline::ClearStatusLine();
    if (gLoop.statusTimer == config::settings.status_delay + kReadyDelay) {
      // A cut listing stays said for as long as a panel shows one.
      const bool cut = panel::Get(1).cut || panel::Get(2).cut;
      statusline::PutStatusText(statusline::kMessageX, cut ? listing::kLimitReached : "Status: Ready");
    }
    ++gLoop.statusTimer;
    // The end: a command's quit request, a left click on the close box, or the host asking.
    if (quit::Requested() || (id == kCloseBox && input.buttons == 1)) break;
    if (quit::HostClosing()) break;
  }
}

}  // namespace mainloop

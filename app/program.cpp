// Start-up, the run, and shutdown: the program's whole life, in the order it happens.
#include "app/program.h"

#include <cstring>
#include <initializer_list>

#include "app/main_loop.h"
#include "base/config.h"
#include "base/fatal.h"
#include "base/modal.h"
#include "base/status_line.h"
#include "base/text.h"
#include "fileops/leftovers.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/long_names.h"
#include "panels/panel.h"
#include "panels/selection.h"
#include "platform/dos/dos.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/mouse_driver.h"
#include "platform/machine/video.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tools/open_by_type.h"

namespace program {
namespace {

constexpr int kPathBytes = 1000;
constexpr int kExitNormal = 0;
constexpr int kExitFailed = 1;
constexpr char kExecutableName[] = "zephanor.exe";
constexpr char kWelcomeWin95[] =
    "Welcome to Korvale Manager v1.0!                       Run mode: Win95";
constexpr char kWelcomeDos[] =
    "Welcome to Korvale Manager v1.0!                      Run mode: MS-Dos";
static_assert(sizeof kWelcomeWin95 == 71 && sizeof kWelcomeDos == 71, "both lines end in one column");

struct StartState {
  char startDrive;  // the drive the program was started from
};

StartState gStart;

// The current directory as a full DOS path ("C:\WORK"); "C:\" when it cannot be had.
void CurrentPath(char* out, int size) {
  const int disk = dos::CurrentDisk();
  char directory[dos::kMaxPath];
  if (dos::GetCurrentDirectory(0, directory, sizeof directory) != dos::kOk) directory[0] = '\0';
  out[0] = static_cast<char>('A' + (disk >= 0 && disk < 26 ? disk : 2));
  out[1] = ':';
  out[2] = '\\';
  out[3] = '\0';
  (void)text::AppendText(out, size, directory);  // a directory too long for the panel stays at the root
}

void ReleaseBuffers() {
  skin::ReleaseImage(skin::kMain);
  vesa::ReleaseSaveBuffer();
  panel::ReleaseEntries();
}

bool AllocateBuffers() {
  const int32_t rows = config::settings.max_DIR_size;
  if (!skin::AllocateImage(skin::kDialog) || !skin::AllocateImage(skin::kMain) ||
      !vesa::AllocateSaveBuffer() || !mouse::AllocateCursorSave() ||
      !panel::AllocateEntries(rows) || !font::AllocateLineBuffer()) {
    return false;
  }
  // A new reading of the configuration never lets a listing outgrow these arrays.
  config::SetDirCapacity(rows);
  return true;
}

// Ends start-up with a fatal code: the lines on a cleared text screen, the buffers released.
int Fatal(fatal::Code code) {
  // The drive the program was started from becomes current again.
  const char drive = gStart.startDrive;
  if (drive >= 'A' && drive <= 'Z') (void)drives::SelectDrive(drive);
  fatal::ReportFatal(code);
  if (code != fatal::Code::kMemory) ReleaseBuffers();
  return kExitFailed;
}

}  // namespace

void CoverHiddenAreas() {
  for (const skin::Rect& r : {atlas::kInfoLeft, atlas::kInfoRight}) {
    vesa::FillRect(r.x, r.y, r.w, r.h, colour::kStatus);
  }
  for (const skin::Rect& r : {atlas::kLeftList, atlas::kRightList}) {
    vesa::FillRect(r.x, r.y, r.w, r.h, colour::kPanel);
  }
}

namespace {

void Shutdown() {
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kClosePressed, 0, 0);
  // The pressed close box stays until the button is let go.
  modal::WaitLeftUp();
  mouse::RestoreMouse();
  bios::SetTextMode3();
  doscon::Write("Thank You for using Korvale Manager.\n");
  ReleaseBuffers();
}

}  // namespace

void StartPanels(const char* ownPath) {
  // A double click on a row opens it by its kind and type.
  selection::SetOpenAction(openbytype::OpenByType);
  // Both panels start in the current directory.
  char startPath[panel::kPathBytes];
  CurrentPath(startPath, sizeof startPath);
  (void)panel::SetPath(1, startPath);  // it fits: both hold kPathBytes
  (void)panel::SetPath(2, startPath);
  gStart.startDrive = panel::Get(1).path[0];
  drives::SetCurrentDrive(gStart.startDrive);
  // The program's directory from its own path.
  config::SetProgramDir(ownPath);
}

bool LoadConfiguration() {
  // The configuration, or the defaults if the user wants them.
  if (config::ReadConfig(config::ProgramDir()) != config::kRead && config::AskForDefaults() == 0) {
    return false;
  }
  // The code page, as DOS switched it before a program ran; one it does not know keeps 437.
  if (dos::SetCodePage(config::settings.codepage) != dos::kOk) {
    doscon::Write("Unknown code page: 437 stays.\n");
  }
  // Long names only where the system offers them.
  longnames::DisableLongNamesWithoutSupport();
  doscon::Write(config::settings.win_long_names == 1 ? "Long filenames supported.\n"
                                                      : "No support for long filenames.\n");
  return true;
}

void ScanAllDrives() {
  // Every drive letter is tried once; floppies get fewer retries during the scan. The scan
  // leaves the last drive it could select current; panel 1 makes the start drive current again.
  drives::SetFloppyRetries(drives::kScanRetries);
  drives::ScanDrives();
  drives::SetFloppyRetries(drives::kRunRetries);
  (void)drives::SelectDrive(drives::CurrentDrive());
}

namespace {

// Both skins and the palette from the executable itself.
bool LoadSkins() {
  char executable[kPathBytes];
  if (!text::CopyText(executable, kPathBytes, config::ProgramDir()) ||
      !text::AppendText(executable, kPathBytes, kExecutableName)) {
    return false;
  }
  return skin::LoadSkin(skin::Image(skin::kMain), skin::Palette(), executable, skin::kMain) == 0 &&
         skin::LoadSkin(skin::Image(skin::kDialog), skin::Palette(), executable, skin::kDialog) == 0;
}

// The mouse driver, its sensitivity kept for the end.
bool StartMouse() {
  if (mousedrv::Reset() == 0) return false;
  int sensitivityX = 0, sensitivityY = 0, threshold = 0;
  mousedrv::GetSensitivity(&sensitivityX, &sensitivityY, &threshold);
  mouse::KeepDriverSensitivity(sensitivityX, sensitivityY);
  mouse::SetupMouse(config::settings.xspeed, config::settings.yspeed);
  return true;
}

// The machine's side of start-up: buffers, skins, mouse, VESA. 0 when all is there, otherwise
// the exit status after the fatal report.
int StartMachine() {
  // All large buffers, once, in their fixed order.
  if (!AllocateBuffers()) return Fatal(fatal::Code::kMemory);
  if (!LoadSkins()) return Fatal(fatal::Code::kDataFile);
  if (!StartMouse()) return Fatal(fatal::Code::kMouse);
  // VESA with enough memory, and mode 101h.
  if (vesa::VesaMemoryKB() < 512) return Fatal(fatal::Code::kVesa);
  if (vesa::QueryVesaMode() != 0) return Fatal(fatal::Code::kMode101);
  return kExitNormal;
}

}  // namespace

void ShowMainScreen() {
  // Graphics: the mode, the palette, the main skin with its hidden pictures painted over.
  vesa::SetVesaMode(0x101);
  vesa::LoadPalette(skin::Palette());
  vesa::BlitFullScreen(skin::Image(skin::kMain));
  CoverHiddenAreas();
  // The pointer's first background; the first UpdateCursor restores nothing.
  mouse::ResetCursor();
  // Both panels read and shown; activating panel 1 makes its drive and directory current.
  display::LoadPanel(1, panel::Get(1).path);
  display::LoadPanel(2, panel::Get(2).path);
  display::ActivatePanel(1);
  // The welcome line names the run mode; any other win_long_names value shows none.
  if (config::settings.win_long_names == 1) statusline::PutStatusText(statusline::kMessageX, kWelcomeWin95);
  if (config::settings.win_long_names == 0) statusline::PutStatusText(statusline::kMessageX, kWelcomeDos);
}

int ProgramMain(int argc, char** argv) {
  StartPanels(argc > 0 ? argv[0] : "");
  if (!LoadConfiguration()) return kExitFailed;
  // No critical-error handler is needed: the host's file services never stop to ask.
  doscon::Write("Initializing...\n");
  ScanAllDrives();
  if (const int failed = StartMachine(); failed != kExitNormal) return failed;
  ShowMainScreen();

  mainloop::Run();

  fileops::RetryLeftovers();  // temporary files a failing drive kept
  Shutdown();
  return kExitNormal;
}

}  // namespace program

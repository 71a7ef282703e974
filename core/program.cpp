// Start-up, the run, and shutdown: the program's whole life in the design's order.
#include "core/program.h"

#include <cstring>
#include <initializer_list>

#include "core/fatal.h"
#include "core/main_loop.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace program {
namespace {

constexpr int kPathBytes = 1000;
constexpr int kExitNormal = 0;
constexpr int kExitFailed = 1;
constexpr char kExecutableName[] = "zephanor.exe";
// The configured mouse speeds until the configuration reader is in place.
constexpr int32_t kDefaultSpeed = 102;

struct StartState {
  char programDir[kPathBytes];
  char leftPath[kPathBytes];
  char rightPath[kPathBytes];
};

StartState gStart;

// Copies text into a buffer of size bytes; false (and an empty buffer) when it does not fit.
bool CopyText(char* out, int size, const char* text) {
  const size_t length = std::strlen(text);
  if (length + 1 > static_cast<size_t>(size)) {
    out[0] = '\0';
    return false;
  }
  std::memcpy(out, text, length + 1);
  return true;
}

// The current directory as a full DOS path ("C:\WORK"); "C:\" when it cannot be had.
void CurrentPath(char* out, int size) {
  const int disk = dos::CurrentDisk();
  char directory[dos::kMaxPath];
  if (dos::GetCurrentDirectory(0, directory, sizeof directory) != dos::kOk) directory[0] = '\0';
  out[0] = static_cast<char>('A' + (disk >= 0 && disk < 26 ? disk : 2));
  out[1] = ':';
  out[2] = '\\';
  out[3] = '\0';
  if (std::strlen(directory) + 4 <= static_cast<size_t>(size)) std::strcat(out, directory);
}

// ProgramDir: the program's own path up to and including its last backslash.
void BuildProgramDir(const char* ownPath) {
  if (!CopyText(gStart.programDir, kPathBytes, ownPath)) return;
  char* lastSlash = std::strrchr(gStart.programDir, '\\');
  if (lastSlash == nullptr) {
    gStart.programDir[0] = '\0';
  } else {
    lastSlash[1] = '\0';
  }
}

void ReleaseBuffers() {
  skin::ReleaseImage(skin::kMain);
  vesa::ReleaseSaveBuffer();
}

bool AllocateBuffers() {
  return skin::AllocateImage(skin::kDialog) && skin::AllocateImage(skin::kMain) &&
         vesa::AllocateSaveBuffer() && mouse::AllocateCursorSave();
  // The panels' entry arrays and the text-line buffer join this list with their subsystems.
}

// Ends start-up with a fatal code: the lines on a cleared text screen, the buffers released.
int Fatal(fatal::Code code) {
  fatal::ReportFatal(code, gStart.leftPath[0]);
  if (code != fatal::Code::kMemory) ReleaseBuffers();
  return kExitFailed;
}

void CoverHiddenAreas() {
  for (const skin::Rect& r : {atlas::kInfoLeft, atlas::kInfoRight}) {
    vesa::FillRect(r.x, r.y, r.w, r.h, colour::kStatus);
  }
  for (const skin::Rect& r : {atlas::kLeftList, atlas::kRightList}) {
    vesa::FillRect(r.x, r.y, r.w, r.h, colour::kPanel);
  }
}

void Shutdown() {
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kClosePressed, 0, 0);
  // The pressed close box stays until the button is let go.
  while (mouse::State().buttons == 1) {
    mouse::PollMouse();
    vesa::WaitFrame();
    mouse::UpdateCursor();
  }
  mouse::RestoreMouse();
  bios::SetTextMode3();
  doscon::Write("Thank You for using Korvale Manager.\n");
  ReleaseBuffers();
}

}  // namespace

const char* ProgramDir() { return gStart.programDir; }

int ProgramMain(int argc, char** argv) {
  // 1. Both panels start in the current directory.
  CurrentPath(gStart.leftPath, kPathBytes);
  CurrentPath(gStart.rightPath, kPathBytes);

  // 2. The program's directory from its own path.
  BuildProgramDir(argc > 0 ? argv[0] : "");

  // 3, 4. Reading the configuration and the long-name check come with their subsystems.
  // 5. No critical-error handler is needed: the host's file services never stop to ask.
  // 6.
  doscon::Write("Initializing...\n");
  // 7. The drive scan comes with the drives subsystem.

  // 8. All large buffers, once, in their fixed order.
  if (!AllocateBuffers()) return Fatal(fatal::Code::kMemory);

  // 9. Both skins and the palette from the executable itself.
  char executable[kPathBytes];
  if (!CopyText(executable, kPathBytes, gStart.programDir) ||
      std::strlen(executable) + sizeof kExecutableName > static_cast<size_t>(kPathBytes)) {
    return Fatal(fatal::Code::kDataFile);
  }
  std::strcat(executable, kExecutableName);
  if (skin::LoadSkin(skin::Image(skin::kMain), skin::Palette(), executable, skin::kMain) != 0 ||
      skin::LoadSkin(skin::Image(skin::kDialog), skin::Palette(), executable, skin::kDialog) != 0) {
    return Fatal(fatal::Code::kDataFile);
  }

  // 10. The mouse driver, its sensitivity kept for the end.
  if (mousedrv::Reset() == 0) return Fatal(fatal::Code::kMouse);
  int sensitivityX = 0, sensitivityY = 0, threshold = 0;
  mousedrv::GetSensitivity(&sensitivityX, &sensitivityY, &threshold);
  mouse::KeepDriverSensitivity(sensitivityX, sensitivityY);
  mouse::SetupMouse(kDefaultSpeed, kDefaultSpeed);

  // 11. VESA with enough memory, and mode 101h.
  if (vesa::VesaMemoryKB() < 512) return Fatal(fatal::Code::kVesa);
  if (vesa::QueryVesaMode() != 0) return Fatal(fatal::Code::kMode101);

  // 12. Graphics: the mode, the palette, the main skin.
  vesa::SetVesaMode(0x101);
  vesa::LoadPalette(skin::Palette());
  vesa::BlitFullScreen(skin::Image(skin::kMain));

  // 13. Paint over the hidden pictures of the main skin.
  CoverHiddenAreas();

  // 14. The pointer's first background; the first UpdateCursor restores nothing.
  mouse::ResetCursor();

  // 15, 16. The panels and the welcome line come with their subsystems.

  // 17.
  mainloop::Run();

  Shutdown();
  return kExitNormal;
}

}  // namespace program

// The scratch drives, the failure report and the screen of the fuzz bodies.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "base/config.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/host/dos_faults.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace fuzzsupport {
namespace {

namespace fs = std::filesystem;

// abort ends the run as a crash, so the fuzzer keeps the input that broke the rule.
void AbortOnFailure(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, what);
  std::abort();
}

// Every FUZZ_CHECK failure goes through this one handler; SetFailureHandler replaces it, and
// passing null restores the default.
FailureHandler gHandler = AbortOnFailure;

void RemoveRoot() {
  std::error_code error;
  fs::remove_all(Root(), error);
}

// mkdtemp creates a fresh directory named from the XXXXXX pattern; canonical resolves links in the
// temporary directory's path, so prefix comparisons against realpath results match.
std::string MakeRoot() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") +
                        "/zeph_fuzz_XXXXXX";
  std::vector<char> text(pattern.begin(), pattern.end());
  text.push_back('\0');
  if (mkdtemp(text.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  const std::string root = fs::canonical(text.data()).string();
  fs::create_directories(root + "/bin");
  fs::create_directories(root + "/drive");
  fs::create_directories(root + "/outside/inner");
  // bin holds the program path given to SetUp, drive is what Y: and X: map, and outside holds the
  // files OutsideSnapshot watches.
  std::ofstream(root + "/bin/zephanor") << "program\n";
  std::ofstream(root + "/outside/sentinel.txt") << "must stay\n";
  std::ofstream(root + "/outside/inner/deep.txt") << "must stay too\n";
  return root;
}

}  // namespace

void SetFailureHandler(FailureHandler handler) {
  gHandler = handler != nullptr ? handler : AbortOnFailure;
}

void Fail(const char* file, int line, const char* what) { gHandler(file, line, what); }

const std::string& Root() {
  static const std::string root = [] {
    std::string made = MakeRoot();
    return made;
  }();
  // The cleanup is registered once, after the tree exists; atexit handlers run on a normal exit
  // only, so a run ended by abort leaves the tree behind.
  static const bool cleaned = [] { return std::atexit(RemoveRoot) == 0; }();
  (void)cleaned;
  return root;
}

std::string DrivePath() { return Root() + "/drive"; }
std::string OutsidePath() { return Root() + "/outside"; }

// Resets the host layer and its injected faults before mapping, so each body starts from the same
// drives; DosPath also calls it after each call to close whatever was left open.
void MapDrives() {
  doshost::Reset();
  dosfaults::Clear();
  char error[256] = "";
  const std::string drive = DrivePath();
  // Y: and X: are the same directory, X: read-only through ",ro".
  const std::string options[] = {"C=", "D=", "Y=" + drive, "X=" + drive + ",ro"};
  for (const std::string& option : options) {
    if (doshost::AddDriveOption(option.c_str(), error, sizeof error) != 0) {
      std::fprintf(stderr, "drive option %s: %s\n", option.c_str(), error);
      std::abort();
    }
  }
  const std::string program = Root() + "/bin/zephanor";
  if (doshost::SetUp(program.c_str(), OutsidePath().c_str(), drive.c_str(), error, sizeof error) !=
      0) {
    std::fprintf(stderr, "drive set-up: %s\n", error);
    std::abort();
  }
  (void)dos::SelectDisk('Y' - 'A');
}

std::string OutsideSnapshot() {
  std::vector<std::string> lines;
  std::error_code error;
  // The root's top-level names reveal a file created beside drive or outside.
  for (const fs::directory_entry& entry : fs::directory_iterator(Root(), error)) {
    lines.push_back("top " + entry.path().filename().string());
  }
  for (fs::recursive_directory_iterator it(OutsidePath(), error), end; !error && it != end;
       it.increment(error)) {
    // symlink_status describes a link itself, with its target text, instead of following it.
    const fs::file_status status = it->symlink_status();
    std::string line = it->path().string() + " " + std::to_string(static_cast<int>(status.type()));
    if (status.type() == fs::file_type::regular) {
      line += " " + std::to_string(fs::file_size(it->path(), error));
    } else if (status.type() == fs::file_type::symlink) {
      line += " -> " + fs::read_symlink(it->path(), error).string();
    }
    lines.push_back(line);
  }
  // Sorting makes the text independent of directory iteration order, so two snapshots compare as
  // strings.
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool WriteDriveFile(const char* name, const uint8_t* data, size_t size) {
  std::ofstream out(DrivePath() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out);
}

namespace {
// Set once EnsureScreen has run; ForgetScreen clears it, so the next EnsureScreen builds
// everything again.
bool gScreenReady = false;
}  // namespace

void ForgetScreen() { gScreenReady = false; }

void EnsureScreen() {
  if (gScreenReady) return;
  gScreenReady = true;
  machine::Configure(machine::Settings{});
  kbd::Clear();
  if (vesa::QueryVesaMode() != 0) std::abort();
  vesa::SetVesaMode(0x101);
  // Other suites of the unit test program release these when they end.
  skin::ReleaseImage(skin::kMain);
  font::ReleaseLineBuffer();
  mouse::ReleaseCursorSave();
  vesa::ReleaseSaveBuffer();
  if (!skin::AllocateImage(skin::kMain) || !font::AllocateLineBuffer() ||
      !mouse::AllocateCursorSave() || !vesa::AllocateSaveBuffer()) {
    std::abort();
  }
  // Any picture will do: the bodies check memory and results, not looks.
  uint8_t* image = skin::Image(skin::kMain);
  // Any fixed pattern will do: 36 * 7 is 252, and 252 % 251 gives 1.
  for (int i = 0; i < skin::kImageBytes; ++i) image[i] = static_cast<uint8_t>(i * 7 % 251);
  config::ResetSettings();
  if (config::SetDefaults() != 0) std::abort();
  (void)mousedrv::Reset();
  mouse::ResetInput();
  mousedrv::HostPointerAt(0, 0);
  mousedrv::HostButtons(0);
  mouse::PollMouse();
  mouse::ResetCursor();
}

}  // namespace fuzzsupport

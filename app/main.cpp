// The host's main(): reads the host options, builds the emulated machine, and hands the DOS
// program to the window or the headless front end.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/user_config.h"
#include "platform/frontends/frontend.h"
#include "platform/frontends/options.h"
#include "platform/host/crash_point.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "platform/machine/video.h"
#include "platform/text/console_font.h"

namespace {

constexpr int kExitHostFailure = 1;
constexpr int kExitUsage = 2;

// The program sees itself as Z:\ZEPHANOR: its directory is the drive the executable lies on.
// Writable storage for the argument vector, whose entries are char*.
char gOwnPath[] = "Z:\\ZEPHANOR";

int RunProgram() {
  char* argv[] = {gOwnPath, nullptr};
  return program::ProgramMain(1, argv);
}

std::string ExecutablePath() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  hostoptions::HostOptions hostOptions;
  std::string error;
  if (hostoptions::Parse(argc, argv, &hostOptions, &error) != 0) {
    std::fprintf(stderr, "zephanor: %s\n", error.c_str());
    return kExitUsage;
  }
  if (hostOptions.help) {
    std::fputs(hostoptions::HelpText(), stdout);
    std::fputs(frontend::ScriptUsage().c_str(), stdout);
    return 0;
  }
  if (hostOptions.version) {
    std::puts("Korvale Manager 1.0 (zephanor)");
    return 0;
  }

  machine::Configure(hostOptions.machine);
  crashpoint::Arm(hostOptions.machine.crashAt);
  crashpoint::ArmHook(hostOptions.machine.hookAt, hostOptions.machine.hook.c_str());
  video::Reset();
  kbd::Clear();
  mousedrv::SetCaptured(hostOptions.captureMouse && !hostOptions.headless);

  char reason[256];
  for (const std::string& drive : hostOptions.drives) {
    if (doshost::AddDriveOption(drive.c_str(), reason, sizeof reason) != 0) {
      std::fprintf(stderr, "zephanor: --drive %s: %s\n", drive.c_str(), reason);
      return kExitUsage;
    }
  }
  const std::string executable = ExecutablePath();
  const char* home = std::getenv("HOME");
  char workDir[PATH_MAX];
  if (getcwd(workDir, sizeof workDir) == nullptr) workDir[0] = '\0';
  if (executable.empty() ||
      doshost::SetUp(executable.c_str(), home != nullptr ? home : "/", workDir, reason,
                     sizeof reason) != 0) {
    std::fprintf(stderr, "zephanor: cannot set up the drives: %s\n", reason);
    return kExitHostFailure;
  }
  // What runs that have ended (killed, say) left of their swap folders goes.
  doshost::ClearStaleSwapFolders();
  // The user's own configuration, when they have one, stands in for the shipped file.
  char userFile[PATH_MAX];
  if (userconfig::FileFor(std::getenv("XDG_CONFIG_HOME"), home, userFile, sizeof userFile) == 0) {
    userconfig::Use(userFile);
  }
  consolefont::Load();

  const int status = hostOptions.headless ? frontend::RunHeadless(hostOptions, RunProgram)
                                          : frontend::RunWindow(hostOptions, RunProgram);
  // The crash sweep's counting run: how many host calls the whole run made.
  if (hostOptions.machine.crashAt == 0) {
    std::fprintf(stderr, "zephanor: host calls: %lld\n", static_cast<long long>(crashpoint::HostCalls()));
  }
  return status;
}

#pragma once
// The integrated text console: a child process on a pseudo-terminal of 80 x 25 whose screen,
// kept by libvterm, is the machine's text screen, with the BIOS keyboard buffer forwarded to it.
// Internal to platform/console/programs.cpp.
#include <string>
#include <vector>

namespace ptyconsole {

struct Launch {
  std::string program;            // host path of an executable file
  std::vector<std::string> argv;  // argv[0] is the program's own name
  std::string directory;          // host working directory of the child
  int stdoutFd = -1;              // standard output goes here instead of the terminal when >= 0
  std::vector<std::string> environment;  // added to the inherited environment
  bool (*replaces)(const char* entry) = nullptr;  // inherited entries left out, when set
};

// Runs the child and waits for its end, showing its screen on the text screen and forwarding
// keys meanwhile. Frames pass (machine::WaitRetrace) whenever the child has been quiet for a
// moment, so a headless script advances while the child waits for input. The exit code (128 +
// the signal for a child that was killed), or -1 when it could not be started.
[[nodiscard]] int Run(const Launch& launch);

}  // namespace ptyconsole

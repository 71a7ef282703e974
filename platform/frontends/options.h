#pragma once
// The host's command-line options. The DOS program itself ignores arguments.
#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace hostoptions {

struct HostOptions {
  std::vector<std::string> drives;  // --drive values, in order
  int scale = 0;                    // 0: the largest integer scale that fits the desktop
  bool fullscreen = false;
  bool captureMouse = false;
  bool headless = false;
  std::string script;
  machine::Settings machine;
  bool help = false;
  bool version = false;
};

// Parses argv; returns 0, or -1 with a one-line message in error.
[[nodiscard]] int Parse(int argc, char** argv, HostOptions* out, std::string* error);
// The text of --help.
[[nodiscard]] const char* HelpText();

}  // namespace hostoptions

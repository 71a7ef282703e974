#pragma once
// The two front ends. Each runs the DOS program (the callback) and returns the process's exit
// status; exactly one window front end is linked in by the build.
#include <string>

#include "platform/frontends/options.h"

namespace frontend {

using Program = int (*)();

int RunWindow(const hostoptions::HostOptions& options, Program program);
int RunHeadless(const hostoptions::HostOptions& options, Program program);
// The headless script's commands, one a line with their arguments, for --help.
[[nodiscard]] std::string ScriptUsage();

}  // namespace frontend

#pragma once
// The two front ends. Each runs the DOS program (the callback) and returns the process's exit
// status; exactly one window front end is linked in by the build.
#include "platform/options.h"

namespace frontend {

using Program = int (*)();

int RunWindow(const options::HostOptions& options, Program program);
int RunHeadless(const options::HostOptions& options, Program program);

}  // namespace frontend

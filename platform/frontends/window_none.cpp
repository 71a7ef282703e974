// The window front end of a build without SDL: only the headless runner is available.
#include <cstdio>

#include "platform/frontends/frontend.h"

namespace frontend {

int RunWindow(const hostoptions::HostOptions&, Program) {
  std::fputs("zephanor: this build has no window; run it with --headless --script FILE\n", stderr);
  return 1;
}

}  // namespace frontend

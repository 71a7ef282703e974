// The base-level quit request: one flag for the whole run, set by commands, read by the main
// loop; and the host's own flag, read through HostClosing.
#include "base/quit.h"

#include "platform/machine/machine.h"

namespace quit {
namespace {

struct QuitState {
  bool requested = false;
};

QuitState gQuit;

}  // namespace

void Request() { gQuit.requested = true; }

bool Requested() { return gQuit.requested; }

void Clear() { gQuit.requested = false; }

bool HostClosing() { return machine::QuitRequested(); }

}  // namespace quit

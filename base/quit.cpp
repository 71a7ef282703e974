// The base-level quit request: one flag for the whole run, set by commands, read by the main loop.
#include "base/quit.h"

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

}  // namespace quit

// The emulated machine's configuration and its display clock.
#include "platform/machine.h"

#include <atomic>

namespace machine {
namespace {

Settings gSettings;
RetraceWait gRetraceWait = nullptr;
std::atomic<uint64_t> gFrames{0};
std::atomic<bool> gQuit{false};

}  // namespace

void Configure(const Settings& settings) {
  gSettings = settings;
  gQuit = false;
}

const Settings& Config() { return gSettings; }

void InstallRetraceWait(RetraceWait wait) { gRetraceWait = wait; }

void WaitRetrace() {
  if (gRetraceWait != nullptr) {
    gRetraceWait();
  } else {
    CountFrame();  // no front end (unit tests): time passes one frame per wait
  }
}

uint64_t FrameCount() { return gFrames.load(); }
void CountFrame() { gFrames.fetch_add(1); }

void RequestQuit() { gQuit = true; }
bool QuitRequested() { return gQuit.load(); }

}  // namespace machine

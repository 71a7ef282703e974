// The emulated machine's configuration and its display clock.
#include "platform/machine/machine.h"

#include <algorithm>
#include <atomic>

namespace machine {
namespace {

Settings gSettings;
RetraceWait gRetraceWait = nullptr;
BeforeWait gBeforeWait = nullptr;
IdleWork gIdle = nullptr;
std::atomic<uint64_t> gFrames{0};
// Configure clears this, so a quit requested before Configure does not carry over.
std::atomic<bool> gQuit{false};

}  // namespace

void Configure(const Settings& settings) {
  gSettings = settings;
  gQuit = false;
}

const Settings& Config() { return gSettings; }

void InstallRetraceWait(RetraceWait wait) { gRetraceWait = wait; }
void InstallIdle(IdleWork work) { gIdle = work; }

void InstallBeforeWait(BeforeWait before) { gBeforeWait = before; }

// The kept drawing is done before the idle work and the wait; with no front end installed, each
// call advances the frame count by one.
void WaitRetrace() {
  if (gBeforeWait != nullptr) gBeforeWait();
  if (gIdle != nullptr) gIdle();
  if (gRetraceWait != nullptr) {
    gRetraceWait();
  } else {
    CountFrame();  // no front end (unit tests): time passes one frame per wait
  }
}

uint64_t FrameCount() { return gFrames.load(); }
void CountFrame() { gFrames.fetch_add(1); }

// The first refresh falls one period after now, with pacing starting out brisk.
void PacerStart(Pacer* p, int64_t now) {
  p->next = now + kRefreshMicroseconds;
  p->quiet = 0;
}

bool PacerIdle(const Pacer& p) { return p.quiet >= kQuietToIdle; }

int64_t PacerWakeAt(const Pacer& p) {
  // When idle, the wake is put off by five more periods, so one wake-up covers six refreshes.
  return PacerIdle(p) ? p.next + (kIdleBatch - 1) * kRefreshMicroseconds : p.next;
}

// With next = 0 and now = 40000: passed = 40000 / 16667 + 1 = 3, next becomes 50001, and 3 is
// returned. When ten periods are late, next still moves past all ten but only 6 are returned.
int PacerDue(Pacer* p, int64_t now) {
  if (now < p->next) return 0;
  const int64_t passed = (now - p->next) / kRefreshMicroseconds + 1;
  p->next += passed * kRefreshMicroseconds;
  return static_cast<int>(std::min<int64_t>(passed, kIdleBatch));
}

void PacerInput(Pacer* p) { p->quiet = 0; }

// Quiet is capped at kQuietToIdle; any activity puts it back to 0.
void PacerAfter(Pacer* p, int due, bool activity) {
  p->quiet = activity ? 0 : std::min(p->quiet + due, kQuietToIdle);
}

void RequestQuit() { gQuit = true; }
bool QuitRequested() { return gQuit.load(); }

}  // namespace machine

// The window's statistics and their report.
#include "platform/frontends/window_stats.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace windowstats {
namespace {

struct Waits {
  uint64_t count = 0;
  int64_t total = 0, worst = 0;
};

struct Stats {
  bool on = false;
  // Presentation cost in CPU time of the window's thread; the thread's clock is a system call,
  // so it is read only when the figures are reported.
  uint64_t presented = 0;
  int64_t presentNanoseconds = 0;
  // How long input waited for the refresh that handed it to the program: all of it, and what
  // came to an idle window.
  Waits inputWaits, idleInputWaits;
  uint64_t wakeUps = 0, refreshes = 0;
};

Stats gStats;

int64_t ThreadCpuNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void Note(Waits* waits, int64_t microseconds) {
  ++waits->count;
  waits->total += microseconds;
  waits->worst = std::max(waits->worst, microseconds);
}

void PrintWaits(const char* what, const Waits& waits) {
  if (waits.count == 0) return;
  std::fprintf(stderr, "%s: %llu, waited %.2f ms for the program on average, %.2f ms at worst\n",
               what, static_cast<unsigned long long>(waits.count),
               static_cast<double>(waits.total) / 1e3 / static_cast<double>(waits.count),
               static_cast<double>(waits.worst) / 1e3);
}

}  // namespace

void Start(bool on) {
  gStats = Stats{};
  gStats.on = on;
}

bool On() { return gStats.on; }

int64_t PresentBegin() { return gStats.on ? ThreadCpuNanoseconds() : 0; }

void PresentEnd(int64_t begun) {
  if (gStats.on) gStats.presentNanoseconds += ThreadCpuNanoseconds() - begun;
  ++gStats.presented;
}

void WokeUp(int refreshes) {
  ++gStats.wakeUps;
  gStats.refreshes += static_cast<uint64_t>(refreshes);
}

void InputWaited(int64_t microseconds, bool idle) {
  Note(&gStats.inputWaits, microseconds);
  if (idle) Note(&gStats.idleInputWaits, microseconds);
}

void Report(const char* path) {
  if (!gStats.on) return;
  if (gStats.presented > 0) {
    std::fprintf(stderr, "present: %llu frames, %.3f ms of CPU each (%s)\n",
                 static_cast<unsigned long long>(gStats.presented),
                 static_cast<double>(gStats.presentNanoseconds) / 1e6 /
                     static_cast<double>(gStats.presented),
                 path);
  }
  std::fprintf(stderr, "clock: %llu refreshes in %llu wake-ups\n",
               static_cast<unsigned long long>(gStats.refreshes),
               static_cast<unsigned long long>(gStats.wakeUps));
  PrintWaits("input", gStats.inputWaits);
  PrintWaits("input to an idle window", gStats.idleInputWaits);
}

}  // namespace windowstats

#pragma once
// The emulated machine as a whole: its configuration (the --machine keys), the display clock
// that paces the program, and the host's request to end the program.
#include <cstdint>
#include <string>

namespace machine {

// What --machine KEY=VALUE can change; the defaults are a well-equipped Windows 95 PC.
struct Settings {
  int vbe = 1;        // 0: no VESA BIOS answers
  int vramKB = 1024;  // video memory the VESA BIOS reports
  int mode101 = 1;    // 0: mode 101h (640 x 480 x 256) is not offered
  int granKB = 64;    // bank window granularity
  int winB = 0;       // 1: window B is present and readable (separate read window)
  int mouse = 1;      // 0: no mouse driver is installed
  int dos = 7;        // DOS major version
  int lfn = 1;        // 1: the long-file-name services answer
  // Tests only: N > 0 kills the process at the N'th host call of the DOS file services
  // (crash_point.h); 0 never does, but prints the number of those calls at the end.
  int crashAt = -1;
  // Tests only: N > 0 runs the program `hook` before the N'th such host call and waits for it.
  int hookAt = -1;
  std::string hook;
};

// Called by the host's main() before anything else; builds video memory and the devices.
void Configure(const Settings& settings);
// The settings in force; valid after Configure.
const Settings& Config();

// The front end's side of the display clock: a wait for the next vertical retrace.
using RetraceWait = void (*)();
void InstallRetraceWait(RetraceWait wait);
// What is to be done each time the machine waits for the user, before the retrace: the DOS file
// services let go of what they keep open for a burst of calls (they install it when set up).
using IdleWork = void (*)();
void InstallIdle(IdleWork work);

// Called by WaitRetrace before it waits: drawing the program keeps for the next frame is done
// before any frame shows the screen or any input is taken.
using BeforeWait = void (*)();
void InstallBeforeWait(BeforeWait before);

// Does the drawing kept and the idle work, then blocks until the next vertical retrace (one
// display refresh) has begun and ended.
// Every wait for input inside the machine is made of these, so time always passes in frames.
void WaitRetrace();
// Frames that have passed since the start; the front end counts them.
uint64_t FrameCount();
void CountFrame();

// The window's refresh clock: when the window wakes and how many refreshes each wake-up hands
// the program. While input arrives or the picture changes it wakes at every 60 Hz refresh; after
// half a second with neither it wakes once every kIdleBatch refreshes and hands them all over at
// once, so an idle window costs a sixth of the wake-ups. Frames still follow the wall clock, and
// input ends the idle pacing at once. Times are microseconds of a monotonic clock.
constexpr int64_t kRefreshMicroseconds = 16667;
constexpr int kQuietToIdle = 30;  // refreshes without input or a change before pacing slows
constexpr int kIdleBatch = 6;     // refreshes an idle wake-up hands over (10 wake-ups a second)
struct Pacer {
  int64_t next = 0;  // the next refresh on the 60 Hz grid
  int quiet = 0;     // refreshes in a row without input or a change on the screen
};
void PacerStart(Pacer* p, int64_t now);
// When the window should wake next, if no event comes first.
[[nodiscard]] int64_t PacerWakeAt(const Pacer& p);
// The refreshes that have begun by now and were not handed out yet (at most kIdleBatch: a clock
// that fell further behind skips the rest rather than catching up); moves past them.
[[nodiscard]] int PacerDue(Pacer* p, int64_t now);
// Input arrived: back to every refresh, from the next one on the grid.
void PacerInput(Pacer* p);
// After `due` refreshes were handed out: whether input came or the picture changed meanwhile.
void PacerAfter(Pacer* p, int due, bool activity);
[[nodiscard]] bool PacerIdle(const Pacer& p);

// The host asks the program to end (window closed, script "quit"); the main loop polls it.
void RequestQuit();
[[nodiscard]] bool QuitRequested();

}  // namespace machine

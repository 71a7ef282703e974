#pragma once
// The emulated machine as a whole: its configuration (the --machine keys), the display clock
// that paces the program, and the host's request to end the program.
#include <cstdint>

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
};

// Called by the host's main() before anything else; builds video memory and the devices.
void Configure(const Settings& settings);
// The settings in force; valid after Configure.
const Settings& Config();

// The front end's side of the display clock: a wait for the next vertical retrace.
using RetraceWait = void (*)();
void InstallRetraceWait(RetraceWait wait);

// Blocks until the next vertical retrace (one display refresh) has begun and ended.
// Every wait for input inside the machine is made of these, so time always passes in frames.
void WaitRetrace();
// Frames that have passed since the start; the front end counts them.
uint64_t FrameCount();
void CountFrame();

// The host asks the program to end (window closed, script "quit"); the main loop polls it.
void RequestQuit();
[[nodiscard]] bool QuitRequested();

}  // namespace machine

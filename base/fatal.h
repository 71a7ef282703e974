#pragma once
// The fatal start-up errors: each clears the text screen and prints its lines.

namespace fatal {

enum class Code : int {
  kDataFile = 2,   // the executable cannot be opened to load a skin
  kMemory = 3,     // a start-up allocation failed
  kVesa = 4,       // no VESA BIOS, or less than 512 KB of video memory
  kMouse = 5,      // no mouse driver
  kMode101 = 6,    // mode 101h not supported
};

// Sets text mode 3 and prints the code's lines. The caller makes the start drive current again
// first.
void ReportFatal(Code code);

}  // namespace fatal

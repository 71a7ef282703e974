// The fatal start-up errors and their messages.
#include "base/fatal.h"

#include "platform/machine/keyboard.h"
#include "platform/machine/video.h"

namespace fatal {
namespace {

// A code's message: up to three lines, printed in order, with nullptr filling the places of a
// shorter message.
struct Message {
  Code code;
  const char* lines[3];
};

// One entry for each Code value; ReportFatal searches it by code, so the order of the entries does
// not matter.
constexpr Message kMessages[] = {
    {Code::kDataFile,
     {"Required data file not found!\n",
      "All data files should be in the same directory with EXE.\n", nullptr}},
    {Code::kMemory, {"Can't allocate enough memory! About 2.5Mb required.\n", nullptr, nullptr}},
    {Code::kVesa,
     {"VESA v1.2 compatible SVGA card required. (Min. 512KB video memory) \n",
      "If you have some older VGA card you may have VESA drivers in disk?\n",
      "If so, run them and try again...\n"}},
    {Code::kMouse,
     {"Mouse required! If your mouse is connected, run it's mouse drivers.\n", nullptr, nullptr}},
    {Code::kMode101, {"VESA mode 640x480 with 256 colors not supported.\n", nullptr, nullptr}},
};

}  // namespace

// Switches to text mode 3 first, so the lines land on a cleared text screen. Then it prints every
// line of every matching entry in turn and skips the nullptr places; a code with no entry only
// changes the mode.
void ReportFatal(Code code) {
  bios::SetTextMode3();
  for (const Message& message : kMessages) {
    if (message.code != code) continue;
    for (const char* line : message.lines) {
      if (line != nullptr) doscon::Write(line);
    }
  }
}

}  // namespace fatal

// The conventions around external programs.
#include "tools/external.h"

#include "base/config.h"
#include "base/swap_file.h"
#include "panels/display.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/video.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"

namespace external {

void EnterTextMode() {
  mouse::LeaveGraphics();
  bios::SetTextMode3();
}

// The driver's own mouse settings apply while the program runs. The configured xspeed and yspeed
// are set again afterwards, whatever the result.
int StartWithMouse(const char* program, std::initializer_list<const char*> args) {
  mouse::RestoreMouse();
  const int result = programs::StartAndWait(program, args);
  mouse::SetupMouse(config::settings.xspeed, config::settings.yspeed);
  return result;
}

int StartHelper(const char* program, std::initializer_list<const char*> args) {
  const int result = StartWithMouse(program, args);
  HoldFailure(result);
  return result;
}

void HoldFailure(int result) {
  // 0 means success and -1 means the program never started, so only another code, e.g. 1, waits
  // for a key.
  if (result != 0 && result != -1) PressAnyKey("\nPress any key...\n");
}

void BackToGraphics() {
  mouse::ReturnToGraphics();
  display::RereadBothPanels();
}

void PressAnyKey(const char* prompt) {
  doscon::Write(prompt);
  (void)keyboard::ReadWholeKey();
}

void DeleteSwapFile() { (void)dos::Delete(swapfile::kPath); }

}  // namespace external

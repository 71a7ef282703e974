// The options command.
#include "base/buttons.h"
#include "base/modal.h"
#include "base/status_line.h"
#include "tools/options.h"

#include "base/config.h"
#include "base/text.h"
#include "fileops/framework.h"
#include "panels/display.h"
#include "panels/long_names.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"
#include "platform/dos/user_config.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/video.h"
#include "screen/atlas.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "tools/external.h"

namespace options {
namespace {

constexpr skin::Rect kOptionsButton = atlas::GridButton(0, 3);

// The editor on the file, then the new reading; the old configuration or the defaults when
// the file cannot be read any more.
void EditAndRead(const char* editor, const char* path) {
  bios::SetTextMode3();
  mouse::RestoreMouse();
  external::HoldFailure(programs::StartAndWait(editor, {path}));
  if (config::ReadConfig(config::ProgramDir()) != config::kRead) {
    doscon::Write("\nCan't open ZEPHANOR.CFG file!\n");
    doscon::Write("Configuration file must be in same dir with exe.\n");
    doscon::Write("(In this case file can be still open.)\n");
    doscon::Write("Use default or old configurations (d/o)?\n");
    const int key = keyboard::ReadWholeKey();
    if (key == 'd' || key == 'D') {
      (void)config::SetDefaults();
    }
  }
  mouse::SetupMouse(config::settings.xspeed, config::settings.yspeed);
  mouse::ReturnToGraphics();
}

}  // namespace

void OptionsCommand() {
  mouse::LeaveGraphics();
  skin::PutMasked(skin::kMain, atlas::kPressed, kOptionsButton.x, kOptionsButton.y);
  modal::WaitLeftUp();
  char path[dos::kMaxPath];
  const bool fits = fileops::CopyText(path, sizeof path, config::ProgramDir()) &&
                    text::AppendText(path, sizeof path, "zephanor.cfg");
  bool edited = false;
  if (!fits || !config::FileExists(path)) {
    statusline::ShowMessage("Configuration file ZEPHANOR.CFG not found! ");
  } else if (!config::FileExists(config::settings.TEXT_EDIT)) {
    statusline::ShowMessage("Defined text editor not found! Edit options manually! ");
  } else if (userconfig::MakeOwnCopy() != dos::kOk) {
    // The shipped file is everyone's default: a user edits only a copy of their own.
    statusline::ShowMessage("Can't make your own copy of ZEPHANOR.CFG! ");
  } else {
    EditAndRead(config::settings.TEXT_EDIT, path);
    edited = true;
  }
  // The long-name services may have been switched on by the new reading.
  longnames::DisableLongNamesWithoutSupport();
  // Read with the new settings (and whatever the editor changed on the way).
  if (edited) display::RereadBothPanels();
  buttons::RestoreButtonFace(kOptionsButton);
}

}  // namespace options

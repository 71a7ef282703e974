// The relabel command.
#include <cstring>

#include "base/buttons.h"
#include "base/config.h"
#include "base/status_line.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "tools/disk_utils.h"
#include "tools/label_editor.h"
#include "ui/small_dialog.h"

namespace diskutils {
namespace {

constexpr skin::Rect kRelabelButton = atlas::GridButton(0, 2);
constexpr int32_t kCaptionX = 300, kCaptionY = 144;
constexpr int32_t kAcceptX = 217, kAcceptY = 132;

enum class State { kCancelled, kNotReady, kNotWritable, kCannotRun, kDone };

constexpr skin::Rect kField{300, 168, 115, 13};

void DrawField(const char* text, bool marked) {
  labeleditor::DrawLabelField(text, kField.x, kField.y, kField.w, 303, 169, marked);
}

// The dialog loop over the drive's label (marked: the first character typed replaces it): true
// when the label was accepted (Enter or the accept button).
bool LabelDialog(char* text) {
  bool marked = text[0] != '\0';
  DrawField(text, marked);
  for (;;) {
    if (keyboard::KeyWaiting()) {
      const labeleditor::Result r = labeleditor::LabelEditor(text, kField, &marked);
      if (r == labeleditor::kEscape) return false;
      DrawField(text, marked);
      if (r == labeleditor::kEnter) {
        mouse::HideCursor();
        skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kAcceptX, kAcceptY);
        return true;
      }
    }
    const smalldialog::Answer answer = smalldialog::Pass();
    if (answer != smalldialog::kWaiting) return answer == smalldialog::kAccept;
  }
}

// The drive ready, a file can be made on it, then the label program with "X:LABEL".
State SetLabel(char letter, const char* text) {
  char argument[3 + labeleditor::kLabelBytes] = {letter, ':', '\0'};
  std::strcat(argument, text);
  if (drives::SelectDrive(letter) != drives::kReady) return State::kNotReady;
  // The probe is a copy that is never placed: no name is taken, no file of the user's touched.
  const char root[] = {letter, ':', '\\', '\0'};
  int handle = -1;
  if (dos::CopyBegin(root, &handle) != dos::kOk) return State::kNotWritable;
  dos::CopyDrop(handle);
  const char* program = config::settings.RELABEL;
  if (config::FileExists(program) && programs::StartAndWait(program, {argument}) != -1) {
    return State::kDone;
  }
  return State::kCannotRun;
}

}  // namespace

void RelabelCommand() {
  mouse::HideCursor();
  smalldialog::Open();
  buttons::ShowPressedButton(kRelabelButton);
  skin::Put(skin::kMain, atlas::kNewVolumeText, kCaptionX, kCaptionY);
  const char letter = panel::Get(panel::Active()).path[0];
  char text[labeleditor::kLabelBytes] = "";
  std::strncat(text, drives::DriveLabel(letter) + 1, labeleditor::kMaxLabel);

  State state = State::kCancelled;
  // An empty label would leave the label program asking its own questions unseen: refused.
  if (LabelDialog(text) && text[0] != '\0') {
    if (std::strcmp(text, "<NOT READY>") == 0) std::strcpy(text, "NOT READY");
    state = SetLabel(letter, text);
  }
  smalldialog::Close();
  skin::Put(skin::kMain, kRelabelButton, kRelabelButton.x, kRelabelButton.y);
  if (state == State::kCancelled) return;
  const char* now = drives::DriveLabel(letter);
  switch (state) {
    case State::kNotReady: statusline::ShowMessage("Drive not ready!"); break;
    case State::kNotWritable: statusline::ShowMessage("Non writable media!"); break;
    case State::kCannotRun:
      statusline::ShowMessage("Can't run specified RELABEL command. Edit options.");
      break;
    case State::kDone:
      if (std::strcmp(now + 1, text) != 0) {
        statusline::ShowMessage("Volume label not changed! Write protected?");
      }
      break;
    case State::kCancelled: break;
  }
}

}  // namespace diskutils

// The format command and its dialog.
#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/hit_table.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/text.h"
#include "panels/drives.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/video.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tools/disk_utils.h"
#include "tools/external.h"
#include "tools/label_editor.h"

namespace diskutils {
namespace {

constexpr skin::Rect kFormatGridButton = atlas::GridButton(4, 4);
constexpr int32_t kDialogX = 210, kDialogY = 138;
constexpr int32_t kArrowX = 230, kNextFaceY = 163, kPreviousY = 199;
constexpr int32_t kBoxX = 282;
// There is one y per checkbox, in the same order as kSwitches and Dialog::options: quick, system,
// unconditional, check for bad clusters.
constexpr int32_t kBoxY[kFormatOptions] = {150, 168, 186, 204};
constexpr int32_t kLetterX = 234, kLetterY = 184;
constexpr int32_t kCancelX = 217, kButtonY = 271, kGoX = 348;
// This is the room for the FORMAT command line. FormatCommandLine returns false instead of cutting
// a longer line.
constexpr int32_t kCommandBytes = 300;
constexpr const char* kSwitches[kFormatOptions] = {" /q", " /s", " /u", " /c"};

// Box ids 3 to 6 become option indexes 0 to 3 by subtracting kFirstBox.
enum Id : int32_t { kNext = 1, kPrevious = 2, kFirstBox = 3, kLastBox = 6, kCancel = 7, kGo = 8 };
// The hit rectangles, ended by hittable::kEnd; a click outside all of them matches no id and is
// ignored.
constexpr hittable::HitRegion kRegions[] = {
    {kNext, 230, 165, 23, 17},   {kPrevious, 230, 199, 23, 17}, {3, 282, 150, 12, 12},
    {4, 282, 168, 12, 12},       {5, 282, 186, 12, 12},         {6, 282, 204, 12, 12},
    {kCancel, 217, 271, 69, 25}, {kGo, 348, 271, 75, 25},       {hittable::kEnd, 0, 0, 0, 0}};

// Holds the state of one dialog run: the option flags (1 on, 0 off), the label typed so far, and
// the chosen drive.
struct Dialog {
  int32_t options[kFormatOptions];
  char label[labeleditor::kLabelBytes];
  int32_t drive;  // 1-based in the drive list
};

// A check_shape of 2 selects the tick; any other value selects the cross.
skin::Rect TickMark() {
  return config::settings.check_shape == 2 ? atlas::kTickCheck : atlas::kTickCross;
}

void DrawLetter(int32_t drive) {
  // This is a two-character text such as "C:", drawn over the old letter on a black background.
  const char text[3] = {drives::DriveList()[drive - 1], ':', '\0'};
  mouse::HideCursor();
  font::DrawText(kLetterX, kLetterY, text, colour::kText, colour::kBlack);
}

constexpr skin::Rect kLabelField{262, 247, 116, 13};

void DrawLabel(const char* label) {
  labeleditor::DrawLabelField(label, kLabelField.x, kLabelField.y, kLabelField.w, 264, 248);
}

// An arrow: pressed face, the next drive, its normal face once the button is up.
void StepDrive(Dialog& d, int32_t step, skin::Rect pressed, skin::Rect normal, int32_t y) {
  mouse::HideCursor();
  skin::Put(skin::kMain, pressed, kArrowX, y);
  d.drive += step;
  DrawLetter(d.drive);
  modal::WaitLeftUp();
  mouse::HideCursor();
  skin::Put(skin::kMain, normal, kArrowX, y);
}

// The dialog loop: true for go, false for cancel.
bool RunDialog(Dialog& d) {
  for (;;) {
    if (keyboard::KeyWaiting()) {
      if (labeleditor::LabelEditor(d.label, kLabelField) == labeleditor::kEscape) return false;
      mouse::HideCursor();
      DrawLabel(d.label);
    }
    modal::Pass();
    const mouse::Input& input = mouse::State();
    if (input.buttons == 2 || quit::HostClosing()) return false;
    if (input.buttons != 1) continue;
    const int32_t id = hittable::HitTest(kRegions, input.x, input.y);
    if (id == kNext && d.drive < drives::DriveCount()) {
      StepDrive(d, 1, atlas::kUpArrowPressed, atlas::kUpArrow, kNextFaceY);
    } else if (id == kPrevious && d.drive > 1) {
      StepDrive(d, -1, atlas::kDownArrowPressed, atlas::kDownArrow, kPreviousY);
    } else if (id >= kFirstBox && id <= kLastBox) {
      const int32_t box = id - kFirstBox;
      mouse::HideCursor();
      skin::Put(skin::kMain, TickMark(), kBoxX, kBoxY[box]);
      // 1 becomes 0 and any other value becomes 1. The mark is drawn first and blacked out again
      // only if the box is now off.
      d.options[box] = d.options[box] == 1 ? 0 : 1;
      if (d.options[box] == 0) vesa::FillRect(kBoxX, kBoxY[box], 12, 12, colour::kBlack);
      modal::WaitLeftUp();
    } else if (id == kCancel) {
      mouse::HideCursor();
      skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kCancelX, kButtonY);
      modal::WaitLeftUp();
      return false;
    } else if (id == kGo) {
      mouse::HideCursor();
      skin::Put(skin::kDialog, atlas::kFormatButtonSecond, kGoX, kButtonY);
      modal::WaitLeftUp();
      mouse::HideCursor();
      skin::Put(skin::kDialog, atlas::kFormatButton, kGoX, kButtonY);
      return true;
    }
  }
}

// The DOS 7 question; true to go on.
bool ConfirmNewDos() {
  const int major = dos::DosVersion() & 0xFF;
  if (major <= 6) return true;
  char line[64];
  std::snprintf(line, sizeof line, "WARNING! You are using MS-DOS version %d.x\n", major);
  doscon::Write(line);
  doscon::Write("Windows own FORMAT command may hang Your computer!!!\n");
  doscon::Write("Do You want to continue (y/n)?\n");
  const int key = keyboard::ReadWholeKey();
  return key == 'y' || key == 'Y';
}

// The format program sees the drive at its root, so it formats the drive and never mistakes a
// directory of it for the whole; the drive's own directory comes back afterwards if it is still
// there.
void RunFormat(const char* line, char letter) {
  // This is the drive number GetCurrentDirectory expects: A is 1, C is 3.
  const int drive = letter - 'A' + 1;
  // kept starts as "X:\", and the current directory is written after the backslash, giving a full
  // path to come back to.
  char kept[dos::kMaxPath] = {letter, ':', '\\'};
  // If the directory cannot be read, the drive stays at its root afterwards.
  const bool haveKept = dos::GetCurrentDirectory(drive, kept + 3, dos::kMaxPath - 3) == dos::kOk;
  const char root[4] = {letter, ':', '\\', '\0'};
  (void)dos::ChangeDirectory(root);
  (void)programs::RunCommandLine(line);
  if (haveKept) (void)dos::ChangeDirectory(kept);
}

}  // namespace

// Builds the program name, then " X:", then the switches whose option is 1 (in kSwitches order),
// then " /v:" and the label, quoted when it holds a blank. For example, FORMAT with letter A,
// options {1,0,0,0} and label MY DISK gives FORMAT A: /q /v:"MY DISK". A null program counts as
// empty.
bool FormatCommandLine(const char* program, char letter, const int32_t (&options)[kFormatOptions],
                       const char* label, char* out, int32_t size) {
  // With no room even for the terminator, nothing is written.
  if (size < 1) return false;
  out[0] = '\0';
  const char drive[4] = {' ', letter, ':', '\0'};
  bool fits = text::AppendText(out, size, program == nullptr ? "" : program) &&
              text::AppendText(out, size, drive);
  for (int32_t i = 0; i < kFormatOptions && fits; ++i) {
    if (options[i] == 1) fits = text::AppendText(out, size, kSwitches[i]);
  }
  // An empty label adds no /v switch.
  if (fits && label[0] != '\0') {
    const bool quote = std::strchr(label, ' ') != nullptr;
    fits = text::AppendText(out, size, quote ? " /v:\"" : " /v:") &&
           text::AppendText(out, size, label) &&
           text::AppendText(out, size, quote ? "\"" : "");
  }
  // If any piece does not fit, out is left empty, so no partial command can be run.
  if (!fits) out[0] = '\0';
  return fits;
}

// The whole screen is saved before the dialog is drawn, and a cancel puts it back. The options
// start from the configuration, the label starts empty, and the drive starts as the first in the
// list.
void FormatCommand() {
  mouse::HideCursor();
  // This must happen before anything is drawn over the screen, since the cancel path restores
  // exactly this buffer.
  vesa::GetScreenRect(vesa::SaveBuffer(), 0, 0, vesa::kScreenWidth, vesa::kScreenHeight);
  skin::PutMasked(skin::kMain, atlas::kPressedWide, kFormatGridButton.x, kFormatGridButton.y);
  skin::Put(skin::kDialog, atlas::kFormatDialog, kDialogX, kDialogY);
  modal::WaitNoButtons();

  Dialog d{{config::settings.quick, config::settings.system, config::settings.unconditional,
            config::settings.check_bad_clusters},
           "",
           1};
  mouse::HideCursor();
  for (int32_t i = 0; i < kFormatOptions; ++i) {
    if (d.options[i] == 1) skin::Put(skin::kMain, TickMark(), kBoxX, kBoxY[i]);
  }
  DrawLabel(d.label);
  bool go = false;
  // With an empty drive list, go stays false and the dialog closes at once.
  if (drives::DriveCount() > 0) {
    DrawLetter(d.drive);
    go = RunDialog(d);
  }
  if (!go) {
    mouse::HideCursor();
    vesa::PutImageRect(vesa::SaveBuffer(), 0, 0, vesa::kScreenWidth, vesa::kScreenHeight,
                       vesa::kScreenWidth);
    return;
  }
  bios::SetTextMode3();
  // Drives are numbered from 1, so the index is d.drive - 1.
  const char letter = drives::DriveList()[d.drive - 1];
  char line[kCommandBytes];
  const bool fits =
      FormatCommandLine(config::settings.FORMAT, letter, d.options, d.label, line, sizeof line);
  doscon::Write("Press <CTRL>+<BREAK> to abort!\n\n");
  if (!fits) {
    doscon::Write("Command line too long!\n");
    // The key wait keeps the message readable before graphics return.
    external::PressAnyKey("Press any key...\n");
  } else if (ConfirmNewDos()) {
    RunFormat(line, letter);
  }
  // This calls ReturnToGraphics alone, not BackToGraphics, so the panels are not read again here.
  mouse::ReturnToGraphics();
}

}  // namespace diskutils

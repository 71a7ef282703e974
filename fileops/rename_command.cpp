// Rename and make directory: a name asked for in the small dialog, in 8.3 or long-name form,
// applied relative to the active panel's directory (the current one).
#include <cstring>

#include "base/buttons.h"
#include "base/config.h"
#include "base/status_line.h"
#include "fileops/commands.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
#include "fileops/name_editor.h"
#include "panels/display.h"
#include "panels/long_names.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/mouse.h"
#include "ui/small_dialog.h"

namespace fileops {
namespace {

constexpr nameeditor::Title kRenameTitle{skin::kMain, atlas::kRenameText, 330, 140, 144};
constexpr nameeditor::Title kNewDirTitle{skin::kMain, atlas::kNewDirText, 313, 141, 144};

// The last failure of the command: shown when it happens and again after the closing re-read
// of the panels, which uses the status line, so it stays until the status timer clears it.
char gFailure[96];

void ShowFailure(const char* text) {
  (void)CopyText(gFailure, sizeof gFailure, text);
  statusline::ShowMessage(gFailure);
}

// After the re-read: the failure back on the status line, if there was one.
void ShowFailureAgain() {
  if (gFailure[0] == '\0') return;
  statusline::ShowMessage(gFailure);
}

// A drive letter of A or B in the active panel's path counts as a floppy, and the failure texts
// then suggest a write-protected disk.
bool OnFloppy() {
  const char drive = DriveOf(panel::Get(panel::Active()).path);
  return drive == 'A' || drive == 'B';
}

// Three forms: a floppy, long-name mode with no names in the text, and otherwise both names. The
// text buffer is the size of gFailure, and AppendTextCut cuts long names to the room left rather
// than overflow it.
void ReportRenameFailure(const char* oldName, const char* newName) {
  if (OnFloppy()) {
    ShowFailure("Error: Can't rename! Write protected disk?");
  } else if (config::settings.win_long_names == 1) {
    ShowFailure("Error: Can't rename!");
  } else {
    char text[sizeof gFailure] = "Error: Can't rename ";
    AppendTextCut(text, sizeof text, oldName);
    AppendTextCut(text, sizeof text, " to ");
    AppendTextCut(text, sizeof text, newName);
    if (panel::Active() == 1) AppendTextCut(text, sizeof text, ".");
    ShowFailure(text);
  }
}

}  // namespace

// Each selected row of the active panel gets its own small dialog and its own question, one after
// another. A failed rename is reported and the loop goes on to the next row, so gFailure ends up
// holding the last failure only.
void RenameCommand() {
  buttons::ShowPressedButton(kRenameButton);
  RetryLeftovers();
  gFailure[0] = '\0';
  const panel::Panel& p = panel::Get(panel::Active());
  const bool longMode = config::settings.win_long_names == 1;
  // Rows are bounded both by the panel's count and by panel::Rows(), whichever is smaller.
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    if (kind != panel::kSelectedDirectory && kind != panel::kSelectedFile) continue;
    char oldName[longnames::kLongNameBytes];
    panel::RowName(p.entries[row], oldName);
    // In long-name mode the edit starts from the long name when LfnFindFirst finds one; its search
    // handle is closed at once. If it finds none, the row's own name is used.
    if (longMode) {
      char longText[longnames::kLongNameBytes];
      char shortText[longnames::kShortNameBytes];
      if (const int handle = longnames::LfnFindFirst(oldName, longText, shortText); handle >= 0) {
        (void)longnames::LfnFindClose(handle);
        std::memcpy(oldName, longText, sizeof oldName);
      }
    }
    smalldialog::Open();
    char newName[longnames::kLongNameBytes];
    // The editor changes newName in place, starting from the old name.
    std::memcpy(newName, oldName, sizeof newName);
    bool renamed = false;
    if (nameeditor::AskName(kRenameTitle, newName, sizeof newName)) {
      // The two calls report success differently: LfnRename returns 0, and dos::Rename returns
      // dos::kOk.
      const bool ok = longMode ? longnames::LfnRename(oldName, newName) == 0
                               : dos::Rename(oldName, newName) == dos::kOk;
      if (ok) {
        renamed = true;
      } else {
        ReportRenameFailure(oldName, newName);
      }
    }
    smalldialog::Close();
    // Only in short-name mode is the row renamed and redrawn at once. In long-name mode the new
    // name shows only after the re-read at the end.
    if (renamed && !longMode) {
      panel::RenameRow(panel::Active(), row, newName);
      display::RedrawActivePanel();
    }
  }
  buttons::RestoreButtonFace(kRenameButton);
  // Both panels are always read again here. ShowFailureAgain comes after them, since they write
  // over the status line.
  display::RereadActivePanel();
  display::RereadPassivePanel();
  ShowFailureAgain();
}

// The name is empty to begin with and applies to the current directory. A cancelled question makes
// nothing, but the dialog is still closed and the panels are still read again.
void MakeDirCommand() {
  buttons::ShowPressedButton(kMakeDirButton);
  RetryLeftovers();
  gFailure[0] = '\0';
  smalldialog::Open();
  char name[longnames::kLongNameBytes] = "";
  if (nameeditor::AskName(kNewDirTitle, name, sizeof name)) {
    const bool ok = config::settings.win_long_names == 1 ? longnames::LfnMakeDir(name) == 0
                                                        : dos::MakeDirectory(name) == dos::kOk;
    if (!ok) {
      ShowFailure(OnFloppy() ? "Error: Can't make directory! Write protected disk?"
                             : "Error: Can't make directory!");
    }
  }
  smalldialog::Close();
  buttons::RestoreButtonFace(kMakeDirButton);
  display::RereadActivePanel();
  // The passive panel is read again only when its path text exactly equals the active one's.
  if (std::strcmp(panel::Get(1).path, panel::Get(2).path) == 0) display::RereadPassivePanel();
  ShowFailureAgain();
}

}  // namespace fileops

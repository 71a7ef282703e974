// Delete: the selected files of the active panel and, bottom-up, the selected directory trees,
// after a question (ask_delete: 1 always, 2 when directories are among them, 0 never). Attributes are cleared first so that
// nothing resists; links are removed themselves, never what they lead to.
//
// With use_trash=1 each selected row goes to the desktop's trash instead, a directory whole in
// one step, so the user can take it back. Where the drive has no trash the question says the
// delete is final, asked whatever ask_delete says; a row that cannot go to the trash is never
// removed instead: it is named, and the user goes on with the rest or stops.
#include <cstdio>
#include <cstring>

#include "base/buttons.h"
#include "base/config.h"
#include "base/status_line.h"
#include "fileops/commands.h"
#include "fileops/cut_listing.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
#include "fileops/progress.h"
#include "fileops/walk.h"
#include "fileops/yes_no_question.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"

namespace fileops {
namespace {

constexpr int32_t kX = statusline::kMessageX;
constexpr int32_t kNameX = 143;
constexpr char kLabel[] = "Deleting file: ";
constexpr uint8_t kKeptAttributes = 0x27;

using State = CommandState;

// What the command does with the selection.
enum class Way : int32_t {
  kRemove,     // removed for good, as designed (use_trash=0)
  kToTrash,    // to the trash
  kNoTrash,    // use_trash=1 on a drive without a trash: removed for good, said so first
};

struct Deletion {
  char path[kPathBytes];
  State state;
  int32_t deleteResult;
  int64_t dirs;
  int64_t files;
  WalkState walk;
  Way way;
  int64_t rows;       // selected rows
  int64_t rowsMet;    // rows handled so far
  int64_t kept;       // rows that could not go to the trash and stayed
  char keptName[panel::kNameWidth];  // the first of them
  bool stoppedAtKept;  // the user stopped at one
};

Deletion gDeletion;

// One file or link, attributes cleared first (and given back when it stays); 0 or a DOS error.
int DeleteOne(const char* dir, const char* name) {
  char path[kPathBytes];
  if (!CopyText(path, sizeof path, dir) || !JoinPath(path, sizeof path, name)) {
    return dos::kErrPathNotFound;
  }
  uint8_t attribute = 0;
  const bool known = dos::GetAttributes(path, &attribute) == dos::kOk;
  (void)dos::SetAttributes(path, 0);
  const int result = dos::Delete(path);
  if (result != dos::kOk && known) (void)dos::SetAttributes(path, attribute & kKeptAttributes);
  return result;
}

// A read-only directory would keep its entries on this system: it loses the mark first.
int AfterOpen(WalkState& w, void*) {
  uint8_t attribute = 0;
  if (dos::GetAttributes(w.source, &attribute) == dos::kOk && (attribute & dos::kAttrReadOnly)) {
    (void)dos::SetAttributes(w.source, attribute & kKeptAttributes & ~dos::kAttrReadOnly);
  }
  return 0;
}

int AfterSkip(WalkState&, void*) {
  statusline::PutStatusText(kX, kLabel);
  return 0;
}

int File(WalkState& w, const dos::FindData& entry, bool* gone, void*) {
  ShowName(kNameX, entry.name);
  ShowProgress();
  const int result = DeleteOne(w.source, entry.name);
  if (result != dos::kOk) {
    gDeletion.deleteResult = result;
    return 1;
  }
  ++gDeletion.files;
  *gone = true;
  ProgressFileDone(entry.link ? 0 : static_cast<int64_t>(entry.size));  // a link holds no data
  return 0;
}

int Leave(WalkState& w, bool* gone, void*) {
  ++gDeletion.dirs;  // counted whether or not the removal works
  *gone = dos::RemoveDirectory(w.source) == dos::kOk;
  return 0;
}

const WalkSteps kSteps{nullptr, nullptr, AfterOpen, AfterSkip, nullptr, nullptr, File, Leave};

// The delete question, what it deletes counted in it and where it goes: "Are you sure to /
// delete / 3 files and / 1 dir?"; "... / move to the trash / ..."; "No trash here: / delete
// for good / ..."; true for yes.
bool AskDelete(int64_t files, int64_t dirs, Way way) {
  char counted[2][32];
  const auto count = [](char* out, int64_t n, const char* one, const char* more, const char* end) {
    std::snprintf(out, 32, "%lld %s%s", static_cast<long long>(n), n == 1 ? one : more, end);
  };
  const char* lines[kQuestionLines] = {"Are you sure to", "delete", counted[0], counted[1]};
  if (way == Way::kToTrash) lines[1] = "move to the trash";
  if (way == Way::kNoTrash) {
    lines[0] = "No trash here:";
    lines[1] = "delete for good";
  }
  int32_t n = 4;
  if (files > 0 && dirs > 0) {
    count(counted[0], files, "file", "files", " and");
    count(counted[1], dirs, "dir", "dirs", "?");
  } else {
    count(counted[0], files > 0 ? files : dirs, files > 0 ? "file" : "dir",
          files > 0 ? "files" : "dirs", "?");
    n = 3;
  }
  return AskYesNo(lines, n);
}

// Where the selection goes: to the trash with use_trash=1 where the drive has one (asked of the
// first selected row; the rows share one directory), else removed for good.
Way ChooseWay(const panel::Panel& p) {
  if (config::settings.use_trash != 1) return Way::kRemove;
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    if (kind != panel::kSelectedDirectory && kind != panel::kSelectedFile) continue;
    char path[kPathBytes];
    char name[panel::kNameWidth];
    panel::RowName(p.entries[row], name);
    bool usable = false;
    if (CopyText(path, sizeof path, gDeletion.path) && JoinPath(path, sizeof path, name) &&
        dos::TrashUsable(path, &usable) == dos::kOk && usable) {
      return Way::kToTrash;
    }
    return Way::kNoTrash;
  }
  return Way::kToTrash;
}

// The question: with ask_delete 1 for any selection, with 2 only when a directory is among it,
// never with 0, and always before a delete that is final although the trash was asked for;
// true to go on. A "no" leaves the status line as it was before the command.
bool Confirmed() {
  const panel::Panel& p = panel::Get(panel::Active());
  int64_t dirs = 0;
  int64_t files = 0;
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    if (kind == panel::kSelectedDirectory) ++dirs;
    if (kind == panel::kSelectedFile) ++files;
  }
  gDeletion.rows = dirs + files;
  gDeletion.way = ChooseWay(p);
  const int32_t ask = config::settings.ask_delete;
  const bool asked = gDeletion.way == Way::kNoTrash || ask == 1 || (ask == 2 && dirs > 0);
  if (!asked || dirs + files == 0) return true;
  return AskDelete(files, dirs, gDeletion.way);
}

// A row that could not go to the trash stays; the user goes on with the others (true) or stops.
// The last row asks nothing: there is nothing to go on with.
bool GoOnPast(const char* name) {
  if (gDeletion.kept++ == 0) (void)CopyText(gDeletion.keptName, sizeof gDeletion.keptName, name);
  if (gDeletion.rowsMet >= gDeletion.rows) return true;
  const char* lines[kQuestionLines] = {"Can't trash", name, "Go on with", "the others?"};
  const bool yes = AskYesNo(lines, kQuestionLines);
  if (!yes) {
    gDeletion.stoppedAtKept = true;
    (void)CopyText(gDeletion.keptName, sizeof gDeletion.keptName, name);
  }
  statusline::PutStatusText(kX, kLabel);
  return yes;
}

// One selected row to the trash, a directory whole.
bool TrashRow(int32_t row, const char* name) {
  ++gDeletion.rowsMet;
  statusline::PutStatusText(kX, kLabel);
  ShowName(kNameX, name);
  ShowProgress();
  char path[kPathBytes];
  const bool directory = panel::Get(panel::Active()).entries[row].text[0] == panel::kSelectedDirectory;
  if (!CopyText(path, sizeof path, gDeletion.path) || !JoinPath(path, sizeof path, name) ||
      dos::MoveToTrash(path) != dos::kOk) {
    return GoOnPast(name);
  }
  ++(directory ? gDeletion.dirs : gDeletion.files);
  ShowPressEsc();
  ProgressFileDone(panel::Get(panel::Active()).sizes[row]);
  return true;
}

bool DirectoryRow(int32_t, const char* name) {
  return WalkDirectory(gDeletion.walk, name, kSteps, &gDeletion.state);
}

bool FileRow(int32_t row, const char* name) {
  statusline::PutStatusText(kX, kLabel);
  ShowName(kNameX, name);
  ShowProgress();
  if (const int result = DeleteOne(gDeletion.path, name); result != dos::kOk) {
    gDeletion.deleteResult = result;
    return false;
  }
  ++gDeletion.files;
  ShowPressEsc();
  ProgressFileDone(panel::Get(panel::Active()).sizes[row]);
  return true;
}

void Rows() {
  StartProgress();
  ShowProgress();
  const RowSteps steps = gDeletion.way == Way::kToTrash ? RowSteps{TrashRow, TrashRow} : RowSteps{DirectoryRow, FileRow};
  if (SelectionWalk(gDeletion.path, steps) == kSelectionAborted) gDeletion.state = State::kAbortedByUser;
  EndProgress();
}

void Report() {
  const char drive = DriveOf(gDeletion.path);
  (void)drives::SelectDrive(drive);
  display::RereadActivePanel();
  const panel::Panel& other = panel::Get(panel::Other(panel::Active()));
  if (std::strncmp(other.path, gDeletion.path, std::strlen(gDeletion.path)) == 0) display::RereadPassivePanel();
  statusline::ClearStatusLine();
  if (gDeletion.deleteResult != 0) {
    statusline::PutStatusText(kX, WriteProtectMessage(drive,
        "Error: Can't delete file. File is locked/in use? Read-only drive?"));
    return;
  }
  switch (gDeletion.state) {
    case State::kAbortedByUser:
      display::RereadPassivePanel();  // first: the reading uses the status line
      statusline::ShowMessage(kAborted);
      return;
    case State::kNoListing: statusline::PutStatusText(kX, kEndOfDirFat); return;
    case State::kNotReady:
      statusline::PutStatusText(kX, drive == 'A' || drive == 'B' ? kFloppyNotReady : kDriveNotReady);
      return;
    case State::kTreeTooDeep: statusline::PutStatusText(kX, kTooDeep); return;
    case State::kPathTooLong: statusline::PutStatusText(kX, kTooLong); return;
    default: break;
  }
  char text[96];
  if (gDeletion.stoppedAtKept) {
    std::snprintf(text, sizeof text, "Error: Can't move %s to the trash!", gDeletion.keptName);
  } else if (gDeletion.way == Way::kToTrash) {
    std::snprintf(text, sizeof text, "Status: Moved %lld dirs and %lld files to the trash.",
                  static_cast<long long>(gDeletion.dirs), static_cast<long long>(gDeletion.files));
    if (gDeletion.kept > 0) {
      char failed[40];
      std::snprintf(failed, sizeof failed, " %lld failed: %s", static_cast<long long>(gDeletion.kept),
                    gDeletion.keptName);
      AppendTextCut(text, sizeof text, failed);
    }
  } else {
    std::snprintf(text, sizeof text, "Status: Deleted %lld dirs and %lld files.",
                  static_cast<long long>(gDeletion.dirs), static_cast<long long>(gDeletion.files));
  }
  statusline::PutStatusText(kX, text);
}

}  // namespace

void DeleteCommand() {
  buttons::ShowPressedButton(kDeleteButton);
  if (!CutListingAgreed()) {
    buttons::RestoreButtonFace(kDeleteButton);
    return;
  }
  RetryLeftovers();
  std::memset(&gDeletion, 0, sizeof gDeletion);
  const panel::Panel& p = panel::Get(panel::Active());
  if (!CopyText(gDeletion.path, sizeof gDeletion.path, p.path) || !StartWalk(gDeletion.walk, gDeletion.path, "", false)) {
    gDeletion.state = State::kPathTooLong;
  } else if (drives::SelectDrive(DriveOf(gDeletion.path)) != drives::kReady) {
    gDeletion.state = State::kNotReady;
  } else {
    (void)dos::ChangeDirectory(gDeletion.path);
    if (!Confirmed()) {
      buttons::RestoreButtonFace(kDeleteButton);
      return;
    }
    ShowPressEsc();
    Rows();
  }
  Report();
  buttons::RestoreButtonFace(kDeleteButton);
}

}  // namespace fileops

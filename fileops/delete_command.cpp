// Delete: the selected files of the active panel and, bottom-up, the selected directory trees,
// after a question (ask_delete: 1 always, 2 when directories are among them, 0 never). Attributes are cleared first so that
// nothing resists; links are removed themselves, never what they lead to.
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
#include "platform/dos.h"

namespace fileops {
namespace {

constexpr int32_t kX = statusline::kMessageX;
constexpr int32_t kNameX = 143;
constexpr char kLabel[] = "Deleting file: ";
constexpr uint8_t kKeptAttributes = 0x27;

using State = CommandState;

struct Deletion {
  char path[kPathBytes];
  State state;
  int32_t deleteResult;
  int64_t dirs;
  int64_t files;
  WalkState walk;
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

// The question counts what it deletes: "Are you sure to / delete / 3 files and / 1 dir?". With
// ask_delete 1 it is asked for any selection, with 2 only when a directory is among it, never
// with 0; true to go on.
bool Confirmed() {
  const panel::Panel& p = panel::Get(panel::Active());
  int64_t dirs = 0;
  int64_t files = 0;
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    if (kind == panel::kSelectedDirectory) ++dirs;
    if (kind == panel::kSelectedFile) ++files;
  }
  const int32_t ask = config::settings.ask_delete;
  if (ask == 0 || dirs + files == 0 || (ask == 2 && dirs == 0) || (ask != 1 && ask != 2)) return true;
  char counted[2][32];
  const auto count = [](char* out, int64_t n, const char* one, const char* more, const char* end) {
    std::snprintf(out, 32, "%lld %s%s", static_cast<long long>(n), n == 1 ? one : more, end);
  };
  const char* lines[4] = {"Are you sure to", "delete", counted[0], counted[1]};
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
  if (SelectionWalk(gDeletion.path, RowSteps{DirectoryRow, FileRow}) == kSelectionAborted) gDeletion.state = State::kAbortedByUser;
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
  std::snprintf(text, sizeof text, "Status: Deleted %lld dirs and %lld files.",
                static_cast<long long>(gDeletion.dirs), static_cast<long long>(gDeletion.files));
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

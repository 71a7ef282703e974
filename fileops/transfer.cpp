// Copy and move: the selected files and directory trees of the active panel into the other
// panel's directory. Trees are made again in the target (under their long names when long names
// are on) and filled file by file; a move takes each file away from the source once its copy is
// in place (or renames it on one drive) and removes each emptied source directory.
//
// Sections: the command's record; messages; the directory steps; the file steps; the rows; the
// final report; the two commands.
#include <cstdio>
#include <cstring>

#include "base/buttons.h"
#include "base/config.h"
#include "base/status_line.h"
#include "fileops/commands.h"
#include "fileops/copy_engine.h"
#include "fileops/cut_listing.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
#include "fileops/overwrite_question.h"
#include "fileops/progress.h"
#include "fileops/walk.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/long_names.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"

namespace fileops {
namespace {

constexpr uint8_t kDirAttributes = 0x27;  // never the directory or the volume bit
constexpr int32_t kX = statusline::kMessageX;

using State = CommandState;
// How the last file handled stands: copied (or moved), failed with the command going on, or
// the command ended on it, its report made (kEndedAfterMessage) or still to make.
enum class FileState : int32_t {
  kDone = 0,
  kFailed = 1,
  kShownAndEnded = 14,
  kEndedAfterMessage = 15,
};

struct Transfer {
  bool move;
  bool sameDrive;
  char sourceDir[kPathBytes];
  char targetDir[kPathBytes];
  State state;
  FileState fileState;
  int32_t makeDirResult;
  int32_t deleteResult;
  int64_t dirsMade;
  int64_t files;
  int64_t bytes;
  int32_t topResult;        // the failure of a selected file that ended the command
  char topName[panel::kNameWidth];
  int64_t stayed;           // move: renames that failed, the file left where it was
  char stayedName[longnames::kLongNameBytes];
  WalkState walk;
};

Transfer gTransfer;

const char* Label() { return gTransfer.move ? "Moving file: " : "Copying file: "; }
int32_t NameX() { return gTransfer.move ? 127 : 135; }

// --- Messages ---------------------------------------------------------------------------------

struct FailureText {
  int32_t result;
  const char* message;
  int32_t nameX;
  const char* continuation;
};
constexpr FailureText kFailures[] = {
    {kCopySourceOpen, "Can't open source file: ", 216, "     Press any key to continue."},
    {kCopyTargetCreate, "Can't write destination file: ", 264, "   Press any key to continue."},
    {kCopyReadError, "Read error: ", 120, "       Press any key to continue."},
    {kCopyWriteError, "Write error: ", 128, "     Press any key to continue."},
    {kCopySameFile, "Can't copy a file onto itself: ", 272, "  Press any key to continue."},
    {kCopyKindDiffers, "Can't replace a directory: ", 240, "     Press any key to continue."},
    {kCopyOutOfReach, "Path too long, not entered: ", 248, "  Press any key to continue."},
};

const FailureText* FailureOf(int32_t result) {
  for (const FailureText& f : kFailures) {
    if (f.result == result) return &f;
  }
  return nullptr;
}

// The failures inside a tree that the user went on from, and the last one's name: the final
// report names it after what landed, so a file left behind stays in sight after the panels are
// read again.
struct PassedFailure {
  int32_t result;
  int64_t count;
  char name[panel::kNameWidth];
};
PassedFailure gPassed;

// A failure's message with the file's name, on a cleared status line.
void ShowFailure(const FailureText& f, const char* name) {
  statusline::PutStatusText(kX, f.message);
  statusline::PutStatusText(f.nameX, name);
}

// A failure of a file inside a tree: the message, then a key. Esc ends the command (true).
bool AskAfterFailure(const FailureText& f, const char* name) {
  statusline::ClearStatusLine();
  ShowFailure(f, name);
  statusline::PutStatusText(f.nameX + 8 * static_cast<int32_t>(std::strlen(name)), f.continuation);
  if (WaitKey() == 27) {
    display::RereadPassivePanel();
    gTransfer.fileState = FileState::kEndedAfterMessage;
    return true;
  }
  // Going on: the progress texts come back.
  gPassed.result = f.result;
  ++gPassed.count;
  (void)CopyText(gPassed.name, sizeof gPassed.name, name);
  ShowPressEsc();
  statusline::PutStatusText(kX, Label());
  return false;
}

// A failure of a selected file of the panel ends the command; its message is the report,
// drawn after the panels are read again (the reading uses the status line).
void EndOnTopFailure(int32_t result, const char* name) {
  gTransfer.topResult = result;
  (void)CopyText(gTransfer.topName, sizeof gTransfer.topName, name);
  gTransfer.fileState = FileState::kShownAndEnded;
  if (!gTransfer.move && result != kCopyNoSpace) display::RereadPassivePanel();
}

void ShowTopFailure() {
  statusline::ClearStatusLine();
  const int32_t result = gTransfer.topResult;
  if (result == kCopyNoSpace) {
    statusline::PutStatusText(kX, gTransfer.move ? "Out of free space! (Note file system)  "
                                          : "Out of free space! (Note file system)");
  } else if (result == kCopyTargetCreate &&
             (DriveOf(gTransfer.targetDir) == 'A' || DriveOf(gTransfer.targetDir) == 'B')) {
    statusline::PutStatusText(kX, "Write error! Write protected disk?");
  } else if (const FailureText* f = FailureOf(result); f != nullptr) {
    ShowFailure(*f, gTransfer.topName);
  }
}

// --- The target leaving its drive --------------------------------------------------------------

// The target directory left its drive while the command ran (another program moved it, or one
// above it, out of the drive, or removed it): the command stops at the file or directory that
// found it so, and reports what had arrived inside the drive until then. Returns a step's stop.
int StopTargetGone() {
  gTransfer.state = State::kTargetGone;
  return 1;
}

void ReportTargetGone() {
  if (!gTransfer.move) display::RereadPassivePanel();  // first: the reading uses the status line
  char text[128];
  std::snprintf(text, sizeof text,
                "Error: Target left its drive! %s %lld dirs, %lld files = %lld bytes.",
                gTransfer.move ? "Moved" : "Copied", static_cast<long long>(gTransfer.dirsMade),
                static_cast<long long>(gTransfer.files), static_cast<long long>(gTransfer.bytes));
  statusline::ClearStatusLine();
  statusline::PutStatusText(kX, text);
}

// --- Directory steps ----------------------------------------------------------------------------

int BeforeOpen(WalkState& w, void*) {
  char text[80] = "Creating directory: ";
  AppendTextCut(text, sizeof text, LastComponent(w.target, 3));
  AppendTextCut(text, sizeof text, kEraseTail);
  statusline::PutStatusText(kX, text);
  ShowProgress();  // the blanks after the name reach into the figures
  return 0;
}

bool IsDirectory(const char* path) {
  uint8_t attribute = 0;
  return dos::GetAttributes(path, &attribute) == dos::kOk && (attribute & dos::kAttrDirectory) != 0;
}

// The target directory made (or found), in the two ways of the two name modes; the target path
// stays in short form.
int MakeTarget(WalkState& w) {
  const char targetDrive = DriveOf(w.target);
  (void)drives::SelectDrive(targetDrive);
  int result = 0;
  if (config::settings.win_long_names != 1) {
    if (!IsDirectory(w.target)) {
      ++gTransfer.dirsMade;
      result = dos::MakeDirectory(w.target);
      if (result == dos::kErrDirectoryGone) --gTransfer.dirsMade;
      if (result != dos::kOk) gTransfer.makeDirResult = result;
    }
  } else {
    // The directory takes the source's own name; its 8.3 name is where the files go.
    char parent[kPathBytes];
    std::memcpy(parent, w.target, sizeof parent);
    ParentPath(parent);
    bool made = false;
    char alias[13] = "";
    const int error = dos::MakeDirectoryLike(w.source, parent, true, &made, alias);
    if (made) ++gTransfer.dirsMade;
    if (error == dos::kErrFileNotFound || error == dos::kErrPathNotFound) {
      gTransfer.state = State::kNoListing;
      return 1;
    }
    if (error == dos::kErrKindDiffers) {
      result = gTransfer.makeDirResult = error;  // a file holds the directory's name
    } else if (error != dos::kOk || alias[0] == '\0') {
      result = gTransfer.makeDirResult =
          error == dos::kErrDirectoryGone ? error : dos::kErrAccessDenied;
    } else {
      char* last = const_cast<char*>(LastComponent(w.target, 2));
      const size_t room = sizeof w.target - static_cast<size_t>(last - w.target);
      if (std::strlen(alias) + 1 > room) {
        gTransfer.state = State::kPathTooLong;
        return 1;
      }
      std::strcpy(last, alias);
    }
  }
  (void)drives::SelectDrive(DriveOf(w.source));
  if (result == dos::kErrDirectoryGone) {
    gTransfer.makeDirResult = 0;
    return StopTargetGone();
  }
  return result != 0 ? 1 : 0;
}

int AfterOpen(WalkState& w, void*) {
  // Into itself: by the text of the paths, and (where two drives show one place) by the host's.
  const size_t n = std::strlen(w.source);
  if (std::strncmp(w.target, w.source, n) == 0 || (w.depth == 1 && HostInside(w.target, w.source))) {
    gTransfer.state = State::kIntoItself;
    return 1;
  }
  return MakeTarget(w);
}

int AfterSkip(WalkState&, void*) {
  statusline::PutStatusText(kX, Label());
  return 0;
}

// Leaving: the made directory takes the source's attributes now that it is filled (a read-only
// directory could not have taken its files); a move removes the emptied source directory.
int Leave(WalkState& w, bool* gone, void*) {
  uint8_t attribute = 0;
  (void)drives::SelectDrive(DriveOf(w.source));
  const bool known = dos::GetAttributes(w.source, &attribute) == dos::kOk;
  if (known && gTransfer.makeDirResult == 0) {
    (void)drives::SelectDrive(DriveOf(w.target));
    (void)dos::SetAttributes(w.target, attribute & kDirAttributes);
    (void)drives::SelectDrive(DriveOf(w.source));
  }
  if (gTransfer.move) {
    if (known && (attribute & dos::kAttrReadOnly)) {
      (void)dos::SetAttributes(w.source, attribute & kDirAttributes & ~dos::kAttrReadOnly);
    }
    *gone = dos::RemoveDirectory(w.source) == dos::kOk;
    if (!*gone && known) (void)dos::SetAttributes(w.source, attribute & kDirAttributes);
  }
  return 0;
}

// --- File steps ---------------------------------------------------------------------------------

// A rename on one drive, under the file's own host name when long names are on; a DOS result.
// Never over another file: a name in use leaves the file where it is.
int RenameAcross(const char* name, const char* sourceDir, const char* targetDir) {
  char from[kPathBytes];
  if (!CopyText(from, sizeof from, sourceDir) || !JoinPath(from, sizeof from, name)) {
    return dos::kErrPathNotFound;
  }
  if (config::settings.win_long_names == 1) {
    char alias[13];
    return dos::MoveKeepingName(from, targetDir, alias);
  }
  char to[kPathBytes];
  if (!CopyText(to, sizeof to, targetDir) || !JoinPath(to, sizeof to, name)) {
    return dos::kErrPathNotFound;
  }
  return dos::Rename(from, to);
}

// One file (or link) from sourceDir to targetDir: a CopyResult, with *gone when a move took it
// away from the source. A move deletes the source only after its copy is complete and in place.
int32_t TransferOne(const char* name, bool link, int64_t size, const char* sourceDir,
                    const char* targetDir, bool* gone) {
  *gone = false;
  if (std::strcmp(sourceDir, targetDir) == 0) return kCopySameFile;
  if (gTransfer.move && gTransfer.sameDrive) {
    const int renamed = RenameAcross(name, sourceDir, targetDir);
    if (renamed == dos::kErrDirectoryGone) return kCopyTargetGone;
    if (renamed == dos::kOk) {
      *gone = true;
    } else {
      ++gTransfer.stayed;
      (void)CopyText(gTransfer.stayedName, sizeof gTransfer.stayedName, name);
    }
    return kCopyOk;
  }
  // A file or link about to be replaced is asked about first; a skipped move keeps its source.
  const OverwriteAnswer answer = AskOverwrite(name, sourceDir, targetDir);
  if (answer == OverwriteAnswer::kSkip) return kCopySkipped;
  if (answer == OverwriteAnswer::kStop) return kCopyAborted;
  const bool replace = answer == OverwriteAnswer::kReplace;
  const CopyResult result = link ? CopyLinkEntry(name, sourceDir, targetDir, replace)
                                 : CopyFile(name, sourceDir, targetDir, size, replace);
  if (!gTransfer.move || result != kCopyOk) return result;
  char path[kPathBytes];
  if (!CopyText(path, sizeof path, sourceDir) || !JoinPath(path, sizeof path, name)) return result;
  (void)drives::SelectDrive(DriveOf(sourceDir));
  uint8_t attribute = 0;
  const bool known = dos::GetAttributes(path, &attribute) == dos::kOk;
  (void)dos::SetAttributes(path, 0);
  // A file is removed only while it is the very file copied, unchanged; a link as it is.
  const int deleted = link ? dos::Delete(path) : dos::DeleteRead(path);
  if (deleted != dos::kOk) {
    gTransfer.deleteResult = deleted;
    if (known) (void)dos::SetAttributes(path, attribute & kDirAttributes);
  } else {
    *gone = true;
  }
  return result;
}

// A renamed file that stayed is not moved; one that went counts.
void Count(bool counted, int64_t size) {
  if (!counted) return;
  ++gTransfer.files;
  gTransfer.bytes += size;
}

int WalkFile(WalkState& w, const dos::FindData& entry, bool* gone, void*) {
  ShowFileSoon(NameX(), entry.name);
  const int64_t size = entry.link ? 0 : static_cast<int64_t>(entry.size);  // a link holds no data
  w.dirTotal += size;
  const int64_t stayedBefore = gTransfer.stayed;
  const int32_t result = TransferOne(entry.name, entry.link, size, w.source, w.target, gone);
  gTransfer.fileState = result == kCopyOk || result == kCopySkipped ? FileState::kDone : FileState::kFailed;
  if (result == kCopyTargetGone) return StopTargetGone();
  if (result == kCopyNoSpace) {
    statusline::ShowMessage("Out of free space! (Note file system)     Press any key to abort.");
    (void)WaitKey();
    gTransfer.fileState = FileState::kEndedAfterMessage;
    return 1;
  }
  if (result == kCopyAborted) {
    gTransfer.fileState = FileState::kEndedAfterMessage;
    return 1;
  }
  if (const FailureText* f = FailureOf(result); f != nullptr) {
    if (AskAfterFailure(*f, entry.name)) return 1;
    ProgressFileDone(size);  // passed over: the command is through with it
    return 0;
  }
  if (gTransfer.deleteResult != 0) return 1;
  Count(gTransfer.stayed == stayedBefore && result != kCopySkipped, size);
  ProgressFileDone(size);
  return 0;
}

// A directory too deep for a DOS path: named as a failed file is, and the rest goes on.
int Unreachable(WalkState&, const dos::FindData& entry, void*) {
  return AskAfterFailure(*FailureOf(kCopyOutOfReach), entry.name) ? 1 : 0;
}

const WalkSteps kSteps{nullptr, BeforeOpen, AfterOpen, AfterSkip, nullptr, nullptr, WalkFile, Leave, Unreachable};

// --- Rows ---------------------------------------------------------------------------------------

// A selected directory of the active panel; false when the command ends.
bool DirectoryRow(int32_t row, const char* name) {
  if (!WalkDirectory(gTransfer.walk, name, kSteps, &gTransfer.state)) return false;
  panel::SetRowSize(panel::Active(), row, gTransfer.walk.dirTotal);
  display::RedrawActivePanel();
  return true;
}

// A selected file (or a selected link of either kind); false when the command ends.
bool FileRow(const char* name, int64_t size) {
  statusline::PutStatusText(kX, Label());
  ShowName(NameX(), name);
  ShowProgress();
  const int64_t stayedBefore = gTransfer.stayed;
  bool gone = false;
  const int32_t result = TransferOne(name, IsLinkEntry(gTransfer.sourceDir, name), size, gTransfer.sourceDir, gTransfer.targetDir, &gone);
  gTransfer.fileState = result == kCopyOk || result == kCopySkipped ? FileState::kDone : FileState::kFailed;
  if (result == kCopyTargetGone) return StopTargetGone() == 0;
  if (result == kCopyAborted) {
    gTransfer.fileState = FileState::kEndedAfterMessage;
    return false;
  }
  if (result == kCopyNoSpace || FailureOf(result) != nullptr) {
    EndOnTopFailure(result, name);
    return false;
  }
  if (gTransfer.deleteResult != 0) return false;
  Count(gTransfer.stayed == stayedBefore && result != kCopySkipped, size);
  ShowPressEsc();
  ProgressFileDone(size);
  return true;
}

void Rows() {
  const RowSteps steps{
      DirectoryRow,
      [](int32_t row, const char* name) { return FileRow(name, panel::Get(panel::Active()).sizes[row]); }};
  StartProgress();
  ShowProgress();
  if (SelectionWalk(gTransfer.sourceDir, steps) == kSelectionAborted) gTransfer.state = State::kAbortedByUser;
  EndProgress();
}

// --- Final report -------------------------------------------------------------------------------

// What landed, and the failures passed over on the way with the last one's name.
void Summary(const char* verb, const PassedFailure& passed) {
  char text[160];
  std::snprintf(text, sizeof text, "Status: %s%lld dirs and %lld files = %lld bytes.", verb,
                static_cast<long long>(gTransfer.dirsMade), static_cast<long long>(gTransfer.files),
                static_cast<long long>(gTransfer.bytes));
  if (passed.count > 0) {
    char failed[48];
    std::snprintf(failed, sizeof failed, " %lld failed: ", static_cast<long long>(passed.count));
    AppendTextCut(text, sizeof text, failed);
    AppendTextCut(text, sizeof text, passed.name);
  }
  statusline::PutStatusText(kX, text);
}

// The states both commands report alike, in their order; true when one was reported.
bool CommonStates() {
  if (gTransfer.fileState == FileState::kEndedAfterMessage || gTransfer.state == State::kAbortedByUser) {
    // The re-reading shows its own progress on the status line, so it comes first.
    display::RereadPassivePanel();
    statusline::ShowMessage(kAborted);
    return true;
  }
  const char* text = nullptr;
  switch (gTransfer.state) {
    case State::kNoListing: text = gTransfer.move ? kEndOfDirFat : kEndOfDir; break;
    case State::kTargetDriveNotReady: text = kTargetNotReady; break;
    case State::kNotReady: text = kSourceNotReady; break;
    case State::kIntoItself:
      text = gTransfer.move ? "Error: Can't move whole directory in to itself!"
                     : "Error: Can't copy whole directory in to itself!";
      break;
    case State::kIllegalMove: text = "Error: Illegal move."; break;
    case State::kTreeTooDeep: text = kTooDeep; break;
    case State::kPathTooLong: text = kTooLong; break;
    default: break;
  }
  if (text == nullptr) return false;
  statusline::PutStatusText(kX, text);
  return true;
}

void Report() {
  const PassedFailure passed = gPassed;
  gPassed = PassedFailure{};
  if (gTransfer.fileState == FileState::kShownAndEnded) {
    ShowTopFailure();
    return;
  }
  if (gTransfer.state == State::kTargetGone) {
    ReportTargetGone();
    return;
  }
  statusline::ClearStatusLine();
  if (gTransfer.move && gTransfer.deleteResult != 0) {
    statusline::PutStatusText(kX, WriteProtectMessage(DriveOf(gTransfer.sourceDir),
        "Error: Can't delete file. File is locked/in use? Read-only drive?"));
    return;
  }
  if (gTransfer.makeDirResult == dos::kErrKindDiffers) {
    statusline::PutStatusText(kX, "Error: Can't make directory: a file has its name.");
    return;
  }
  if (gTransfer.makeDirResult != 0) {
    statusline::PutStatusText(kX, WriteProtectMessage(DriveOf(gTransfer.targetDir), gTransfer.move
        ? "Error: Can't make directory. 'read-only' drive?"
        : "Error: Can't make directory. Drive is 'read-only'?"));
    return;
  }
  if (CommonStates()) return;
  if (gTransfer.state != State::kReady) return;
  if (gTransfer.fileState != FileState::kDone && passed.count == 0) return;
  if (gTransfer.stayed > 0) {
    // A rename refused on one drive leaves the file where it was: say so rather than count it.
    char text[128] = "Error: Not moved: ";
    AppendTextCut(text, sizeof text, gTransfer.stayedName);
    AppendTextCut(text, sizeof text, " (name in use in the target?)");
    statusline::PutStatusText(kX, text);
    return;
  }
  Summary(gTransfer.move ? "Moved " : "Copied ", passed);
}

// --- The commands -------------------------------------------------------------------------------

// Both drives ready and their directories current; false with the state set otherwise.
bool DrivesReady() {
  if (drives::SelectDrive(DriveOf(gTransfer.targetDir)) != drives::kReady) {
    gTransfer.state = State::kTargetDriveNotReady;
    return false;
  }
  (void)dos::ChangeDirectory(gTransfer.targetDir);
  if (drives::SelectDrive(DriveOf(gTransfer.sourceDir)) != drives::kReady) {
    gTransfer.state = State::kNotReady;
    return false;
  }
  (void)dos::ChangeDirectory(gTransfer.sourceDir);
  return true;
}

// The source directory current again.
void BackToSource() {
  (void)drives::SelectDrive(DriveOf(gTransfer.sourceDir));
  (void)dos::ChangeDirectory(gTransfer.sourceDir);
}

bool Start(bool move) {
  std::memset(&gTransfer, 0, sizeof gTransfer);
  gTransfer.move = move;
  dos::CopyForgetPlaced();
  dos::CopyReplacedToTrash(config::settings.use_trash == 1);
  ForgetOverwriteAnswers();
  const panel::Panel& source = panel::Get(panel::Active());
  const panel::Panel& target = panel::Get(panel::Other(panel::Active()));
  gTransfer.sameDrive = DriveOf(panel::Get(1).path) == DriveOf(panel::Get(2).path);
  return CopyText(gTransfer.sourceDir, sizeof gTransfer.sourceDir, source.path) &&
         CopyText(gTransfer.targetDir, sizeof gTransfer.targetDir, target.path) &&
         StartWalk(gTransfer.walk, gTransfer.sourceDir, gTransfer.targetDir, true);
}

}  // namespace

void CopyCommand() {
  buttons::ShowPressedButton(kCopyButton);
  if (!CutListingAgreed()) {
    buttons::RestoreButtonFace(kCopyButton);
    return;
  }
  RetryLeftovers();
  if (!Start(false)) {
    gTransfer.state = State::kPathTooLong;
  } else if (DrivesReady()) {
    ShowPressEsc();
    Rows();
    RetryLeftovers();  // before the panels are read again
    if (gTransfer.state == State::kReady && gTransfer.fileState != FileState::kShownAndEnded && gTransfer.fileState != FileState::kEndedAfterMessage) {
      display::RereadPassivePanel();
    }
  }
  BackToSource();
  Report();
  buttons::RestoreButtonFace(kCopyButton);
}

void MoveCommand() {
  buttons::ShowPressedButton(kMoveButton);
  if (!CutListingAgreed()) {
    buttons::RestoreButtonFace(kMoveButton);
    return;
  }
  RetryLeftovers();
  if (!Start(true)) {
    gTransfer.state = State::kPathTooLong;
  } else if (std::strcmp(gTransfer.targetDir, gTransfer.sourceDir) == 0 ||
             SameHostDirectory(gTransfer.targetDir, gTransfer.sourceDir)) {
    gTransfer.state = State::kIllegalMove;
  } else if (DrivesReady()) {
    ShowPressEsc();
    Rows();
    RetryLeftovers();
  }
  display::RereadActivePanel();
  display::RereadPassivePanel();
  Report();
  BackToSource();
  buttons::RestoreButtonFace(kMoveButton);
}

}  // namespace fileops

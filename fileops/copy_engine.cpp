// The file copy engine. The data goes to a new file of no name in the target directory, which
// takes its name only once it is complete; an old file of that name is replaced in one step, so
// at every moment one whole version holds the name (the placing is the file services' own).
#include "fileops/copy_engine.h"

#include <cstring>

#include "base/config.h"
#include "base/status_line.h"
#include "fileops/framework.h"
#include "fileops/overwrite_question.h"
#include "fileops/progress.h"
#include "panels/drives.h"
#include "panels/long_names.h"
#include "platform/dos/dos.h"
#include "screen/colours.h"
#include "screen/vesa.h"

namespace fileops {
namespace {

constexpr uint8_t kEveryEntry = 0x37;
constexpr uint8_t kCarriedAttributes = 0x27;  // read-only, hidden, system, archive
constexpr int32_t kPercentBaseX = 143;
constexpr int32_t kPercentWidth = 140;

struct Entry {
  bool exists = false;
  bool directory = false;
  int64_t size = 0;
};

Entry Look(const char* path) {
  Entry e;
  dos::FindData data;
  if (dos::FindFirst(path, kEveryEntry, &data) == dos::kOk) {
    e.exists = true;
    e.directory = (data.attribute & dos::kAttrDirectory) != 0;
    e.size = static_cast<int64_t>(data.size);
    dos::FindClose(&data);
  }
  return e;
}

void Select(char drive) { (void)drives::SelectDrive(drive); }

void ShowPercent(int32_t x, int64_t done, int64_t size) {
  statusline::DrawKept();  // the file's name first: the percentage stands after it
  char text[16] = "";
  AppendNumber(text, sizeof text, done * 100 / size);
  AppendTextCut(text, sizeof text, "%  ");
  vesa::FillRect(x, 1, kPercentWidth, 15, colour::kStatus);
  statusline::PutStatusText(x, text);
}

bool KeepNames() { return config::settings.win_long_names == 1; }

// The size of the file the copy would replace, for the room it gives back; 0 when none is known.
int64_t OldTargetSize(const char* name, const char* sourcePath, const char* targetDir) {
  char longText[longnames::kLongNameBytes];
  const bool named = KeepNames() && LongNameOf(sourcePath, longText) == dos::kOk;
  char path[kPathBytes];
  if (!CopyText(path, sizeof path, targetDir) || !JoinPath(path, sizeof path, named ? longText : name)) return 0;
  const Entry old = Look(path);
  return old.exists && !old.directory ? old.size : 0;
}

CopyResult FromWrite(int error) { return error == dos::kErrDiskFull ? kCopyNoSpace : kCopyWriteError; }
// A copy the target refused: its directory may have left its drive (moved out, removed).
CopyResult FromTarget(int error) {
  return error == dos::kErrDirectoryGone ? kCopyTargetGone : kCopyTargetCreate;
}

// One file on its way: the two ends, the source as it is now, and the open handles.
struct Copy {
  const char* name;
  const char* sourceDir;
  const char* targetDir;
  char sourceDrive;
  char targetDrive;
  char sourcePath[kPathBytes];
  int in = -1;
  int out = -1;
  int64_t actual = 0;  // the source's size when it was opened
  uint8_t attribute = 0;
};

// Gives up a begun copy: the source closed, the nameless target dropped, the source drive back.
CopyResult Abandon(const Copy& c, CopyResult result) {
  dos::Close(c.in);
  dos::CopyDrop(c.out);
  Select(c.sourceDrive);
  return result;
}

// Opens the source and reads its size and attributes.
CopyResult OpenSource(Copy& c, const char* sourceDir, int64_t listedSize) {
  if (!CopyText(c.sourcePath, sizeof c.sourcePath, sourceDir) ||
      !JoinPath(c.sourcePath, sizeof c.sourcePath, c.name)) {
    return kCopySourceOpen;
  }
  Select(c.sourceDrive);
  if (dos::Open(c.sourcePath, dos::kOpenRead, &c.in) != dos::kOk) return kCopySourceOpen;
  // The file as it is now: a listed size that has gone stale must not cut the copy short.
  c.actual = listedSize;
  int64_t position = 0;
  if (dos::Seek(c.in, 0, dos::kSeekEnd, &position) == dos::kOk) {
    c.actual = position;
    if (dos::Seek(c.in, 0, dos::kSeekSet, &position) != dos::kOk) {
      dos::Close(c.in);
      return kCopySourceOpen;
    }
  }
  (void)dos::GetAttributes(c.sourcePath, &c.attribute);
  return kCopyOk;
}

// Begins the nameless target and checks the room: the free bytes and what the old target gives
// back when it goes.
CopyResult BeginTarget(Copy& c) {
  Select(c.targetDrive);
  if (const int begun = dos::CopyBegin(c.targetDir, &c.out); begun != dos::kOk) {
    dos::Close(c.in);
    return FromTarget(begun);
  }
  dos::DiskFree free{};
  if (dos::GetDiskFree(c.targetDrive - 'A' + 1, &free) == dos::kOk) {
    const int64_t room = static_cast<int64_t>(free.freeClusters) * free.sectorsPerCluster *
                         free.bytesPerSector;
    if (room < c.actual && room + OldTargetSize(c.name, c.sourcePath, c.targetDir) < c.actual) {
      return Abandon(c, kCopyNoSpace);
    }
  }
  return kCopyOk;
}

// The data, chunk by chunk through the save buffer, with the percentage and Esc for large files.
CopyResult CopyChunks(Copy& c) {
  uint8_t* buffer = vesa::SaveBuffer();
  const int32_t percentX = kPercentBaseX + 8 * static_cast<int32_t>(std::strlen(c.name));
  const bool chunked = c.actual > kChunkBytes;
  int64_t done = 0;
  do {
    if (chunked) {
      ShowPercent(percentX, done, c.actual);
      ProgressPartial(done);  // the percentage's field reaches into the figures
    }
    const int32_t n = static_cast<int32_t>(c.actual - done < kChunkBytes ? c.actual - done : kChunkBytes);
    Select(c.sourceDrive);
    int got = 0;
    if (dos::Read(c.in, buffer, n, &got) != dos::kOk || got < n) return Abandon(c, kCopyReadError);
    Select(c.targetDrive);
    int put = 0;
    if (const int error = dos::Write(c.out, buffer, got, &put); error != dos::kOk || put < got) {
      return Abandon(c, FromWrite(error));
    }
    done += n;
    if (chunked && PollEscape()) return Abandon(c, kCopyAborted);
  } while (done < c.actual);
  dos::Close(c.in);
  return kCopyOk;
}

// A name found taken only when the copy takes it (another program made a file there since the
// listing): asked about as any existing target is, and placed again with the answer (place
// gives the placing's result for whether replacing is agreed). Returns the answer; placed holds
// the last placing's result.
template <typename Place>
OverwriteAnswer AskWhileTaken(int& placed, const char* name, const char* sourceDir, const char* targetDir,
                              char targetDrive, Place place) {
  OverwriteAnswer answer = OverwriteAnswer::kNoTarget;
  for (int asked = 0; placed == dos::kErrNameTaken && asked < 2; ++asked) {
    answer = AskOverwrite(name, sourceDir, targetDir);
    Select(targetDrive);
    if (answer == OverwriteAnswer::kSkip || answer == OverwriteAnswer::kStop) return answer;
    // Nothing there the question could name: the name stays taken, a failure the user sees.
    if (answer == OverwriteAnswer::kNoTarget) break;
    placed = place(true);
  }
  return answer;
}

// The copy takes its name only now that it is whole; an old file of that name is replaced in
// one step, and one this command placed itself is never replaced. It carries its source's
// permission bits (and with keep_dates its times) into place; it was made with the archive
// attribute alone, anything else is set now. A file that took the name while the data was
// copied is asked about as any existing target is: only Overwrite replaces it.
CopyResult PlaceTarget(const Copy& c, bool replace) {
  Select(c.targetDrive);
  char alias[13] = "";
  // A copy whose bits could not be carried is still the whole data: it is placed all the same.
  (void)dos::CopyCarry(c.out, c.sourcePath, config::settings.keep_dates == 1);
  int placed = dos::CopyPlace(c.out, c.sourcePath, c.targetDir, KeepNames(), replace, alias);
  const OverwriteAnswer answer =
      AskWhileTaken(placed, c.name, c.sourceDir, c.targetDir, c.targetDrive, [&](bool agreed) {
        return dos::CopyPlace(c.out, c.sourcePath, c.targetDir, KeepNames(), agreed, alias);
      });
  if (answer == OverwriteAnswer::kSkip || answer == OverwriteAnswer::kStop) {
    dos::CopyDrop(c.out);
    Select(c.sourceDrive);
    return answer == OverwriteAnswer::kSkip ? kCopySkipped : kCopyAborted;
  }
  if (placed == dos::kErrNameTaken) dos::CopyDrop(c.out);  // still waiting: given up
  if (placed != dos::kOk) {
    Select(c.sourceDrive);
    if (placed == dos::kErrKindDiffers) return kCopyKindDiffers;
    return placed == dos::kErrWriteFault || placed == dos::kErrDiskFull ? FromWrite(placed)
                                                                        : FromTarget(placed);
  }
  if ((c.attribute & kCarriedAttributes) != dos::kAttrArchive && alias[0] != '\0') {
    char finalPath[kPathBytes];
    if (CopyText(finalPath, sizeof finalPath, c.targetDir) && JoinPath(finalPath, sizeof finalPath, alias)) {
      (void)dos::SetAttributes(finalPath, c.attribute & kCarriedAttributes);
    }
  }
  Select(c.sourceDrive);
  return kCopyOk;
}

}  // namespace

CopyResult CopyFile(const char* name, const char* sourceDir, const char* targetDir, int64_t size, bool replace) {
  Copy c{.name = name, .sourceDir = sourceDir, .targetDir = targetDir, .sourceDrive = DriveOf(sourceDir),
         .targetDrive = DriveOf(targetDir), .sourcePath = {}};
  CopyResult result = OpenSource(c, sourceDir, size);
  if (result == kCopyOk) result = BeginTarget(c);
  if (result == kCopyOk) result = CopyChunks(c);
  if (result == kCopyOk) result = PlaceTarget(c, replace);
  return result;
}

CopyResult CopyLinkEntry(const char* name, const char* sourceDir, const char* targetDir, bool replace) {
  char from[kPathBytes];
  if (!CopyText(from, sizeof from, sourceDir) || !JoinPath(from, sizeof from, name)) return kCopySourceOpen;
  int result = dos::CopyLink(from, targetDir, KeepNames(), replace);
  const OverwriteAnswer answer = AskWhileTaken(result, name, sourceDir, targetDir, DriveOf(targetDir), [&](bool agreed) {
    return dos::CopyLink(from, targetDir, KeepNames(), agreed);
  });
  Select(DriveOf(sourceDir));
  if (answer == OverwriteAnswer::kSkip) return kCopySkipped;
  if (answer == OverwriteAnswer::kStop) return kCopyAborted;
  if (result == dos::kOk) return kCopyOk;
  if (result == dos::kErrKindDiffers) return kCopyKindDiffers;
  // Refused with the target free: the source is no link (a mount point) or cannot be read.
  return result == dos::kErrAccessDenied || result == dos::kErrFileNotFound ? kCopySourceOpen
                                                                             : FromTarget(result);
}

}  // namespace fileops

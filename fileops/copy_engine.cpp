// The file copy engine. The data goes to a new file of no name in the target directory, which
// takes its name only once it is complete; an old file of that name is replaced in one step, so
// at every moment one whole version holds the name (the placing is the file services' own).
#include "fileops/copy_engine.h"

#include <cstring>

#include "base/config.h"
#include "base/status_line.h"
#include "fileops/framework.h"
#include "panels/drives.h"
#include "panels/long_names.h"
#include "platform/dos.h"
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

}  // namespace

CopyResult CopyFile(const char* name, const char* sourceDir, const char* targetDir, int64_t size) {
  const char sourceDrive = DriveOf(sourceDir);
  const char targetDrive = DriveOf(targetDir);
  char sourcePath[kPathBytes];
  if (!CopyText(sourcePath, sizeof sourcePath, sourceDir) ||
      !JoinPath(sourcePath, sizeof sourcePath, name)) {
    return kCopySourceOpen;
  }

  Select(sourceDrive);
  int in = -1;
  if (dos::Open(sourcePath, dos::kOpenRead, &in) != dos::kOk) return kCopySourceOpen;
  // The file as it is now: a listed size that has gone stale must not cut the copy short.
  int64_t actual = size;
  int64_t position = 0;
  if (dos::Seek(in, 0, dos::kSeekEnd, &position) == dos::kOk) {
    actual = position;
    if (dos::Seek(in, 0, dos::kSeekSet, &position) != dos::kOk) {
      dos::Close(in);
      return kCopySourceOpen;
    }
  }
  uint8_t attribute = 0;
  (void)dos::GetAttributes(sourcePath, &attribute);

  Select(targetDrive);
  int out = -1;
  if (dos::CopyBegin(targetDir, &out) != dos::kOk) {
    dos::Close(in);
    return kCopyTargetCreate;
  }
  auto fail = [&](CopyResult result) {
    dos::Close(in);
    dos::CopyDrop(out);
    Select(sourceDrive);
    return result;
  };

  // Room: the free bytes and what the old target gives back when it goes.
  dos::DiskFree free{};
  if (dos::GetDiskFree(targetDrive - 'A' + 1, &free) == dos::kOk) {
    const int64_t room = static_cast<int64_t>(free.freeClusters) * free.sectorsPerCluster *
                         free.bytesPerSector;
    if (room < actual && room + OldTargetSize(name, sourcePath, targetDir) < actual) return fail(kCopyNoSpace);
  }

  uint8_t* buffer = vesa::SaveBuffer();
  const int32_t percentX = kPercentBaseX + 8 * static_cast<int32_t>(std::strlen(name));
  const bool chunked = actual > kChunkBytes;
  int64_t done = 0;
  do {
    if (chunked) ShowPercent(percentX, done, actual);
    const int32_t n = static_cast<int32_t>(actual - done < kChunkBytes ? actual - done : kChunkBytes);
    Select(sourceDrive);
    int got = 0;
    if (dos::Read(in, buffer, n, &got) != dos::kOk || got < n) return fail(kCopyReadError);
    Select(targetDrive);
    int put = 0;
    if (const int error = dos::Write(out, buffer, got, &put); error != dos::kOk || put < got) {
      return fail(FromWrite(error));
    }
    done += n;
    if (chunked && PollEscape()) return fail(kCopyAborted);
  } while (done < actual);
  dos::Close(in);
  Select(targetDrive);
  // The copy takes its name only now that it is whole; an old file of that name is replaced in
  // one step, and one this command placed itself is never replaced.
  char alias[13] = "";
  const int placed = dos::CopyPlace(out, sourcePath, targetDir, KeepNames(), alias);
  if (placed != dos::kOk) {
    Select(sourceDrive);
    return placed == dos::kErrWriteFault || placed == dos::kErrDiskFull ? FromWrite(placed) : kCopyTargetCreate;
  }
  // The copy was made with the archive attribute alone; anything else is set now.
  if ((attribute & kCarriedAttributes) != dos::kAttrArchive && alias[0] != '\0') {
    char finalPath[kPathBytes];
    if (CopyText(finalPath, sizeof finalPath, targetDir) && JoinPath(finalPath, sizeof finalPath, alias)) {
      (void)dos::SetAttributes(finalPath, attribute & kCarriedAttributes);
    }
  }
  Select(sourceDrive);
  return kCopyOk;
}

CopyResult CopyLinkEntry(const char* name, const char* sourceDir, const char* targetDir) {
  char from[kPathBytes];
  if (!CopyText(from, sizeof from, sourceDir) || !JoinPath(from, sizeof from, name)) return kCopySourceOpen;
  const int result = dos::CopyLink(from, targetDir, KeepNames());
  if (result == dos::kOk) return kCopyOk;
  // Refused with the target free: the source is no link (a mount point) or cannot be read.
  return result == dos::kErrAccessDenied || result == dos::kErrFileNotFound ? kCopySourceOpen
                                                                             : kCopyTargetCreate;
}

}  // namespace fileops

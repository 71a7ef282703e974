// The file copy engine. The data goes to a fresh temporary name in the target directory; only a
// complete copy takes the target's name, and an old target steps aside under a second temporary
// name until the new one is in place, so at every moment one whole version exists.
#include "fileops/copy_engine.h"

#include <cstring>

#include "core/config.h"
#include "core/status_line.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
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
constexpr int32_t kTempTries = 1000;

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

// A name in dir that nothing uses yet, as a full path; false when none is found or it does not fit.
bool FreshName(const char* dir, char* out) {
  static int32_t counter = 0;
  for (int32_t tries = 0; tries < kTempTries; ++tries) {
    counter = (counter + 1) % 1000000;
    char name[13] = "ZK000000.$$$";
    for (int32_t i = 7, n = counter; i >= 2; --i, n /= 10) name[i] = static_cast<char>('0' + n % 10);
    if (!CopyText(out, kPathBytes, dir) || !JoinPath(out, kPathBytes, name)) return false;
    uint8_t attribute = 0;
    const int error = dos::GetAttributes(out, &attribute);
    if (error == dos::kErrFileNotFound) return true;
    if (error != dos::kOk) return false;  // the directory itself is the trouble
  }
  return false;
}

void Select(char drive) { (void)drives::SelectDrive(drive); }

// Removes a temporary copy (its attributes are plain, as Create made them) or an old target set
// aside; a removal that fails is tried again later.
void Discard(const char* path) {
  if (dos::Delete(path) != dos::kOk) (void)RememberLeftover(path, nullptr, false);
}

// An old target set aside goes back under its own name; if it cannot, it does so later.
void GiveBack(const char* backup, const char* name, bool longName) {
  if (RenameTo(backup, name, longName) != dos::kOk) (void)RememberLeftover(backup, name, longName);
}

void ShowPercent(int32_t x, int64_t done, int64_t size) {
  char text[16] = "";
  AppendNumber(text, sizeof text, done * 100 / size);
  AppendText(text, sizeof text, "%  ");
  vesa::FillRect(x, 1, kPercentWidth, 15, colour::kStatus);
  statusline::PutStatusText(x, text);
}

// Moves the complete copy at temp to finalPath (a long name when longName), setting aside and
// then deleting an old file of that name. Returns kCopyOk, or kCopyTargetCreate with temp removed
// and the old target back under its own name. A copy that cannot take its own name is not left
// under its short one: a file would change its name while the report counted it as copied.
CopyResult PutInPlace(const char* temp, const char* finalPath, bool longName) {
  // Most targets are new: the copy takes the name at once. A rename never replaces a file, so a
  // name in use is refused and dealt with below.
  if (RenameTo(temp, finalPath, longName) == dos::kOk) return kCopyOk;
  const Entry old = Look(finalPath);
  if (old.exists && old.directory) {
    Discard(temp);
    return kCopyTargetCreate;
  }
  char backup[kPathBytes] = "";
  char oldName[kPathBytes] = "";  // the old target's own name, letter case and all
  bool oldLong = false;
  if (old.exists) {
    char dir[kPathBytes];
    std::memcpy(dir, temp, sizeof dir);
    ParentPath(dir);
    char longText[longnames::kLongNameBytes];
    const int looked = LongNameOf(finalPath, longText);
    oldLong = looked == dos::kOk;
    // A name that cannot be looked up could not be given back exactly: the old file stays put.
    if ((!oldLong && looked != dos::kErrInvalidFunction) || !CopyText(oldName, sizeof oldName, dir) ||
        !JoinPath(oldName, sizeof oldName, oldLong ? longText : LastComponent(finalPath, 2)) ||
        !FreshName(dir, backup) || dos::Rename(finalPath, backup) != dos::kOk) {
      Discard(temp);
      return kCopyTargetCreate;
    }
  }
  if (RenameTo(temp, finalPath, longName) != dos::kOk) {
    if (old.exists) GiveBack(backup, oldName, oldLong);
    Discard(temp);
    return kCopyTargetCreate;
  }
  if (old.exists) {
    (void)dos::SetAttributes(backup, 0);
    Discard(backup);
  }
  return kCopyOk;
}

}  // namespace

CopyResult CopyFile(const char* name, const char* sourceDir, const char* targetDir, int64_t size) {
  const char sourceDrive = DriveOf(sourceDir);
  const char targetDrive = DriveOf(targetDir);
  char sourcePath[kPathBytes];
  if (!CopyText(sourcePath, sizeof sourcePath, sourceDir) ||
      !JoinPath(sourcePath, sizeof sourcePath, name)) {
    return kCopySourceOpen;
  }
  // The name the copy gets: with long names on, the source's own long name, letter case and all.
  char finalPath[kPathBytes];
  if (!CopyText(finalPath, sizeof finalPath, targetDir) || !JoinPath(finalPath, sizeof finalPath, name)) {
    return kCopyTargetCreate;
  }
  bool longName = false;
  if (config::settings.win_long_names == 1) {
    char longText[longnames::kLongNameBytes];
    Select(sourceDrive);
    const int looked = LongNameOf(sourcePath, longText);
    if (looked == dos::kOk) {
      if (!CopyText(finalPath, sizeof finalPath, targetDir) ||
          !JoinPath(finalPath, sizeof finalPath, longText)) {
        return kCopyTargetCreate;
      }
      longName = true;
    } else if (looked != dos::kErrInvalidFunction) {
      return kCopySourceOpen;  // never under the upper-case alias instead of its own name
    }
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
  char temp[kPathBytes];
  int out = -1;
  if (!FreshName(targetDir, temp) || dos::Create(temp, dos::kAttrArchive, &out) != dos::kOk) {
    dos::Close(in);
    return kCopyTargetCreate;
  }
  auto fail = [&](CopyResult result) {
    dos::Close(in);
    dos::Close(out);
    Select(targetDrive);
    Discard(temp);
    Select(sourceDrive);
    return result;
  };

  // Room: the free bytes and what the old target gives back when it goes.
  dos::DiskFree free{};
  if (dos::GetDiskFree(targetDrive - 'A' + 1, &free) == dos::kOk) {
    const int64_t room = static_cast<int64_t>(free.freeClusters) * free.sectorsPerCluster *
                         free.bytesPerSector;
    if (room < actual) {
      const Entry old = Look(finalPath);
      if (room + (old.exists && !old.directory ? old.size : 0) < actual) return fail(kCopyNoSpace);
    }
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
    if (dos::Write(out, buffer, got, &put) != dos::kOk || put < got) return fail(kCopyWriteError);
    done += n;
    if (chunked && PollEscape()) return fail(kCopyAborted);
  } while (done < actual);
  dos::Close(in);
  if (dos::Close(out) != dos::kOk) {
    Select(targetDrive);
    Discard(temp);
    Select(sourceDrive);
    return kCopyWriteError;
  }
  Select(targetDrive);
  const CopyResult placed = PutInPlace(temp, finalPath, longName);
  // The copy was made with the archive attribute alone; anything else is set now.
  if (placed == kCopyOk && (attribute & kCarriedAttributes) != dos::kAttrArchive) {
    (void)dos::SetAttributes(finalPath, attribute & kCarriedAttributes);
  }
  Select(sourceDrive);
  return placed;
}

CopyResult CopyLinkEntry(const char* name, const char* sourceDir, const char* targetDir) {
  char from[kPathBytes];
  char to[kPathBytes];
  if (!CopyText(from, sizeof from, sourceDir) || !JoinPath(from, sizeof from, name)) return kCopySourceOpen;
  char longText[longnames::kLongNameBytes];
  const char* targetName = name;
  if (const int looked = LongNameOf(from, longText); looked == dos::kOk) {
    targetName = longText;
  } else if (looked != dos::kErrInvalidFunction) {
    return kCopySourceOpen;
  }
  if (!CopyText(to, sizeof to, targetDir) || !JoinPath(to, sizeof to, targetName)) {
    return kCopyTargetCreate;
  }
  if (Look(to).exists) return kCopyTargetCreate;
  const int result = dos::CopyLink(from, to);
  if (result == dos::kOk) return kCopyOk;
  // Refused with the target free: the source is no link (a mount point) or cannot be read.
  return result == dos::kErrAccessDenied || result == dos::kErrFileNotFound ? kCopySourceOpen
                                                                             : kCopyTargetCreate;
}

}  // namespace fileops

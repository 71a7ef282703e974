// The DOS disk services: select and get the current disk, current directories, free space, the
// DOS version, the long-name volume information and the BIOS verify of the floppy drives.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"
#include "platform/machine/machine.h"

namespace dos {

// Returns dosdrive::kLastDrive whatever drive was asked for, so the result says nothing about
// whether the selection took.
int SelectDisk(int drive) noexcept {
  dosdrive::SetCurrent(drive);
  return dosdrive::kLastDrive;
}

int CurrentDisk() noexcept { return dosdrive::Current(); }

// On any failure the path holds an empty string when size is positive. A drive index without a
// table entry reports an empty directory. For "GAMES\DOOM" (10 characters) size must be at least
// 11 for the terminator.
int GetCurrentDirectory(int drive, char* path, int size) noexcept {
  if (size > 0) path[0] = '\0';
  const int index = dosdrive::DriveIndex(drive);
  if (index < 0) return kErrInvalidDrive;
  const dosdrive::Drive* d = dosdrive::Get(index);
  const std::string current = d != nullptr ? d->current : std::string();
  if (current.size() + 1 > static_cast<size_t>(size)) return kErrPathNotFound;
  std::memcpy(path, current.c_str(), current.size() + 1);
  return kOk;
}

// A final name that is not found is reported as path not found.
int ChangeDirectory(const char* path) noexcept {
  dospath::Resolved r;
  if (const int error = dospath::Resolve(path, false, &r); error != kOk) {
    return error == kErrFileNotFound ? kErrPathNotFound : error;
  }
  std::string current;
  // Joins the resolved directory parts with backslashes, so {"GAMES", "DOOM"} becomes
  // "GAMES\DOOM".
  for (const std::string& part : r.dosDir) current.append(current.empty() ? "" : "\\").append(part);
  // A named last part must exist and be enterable. The stored name is its alias, not the spelling
  // the caller gave.
  if (!r.last.empty()) {
    const dosdir::Entry* entry = r.Found();
    if (entry == nullptr) return kErrPathNotFound;
    dossys::Fd fd;
    std::string host;
    if (const int error = dospath::EnterEntry(r, *entry, &fd, &host); error != kOk) return error;
    current.append(current.empty() ? "" : "\\").append(entry->alias.data());
  }
  // The length check comes before the store, so a rejected path leaves the drive's current
  // directory unchanged.
  if (current.size() + 4 > static_cast<size_t>(kMaxPath)) return kErrPathNotFound;
  dosdrive::Get(r.drive)->current = current;
  return kOk;
}

// Only the low byte of the configured value is reported.
int DosVersion() noexcept { return machine::Config().dos & 0xFF; }

int GetDiskFree(int drive, DiskFree* free) noexcept {
  *free = DiskFree{};
  // Because free was zeroed first, every error returns an all-zero DiskFree.
  const int index = dosdrive::DriveIndex(drive);
  if (index < 0) return kErrInvalidDrive;
  const dosdrive::Drive* drv = dosdrive::Get(index);
  // For indexes 0 and 1, a missing drive entry reads as not ready rather than invalid.
  if (drv == nullptr) return index <= 1 ? kErrNotReady : kErrInvalidDrive;
  if (drv->notReady) return kErrNotReady;
  uint64_t unit = 0;
  uint64_t total = 0;
  uint64_t available = 0;
  if (!dosdrive::FreeSpace(index, &unit, &total, &available)) return kErrNotReady;
  const dosdrive::Drive& d = *drv;
  // A recorded free figure replaces the host's, and total is raised to match so free never exceeds
  // total.
  if (d.hasFree) {
    available = d.freeBytes;
    if (total < available) total = available;
  }
  // Clusters of the file system's block size, larger where the counts would not fit 32 bits.
  uint64_t sectorsPerCluster = unit >= dosdrive::kBytesPerSector ? unit / dosdrive::kBytesPerSector : 1;
  while (total / (sectorsPerCluster * dosdrive::kBytesPerSector) > 0xFFFFFFFFull) sectorsPerCluster *= 2;
  const uint64_t cluster = sectorsPerCluster * dosdrive::kBytesPerSector;
  free->bytesPerSector = dosdrive::kBytesPerSector;
  free->sectorsPerCluster = static_cast<uint32_t>(sectorsPerCluster);
  // Both counts round down, so a partial cluster is not counted.
  free->freeClusters = static_cast<uint32_t>(available / cluster);
  free->totalClusters = static_cast<uint32_t>(total / cluster);
  return kOk;
}

int BiosVerify(int drive) noexcept {
  // Only drives 0 and 1 are verified; any other drive reports kVerifyTimeOut.
  if (drive != 0 && drive != 1) return dosdrive::kVerifyTimeOut;
  return dosdrive::Verify(drive);
}

int LfnVolumeInformation(const char* root, char* fileSystem, int size, int* maxName, int* maxPath) noexcept {
  if (size > 0) fileSystem[0] = '\0';
  *maxName = 0;
  *maxPath = 0;
  if (machine::Config().lfn == 0) return kErrInvalidFunction;
  int drive = dosdrive::Current();
  // A drive letter is taken only from an "X:" prefix (any case); otherwise the current drive is
  // used.
  if (root != nullptr && root[0] != '\0' && root[1] == ':') {
    drive = dosnames::Upper(static_cast<uint8_t>(root[0])) - 'A';
  }
  if (drive < 0 || drive >= dosdrive::kDrives || !dosdrive::Exists(drive)) return kErrInvalidDrive;
  static constexpr char kName[] = "FAT";
  // size must hold "FAT" with its terminator, four bytes.
  if (size < static_cast<int>(sizeof kName)) return kErrInvalidFunction;
  std::memcpy(fileSystem, kName, sizeof kName);
  *maxName = 255;
  *maxPath = kMaxPath;
  return kOk;
}

}  // namespace dos

#pragma once
// Drives: making a drive current after a readiness test, the start-up scan that builds the
// drive list, the free-space query that fills the disk-free record, and the label text of a
// drive. Floppy drives A: and B: are tested through the BIOS first, so an empty floppy drive
// never reaches DOS.
#include <cstdint>

namespace drives {

// SelectDrive results.
enum : int {
  kReady = 0,     // the drive is now current; the current drive letter is updated
  kNotReady = 1,  // it exists but its free space cannot be read; DOS switched to it
  kNoDisk = 2,    // floppy A: or B: did not answer the BIOS test; nothing changed
  kNoDrive = 3,   // no such drive; nothing changed
};

// BIOS verify attempts for A: and B:: during the start-up scan, and for the rest of the run.
constexpr int32_t kScanRetries = 2;
constexpr int32_t kRunRetries = 5;

// Filled by QueryDiskFree. The byte figures are 64-bit: disks beyond 4 GiB are common on Linux.
struct DiskFreeRecord {
  int64_t freeBytes;          // bytes per sector x sectors per cluster x available clusters
  int64_t totalBytes;         // bytes per sector x sectors per cluster x total clusters
  int64_t bytesPerCluster;
  int32_t bytesPerSector;
  int32_t sectorsPerCluster;
  int64_t availableClusters;
  int64_t totalClusters;
};

// Makes drive letter ('A' to 'Z', upper case) current after the readiness test; kReady..kNoDrive.
[[nodiscard]] int SelectDrive(char letter);
// Fills the drive list and count with every letter whose SelectDrive is not kNoDrive. Start-up.
void ScanDrives();
// Fills the disk-free record for the drive; leaves it unchanged when the query fails.
void QueryDiskFree(char letter);
// The label text of a drive: " MYDISK", " LONGLABEL1X", " <UNLABELED>" or " <NOT READY>".
// Restores the active panel's drive afterwards, whatever the outcome.
[[nodiscard]] const char* DriveLabel(char letter);

[[nodiscard]] const char* DriveList();  // "ACDZ"
[[nodiscard]] int32_t DriveCount();
[[nodiscard]] const DiskFreeRecord& DiskFree();
// The drive the program last made current with success.
[[nodiscard]] char CurrentDrive();
void SetCurrentDrive(char letter);  // start-up: the left panel's drive
[[nodiscard]] int32_t FloppyRetries();
void SetFloppyRetries(int32_t count);
// Everything back to its state before start-up (tests).
void Reset();

}  // namespace drives

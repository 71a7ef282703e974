// Drives: SelectDrive, the start-up scan, free space and labels over the DOS services.
#include "panels/drives.h"

#include <cstring>

#include "panels/panel.h"
#include "platform/dos/dos.h"

namespace drives {
namespace {

constexpr int kDrives = 26;
constexpr int kLabelBytes = 13;
constexpr int kBiosOk = 0;
// Any BIOS status other than these two counts as no disk.
constexpr int kBiosNoAddressMark = 2;  // no address mark: a disk is there all the same

// One record holds all drive state, so Reset can bring everything back to its start values.
struct DriveState {
  char current = 'C';
  int32_t floppyRetries = kRunRetries;
  // Up to 26 letters from ScanDrives and a terminator.
  char list[kDrives + 1] = {};
  int32_t count = 0;
  DiskFreeRecord free = {};
  // Twelve characters of label and a terminator.
  char label[kLabelBytes] = {};
};

DriveState gDrives;

// The drive to come back to after a look at another one: the active panel's.
char ActivePanelDrive() {
  // With no active panel 1 or 2, or one without a drive letter, the last ready drive is used.
  const int active = panel::Active();
  if (active == 1 || active == 2) {
    const char letter = panel::Get(active).path[0];
    if (letter >= 'A' && letter <= 'Z') return letter;
  }
  return gDrives.current;
}

void SetLabel(const char* text) {
  // strncpy does not terminate a cut text, so the last byte is set by hand; longer labels keep 12
  // characters.
  std::strncpy(gDrives.label, text, kLabelBytes - 1);
  gDrives.label[kLabelBytes - 1] = '\0';
}

}  // namespace

int SelectDrive(char letter) {
  if (letter < 'A' || letter > 'Z') return kNoDrive;
  const int drive = letter - 'A';
  // Drives A and B are tried through the BIOS up to floppyRetries times; with 0 retries status
  // stays -1 and the result is kNoDisk.
  if (drive <= 1) {
    int status = -1;
    for (int32_t attempt = 0; attempt < gDrives.floppyRetries; ++attempt) {
      status = dos::BiosVerify(drive);
      if (status == kBiosOk || status == kBiosNoAddressMark) break;
    }
    if (status != kBiosOk && status != kBiosNoAddressMark) return kNoDisk;
    (void)dos::SelectDisk(drive);
    gDrives.current = letter;
    return kReady;
  }
  (void)dos::SelectDisk(drive);
  // If DOS did not switch to the drive, no such drive exists.
  if (dos::CurrentDisk() != drive) return kNoDrive;
  dos::DiskFree free;
  // Here the DOS drive number counts from 1 for A.
  if (dos::GetDiskFree(drive + 1, &free) != dos::kOk) return kNotReady;
  gDrives.current = letter;
  return kReady;
}

void ScanDrives() {
  gDrives.count = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    // Drives that report no disk or not ready are still listed; only kNoDrive leaves a letter out.
    if (SelectDrive(letter) != kNoDrive) gDrives.list[gDrives.count++] = letter;
  }
  gDrives.list[gDrives.count] = '\0';
}

void QueryDiskFree(char letter) {
  (void)SelectDrive(letter);
  dos::DiskFree free;
  // Drive 0 is the default drive, whatever the selection above left current; on failure the record
  // keeps its old values.
  if (dos::GetDiskFree(0, &free) != dos::kOk) return;
  DiskFreeRecord& r = gDrives.free;
  r.bytesPerSector = static_cast<int32_t>(free.bytesPerSector);
  r.sectorsPerCluster = static_cast<int32_t>(free.sectorsPerCluster);
  // Products are 64-bit: 4096 bytes a cluster times 1,000,000 clusters is 4,096,000,000, more than
  // 32 bits signed can hold.
  r.bytesPerCluster = static_cast<int64_t>(free.bytesPerSector) * free.sectorsPerCluster;
  r.availableClusters = free.freeClusters;
  r.totalClusters = free.totalClusters;
  r.freeBytes = r.bytesPerCluster * r.availableClusters;
  r.totalBytes = r.bytesPerCluster * r.totalClusters;
}

const char* DriveLabel(char letter) {
  const char remembered = ActivePanelDrive();
  // The drive is selected only to test it; the remembered drive is made current again on both
  // paths.
  if (SelectDrive(letter) != kReady) {
    SetLabel(" <NOT READY>");
    (void)SelectDrive(remembered);
    return gDrives.label;
  }
  (void)SelectDrive(remembered);
  const char pattern[] = {letter, ':', '/', '*', '.', '*', '\0'};
  dos::FindData found;
  if (dos::FindFirst(pattern, dos::kAttrVolume, &found) != dos::kOk) {
    SetLabel(" <UNLABELED>");
    return gDrives.label;
  }
  dos::FindClose(&found);
  // DOS gives an 11-character label as a name, a dot and an extension: join the two parts.
  char text[kLabelBytes] = " ";
  int at = 1;
  // Dots are dropped and at most 11 characters follow the leading blank: PROGRAMS.01 becomes "
  // PROGRAMS01".
  for (const char* c = found.name; *c != '\0' && at < kLabelBytes - 1; ++c) {
    if (*c != '.') text[at++] = *c;
  }
  text[at] = '\0';
  SetLabel(text);
  return gDrives.label;
}

const char* DriveList() { return gDrives.list; }
int32_t DriveCount() { return gDrives.count; }
const DiskFreeRecord& DiskFree() { return gDrives.free; }
char CurrentDrive() { return gDrives.current; }
void SetCurrentDrive(char letter) { gDrives.current = letter; }
int32_t FloppyRetries() { return gDrives.floppyRetries; }
void SetFloppyRetries(int32_t count) { gDrives.floppyRetries = count; }
void Reset() { gDrives = DriveState(); }

}  // namespace drives

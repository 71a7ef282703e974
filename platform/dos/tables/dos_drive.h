#pragma once
// The drive table: drive letters over host directories, each with its own current directory,
// the options of --drive, the current drive, the volume labels and the program file's DOS name.
// Internal to the DOS file services (platform/dos/) (the host's side is dos_host.h).
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace dosdrive {

constexpr int kDrives = 26;
constexpr int kLastDrive = 26;             // LASTDRIVE, as 0Eh reports it
constexpr uint32_t kBytesPerSector = 512;  // what the DOS free-space figures count in
constexpr int kVerifyTimeOut = 0x80;       // the BIOS verify's answer for a drive not there

struct Drive {
  bool mapped = false;
  std::string root;      // the host directory as mapped (absolute, without a trailing "/")
  std::string realRoot;  // the same with every link resolved
  bool readOnly = false;
  bool removable = false;
  bool notReady = false;
  bool hasLabel = false;
  std::string label;  // code page 437, upper case, at most 11 characters
  bool hasFree = false;
  uint64_t freeBytes = 0;
  std::string current;  // current directory, "WORK\SUB" or "" at the root
};

// The drive (0 = A:), or nullptr when the letter has no mapping.
[[nodiscard]] Drive* Get(int drive);
// The current drive, 0 = A:.
[[nodiscard]] int Current();
// True for letters DOS knows: every mapped one, and A: and B: always.
[[nodiscard]] bool Exists(int drive);
// The program file when dir (dev, ino) holds it: its host name and its DOS name.
[[nodiscard]] bool ProgramIn(dev_t dev, ino_t ino, std::string* host, std::string* dosName);
// The layer's own changes of a drive's free space, so that the free space read from the host
// once in a burst of calls is reused: bytes written (counted in whole blocks), and anything
// that may give space back (a removal, a truncation, a copy dropped), after which it is read
// again.
void SpaceUsed(int drive, uint64_t bytes);
void SpaceFreed(int drive);
// The volume label of a mapped drive (label= or the root's user.DOSLABEL); false when none.
[[nodiscard]] bool VolumeLabel(int drive, std::string* label);
// The BIOS verify of floppy drive 0 or 1: 0 when it is mapped, ready and there, else
// kVerifyTimeOut. Each call is counted (VerifyCount).
[[nodiscard]] int Verify(int drive);
// The drive number of the DOS calls (0 = current, 1 = A:) as a table index; -1 when invalid.
[[nodiscard]] int DriveIndex(int drive);
// Makes drive (0 = A:) current when DOS knows it; otherwise nothing changes.
void SetCurrent(int drive);
// The drive's free space: the file system's block size, its size and the bytes free now (the
// host's figure from this burst less what the layer wrote since). False when the host cannot tell.
[[nodiscard]] bool FreeSpace(int drive, uint64_t* unit, uint64_t* total, uint64_t* available);

// The set-up of the table (see doshost, which runs it).
// One --drive value, gathered until Forget (doshost::AddDriveOption tells the form).
[[nodiscard]] int AddOption(const char* value, char* error, int errorSize);
// The default mapping with the gathered options on top, the program file's DOS name and the
// starting drive and directory (doshost::SetUp). 0, or -1 with a reason in error.
[[nodiscard]] int SetUp(const char* programHostPath, const char* homeDir, const char* workDir,
                        char* error, int errorSize);
// Every drive, option and count forgotten; C: current.
void Forget();
// BIOS verify calls since Forget.
[[nodiscard]] int VerifyCount();

}  // namespace dosdrive

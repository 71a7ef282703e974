#pragma once
// The drive table: drive letters over host directories, each with its own current directory,
// the options of --drive, the current drive, the volume labels and the program file's DOS name.
// Internal to platform/dos*.cpp (the host's side is dos_host.h).
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace dosdrive {

constexpr int kDrives = 26;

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

}  // namespace dosdrive

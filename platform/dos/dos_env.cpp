// The drive table for started programs.
#include "platform/dos/dos_env.h"

#include <cstring>

#include "platform/dos/tables/dos_drive.h"

namespace dosenv {

// Drives are visited in order from A, so each letter list comes out sorted. The three list entries
// are always added, with an empty value when no drive qualifies.
std::vector<std::string> DriveEnvironment() {
  std::vector<std::string> env;
  std::string removable, readOnly, notReady;
  for (int i = 0; i < dosdrive::kDrives; ++i) {
    const dosdrive::Drive* d = dosdrive::Get(i);
    if (d == nullptr) continue;
    const char letter = static_cast<char>('A' + i);
    env.push_back(std::string("ZEPHANOR_DRIVE_") + letter + "=" + d->realRoot);
    if (d->removable) removable += letter;
    if (d->readOnly) readOnly += letter;
    if (d->notReady) notReady += letter;
  }
  env.push_back("ZEPHANOR_REMOVABLE=" + removable);
  env.push_back("ZEPHANOR_READONLY=" + readOnly);
  env.push_back("ZEPHANOR_NOTREADY=" + notReady);
  return env;
}

bool DriveEntry(const char* entry) {
  // Matches by prefix, so every letter's drive entry is caught. The list names include "=", so a
  // longer name sharing their start does not match.
  return std::strncmp(entry, "ZEPHANOR_DRIVE_", 15) == 0 ||
         std::strncmp(entry, "ZEPHANOR_REMOVABLE=", 19) == 0 ||
         std::strncmp(entry, "ZEPHANOR_READONLY=", 18) == 0 ||
         std::strncmp(entry, "ZEPHANOR_NOTREADY=", 18) == 0;
}

}  // namespace dosenv

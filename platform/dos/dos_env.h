#pragma once
// The drive table as environment entries for a started program, so the helper programs that
// act on whole drives (format, label) know which host directory a drive letter maps and which
// drives are removable or write-protected. Internal to platform/console/programs.cpp.
#include <string>
#include <vector>

namespace dosenv {

// ZEPHANOR_DRIVE_<L>=<host root, links resolved> for every mapped drive, and
// ZEPHANOR_REMOVABLE, ZEPHANOR_READONLY and ZEPHANOR_NOTREADY listing drive letters ("AB").
[[nodiscard]] std::vector<std::string> DriveEnvironment();

// True for an inherited entry the drive table replaces (any ZEPHANOR_DRIVE_*, the three
// lists), so a child never sees a table that is not the program's own.
[[nodiscard]] bool DriveEntry(const char* entry);

}  // namespace dosenv

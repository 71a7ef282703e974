#pragma once
// The program's swap file (C:\FSWAP.TMP, where listings and reports are written for the viewer)
// is kept out of the user's files: the program names it on C: as ever, but it lives in a private
// directory of this run under the per-user runtime directory, removed when the program ends.
// Internal to platform/dos*.cpp.
#include <string>
#include <vector>

#include "platform/dos_sys.h"

namespace dosswap {

// The swap file's name, on drive C: only, in its root.
constexpr char kName[] = "FSWAP.TMP";
constexpr int kDrive = 2;

// True when the path components (from the drive's root) on drive name the swap file.
[[nodiscard]] bool Names(int drive, const std::vector<std::string>& components);
// The private directory that holds the swap file, made on first use (mode 700): an O_PATH
// descriptor and its host path. 0 or an errno.
[[nodiscard]] int OpenDir(dossys::Fd* fd, std::string* host);

}  // namespace dosswap

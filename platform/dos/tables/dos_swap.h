#pragma once
// The program's swap file (C:\FSWAP.TMP, where listings and reports are written for the viewer)
// is kept out of the user's files: the program names it on C: as ever, but it lives in a private
// folder of this run, held open by descriptor for the whole run and never looked up by its name
// again. Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/host/dos_sys.h"

namespace dosswap {

// The swap file's name, on drive C: only, in its root.
constexpr char kName[] = "FSWAP.TMP";
constexpr int kDrive = 2;

// True when the path components (from the drive's root) on drive name the swap file.
[[nodiscard]] bool Names(int drive, const std::vector<std::string>& components);
// The run's private folder that holds the swap file, made on first use and made anew when it
// has been removed under the running program: a descriptor of it and its host path. 0 or an
// errno (a folder that is not safely the user's own is refused, and said so on stderr).
[[nodiscard]] int OpenDir(dossys::Fd* fd, std::string* host);
// The DOS services made the file host (st: its stat) in the folder: removed at exit, if it is
// still that file.
void Made(const std::string& host, const struct stat& st);
// Start-up: the folders of runs that have ended (their lock held by no process) are removed
// from the place this run's folder would be made in, with the regular files in them.
void ClearStale();

}  // namespace dosswap

// Whether a change may be made through a resolved path: the drive takes changes, the path
// crossed no link, and a directory that receives a file is still inside its drive.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/dos/tables/dos_codes.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"

namespace dospath {

namespace {

// The directory last found inside its drive, and when: a check holds until the layer changes
// names again or the machine waits for the user. A copy or a move changes names once a file
// (placing it, renaming it in), so a target directory another program moves out of the drive
// is noticed at the next file, for one host call a file.
struct InsideSeen {
  int drive = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t generation = 0;
  uint64_t burst = 0;
};
InsideSeen gInside;

// Whether the host path text (as the kernel names an open directory) lies inside root.
bool PathInside(std::string_view path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.size() >= root.size() && path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// Whether r's directory is still inside its drive, as the kernel names the open directory now
// (one host call: the link of its descriptor in /proc). A directory that cannot be named so
// (no /proc, a path too long) is taken as inside, as it was when it was entered.
bool InsideDrive(const Resolved& r) {
  const dosdir::DirId id{r.table ? r.table->dev : 0, r.table ? r.table->ino : 0};
  const InsideSeen now{r.drive, id.dev, id.ino, dosdir::Generation(), dosdir::Burst()};
  if (r.table && gInside.drive == now.drive && gInside.dev == now.dev && gInside.ino == now.ino &&
      gInside.generation == now.generation && gInside.burst == now.burst) {
    return true;
  }
  char link[48];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", r.dir.Get());
  char path[PATH_MAX];
  const ssize_t n = dossys::Readlinkat(AT_FDCWD, link, path, sizeof path);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return true;
  std::string_view text(path, static_cast<size_t>(n));
  constexpr std::string_view kDeleted = " (deleted)";
  if (text.size() > kDeleted.size() && text.substr(text.size() - kDeleted.size()) == kDeleted) {
    // Removed, unless its name merely ends so.
    struct stat st {};
    if (dossys::Fstat(r.dir.Get(), &st) != 0 || st.st_nlink == 0) return false;
  }
  if (!PathInside(text, dosdrive::Get(r.drive)->realRoot)) return false;
  if (r.table) gInside = now;
  return true;
}

}  // namespace

int CheckChange(const Resolved& r) {
  if (r.place == Place::kSwapFolder) return dos::kOk;  // the run's own folder, outside C:
  if (dosdrive::Get(r.drive)->readOnly) return dos::kErrWriteProtect;
  if (r.crossedLink) return dos::kErrAccessDenied;
  return dos::kOk;
}

int CheckArrival(const Resolved& r) {
  if (const int error = CheckChange(r); error != dos::kOk) return error;
  if (r.place == Place::kDrive && !InsideDrive(r)) return dos::kErrDirectoryGone;
  return dos::kOk;
}

}  // namespace dospath

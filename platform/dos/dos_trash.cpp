// Files and directories to the desktop's trash. The DOS name is resolved at the moment of the
// step and the host path handed on only while it still leads to the very entry resolved: what
// the path names is moved whole, in one rename, so nothing is ever removed here.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"
#include "platform/host/host_trash.h"

namespace dos {
namespace {

// The entry path names, on a drive open to changes, with its host path; a DOS error. moving:
// refused where the entry itself cannot move (the program's file, a mount point).
int ResolveEntry(const char* path, bool moving, dospath::Resolved* r, std::string* host) {
  if (const int error = dospath::Resolve(path, false, r); error != kOk) return error;
  if (const int error = dospath::CheckChange(*r); error != kOk) return error;
  if (r->place == dospath::Place::kSwapFolder || r->last.empty()) return kErrAccessDenied;
  const dosdir::Entry* e = r->Found();
  if (e == nullptr) return kErrFileNotFound;
  // The program's own file stays; a mount point cannot leave its place; a link goes itself.
  if (moving && (e->flags & dosdir::kProgram)) return kErrAccessDenied;
  if (moving && (e->flags & dosdir::kMount) && !(e->flags & dosdir::kLink)) return kErrAccessDenied;
  *host = r->dirHost == "/" ? "/" + e->host : r->dirHost + "/" + e->host;
  return kOk;
}

// Whether a drive's current directory is the directory dosPath (below the drive's root) or lies
// inside it: it stays where it is.
bool HoldsCurrent(int drive, const std::string& dosPath) {
  const dosdrive::Drive* d = dosdrive::Get(drive);
  if (d == nullptr) return false;
  return d->current == dosPath || d->current.rfind(dosPath + "\\", 0) == 0;
}

}  // namespace

int TrashUsable(const char* path, bool* usable) noexcept {
  *usable = false;
  dospath::Resolved r;
  std::string host;
  if (const int error = ResolveEntry(path, false, &r, &host); error != kOk) return error;
  *usable = hosttrash::CanTrash(host);
  return kOk;
}

int MoveToTrash(const char* path) noexcept {
  dospath::Resolved r;
  std::string host;
  if (const int error = ResolveEntry(path, true, &r, &host); error != kOk) return error;
  const dosdir::Entry entry = *r.Found();
  if (entry.attribute & kAttrDirectory) {
    std::string full;
    for (const std::string& part : r.dosDir) full.append(part).append("\\");
    full += entry.alias.data();
    if (HoldsCurrent(r.drive, full)) return kErrCurrentDirectory;
  }
  // The host path must still lead to the entry just resolved (no directory on the way swapped
  // meanwhile): GIO acts on the path.
  struct stat here {};
  struct stat there {};
  if (dossys::Fstatat(r.dir.Get(), entry.host.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  if (dossys::Fstatat(AT_FDCWD, host.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  if (here.st_dev != there.st_dev || here.st_ino != there.st_ino) return kErrAccessDenied;
  // A walk never enters another file system; nor does a trash take one along below a directory.
  if (S_ISDIR(here.st_mode) && hosttrash::HoldsMount(host)) return kErrAccessDenied;
  const ino_t gone = S_ISDIR(here.st_mode) ? here.st_ino : 0;
  doschange::Change change(&r);
  change.Leaving();
  const hosttrash::Result result = hosttrash::Trash(host);
  change.Left(entry.host, result == hosttrash::kTrashed, gone);
  switch (result) {
    case hosttrash::kTrashed: break;
    case hosttrash::kNoTrash: return kErrNoTrash;
    case hosttrash::kGone: return kErrFileNotFound;
    default: return kErrAccessDenied;
  }
  return kOk;
}

}  // namespace dos

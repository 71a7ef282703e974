// The user's own configuration: its place by the XDG rule, the name that leads to it, and the
// first copy of the shipped file.
#include "platform/dos/user_config.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/dos/tables/dos_user_config.h"

namespace userconfig {
namespace {

constexpr char kDosName[] = "ZEPHANOR.CFG";  // the configuration in the program's directory
constexpr char kShipped[] = "Z:\\ZEPHANOR.CFG";
constexpr int kProgramDrive = 25;  // Z:
constexpr char kBelowConfigHome[] = "/zephanor/zephanor.cfg";
constexpr size_t kCopyBlock = 16384;

std::string gFile;  // "" when the run has no per-user file

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Every missing directory of dir made, private to the user (the XDG rule for a configuration
// home that is not there yet; the umask may narrow it further). 0 or an errno.
int MakeDirectories(const std::string& dir) {
  doschange::Change change(-1, AT_FDCWD, doschange::Told::kNever);
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    const std::string part = dir.substr(0, at);
    if (change.MakeDirectory(part, 0700) != 0 && errno != EEXIST) return errno;
  }
  return 0;
}

// Copies the open source into the open target. 0 or an errno.
int CopyData(int from, int to) {
  static char block[kCopyBlock];
  for (;;) {
    const ssize_t got = dossys::Read(from, block, sizeof block);
    if (got < 0) return errno;
    if (got == 0) return 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = dossys::Write(to, block + done, static_cast<size_t>(got - done));
      if (put < 0) return errno;
      if (put == 0) return ENOSPC;
      done += put;
    }
  }
}

// The copy takes its name only when it is complete, and never over a file that appeared in the
// meantime (that one is the user's, and stays). 0 or an errno.
int PlaceCopy(int source, doschange::Change* change, const char* name) {
  dossys::Fd target(dossys::Openat(change->DirFd(), ".", O_TMPFILE | O_WRONLY, 0600));
  if (target.Valid()) {
    if (const int error = CopyData(source, target.Get()); error != 0) return error;
    if (change->Link(target.Get(), name) != 0 && errno != EEXIST) return errno;
    return 0;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  // No nameless files on this file system: written under its own name, removed if incomplete.
  target.Reset(change->Create(name, O_WRONLY | O_NOFOLLOW, 0600));
  if (!target.Valid()) return errno == EEXIST ? 0 : errno;
  if (const int error = CopyData(source, target.Get()); error != 0) {
    (void)change->Unlink(name);
    return error;
  }
  return 0;
}

}  // namespace

int FileFor(const char* xdgConfigHome, const char* home, char* out, int size) {
  if (out == nullptr || size <= 0) return -1;
  out[0] = '\0';
  std::string file;
  if (Absolute(xdgConfigHome)) {
    file = std::string(xdgConfigHome) + kBelowConfigHome;
  } else if (Absolute(home)) {
    file = std::string(home) + "/.config" + kBelowConfigHome;
  } else {
    return -1;
  }
  if (file.size() + 1 > static_cast<size_t>(size)) return -1;
  std::memcpy(out, file.c_str(), file.size() + 1);
  return 0;
}

void Use(const char* hostFile) { gFile = hostFile != nullptr ? hostFile : ""; }

int MakeOwnCopy() noexcept {
  if (gFile.empty()) return dos::kOk;
  struct stat st {};
  if (dossys::Fstatat(AT_FDCWD, gFile.c_str(), &st, 0) == 0) {
    return S_ISREG(st.st_mode) ? dos::kOk : dos::kErrAccessDenied;
  }
  if (errno != ENOENT) return dospath::FromErrno(errno, dospath::Doing::kFile);
  // While the user has no file of their own, the name still leads to the shipped one.
  char shipped[PATH_MAX];
  if (const int error = dos::HostPath(kShipped, shipped, sizeof shipped); error != dos::kOk) return error;
  dossys::Fd source(dossys::Openat(AT_FDCWD, shipped, O_RDONLY));
  if (!source.Valid()) return dospath::FromErrno(errno, dospath::Doing::kFile);
  const size_t slash = gFile.rfind('/');
  const std::string dir = gFile.substr(0, slash);
  if (const int error = MakeDirectories(dir); error != 0) {
    return dospath::FromErrno(error, dospath::Doing::kPath);
  }
  dossys::Fd dirFd(dossys::Openat(AT_FDCWD, dir.empty() ? "/" : dir.c_str(), O_PATH | O_DIRECTORY));
  if (!dirFd.Valid()) return dospath::FromErrno(errno, dospath::Doing::kPath);
  // The directory may be on a drive: its names are read again at the next look.
  doschange::Change change(-1, dirFd.Get(), doschange::Told::kAtEnd);
  if (const int error = PlaceCopy(source.Get(), &change, gFile.c_str() + slash + 1); error != 0) {
    return dospath::FromErrno(error, dospath::Doing::kWrite);
  }
  change.Unknown(std::string());
  return dos::kOk;
}

}  // namespace userconfig

namespace dosuserconfig {

bool Names(int drive, const std::vector<std::string>& components) {
  using userconfig::gFile;
  if (drive != userconfig::kProgramDrive || components.size() != 1 || gFile.empty()) return false;
  const std::string& name = components[0];
  if (name.size() != sizeof userconfig::kDosName - 1) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (dosnames::Upper(static_cast<uint8_t>(name[i])) != static_cast<uint8_t>(userconfig::kDosName[i])) {
      return false;
    }
  }
  struct stat st {};
  return dossys::Fstatat(AT_FDCWD, gFile.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode);
}

int OpenDir(dossys::Fd* fd, std::string* host, std::string* name) {
  char real[PATH_MAX];
  if (realpath(userconfig::gFile.c_str(), real) == nullptr) return errno;
  const std::string file = real;
  const size_t slash = file.rfind('/');
  *host = slash == 0 ? "/" : file.substr(0, slash);
  *name = file.substr(slash + 1);
  fd->Reset(dossys::Openat(AT_FDCWD, host->c_str(), O_PATH | O_DIRECTORY));
  return fd->Valid() ? 0 : errno;
}

}  // namespace dosuserconfig

// The swap file's private folder. Where: under $XDG_RUNTIME_DIR when the session has one (an
// absolute directory of the user's that no one else may write to), else under a per-user folder
// of the temporary directory ($TMPDIR or /tmp), zephanor-<uid>, which must be the user's own
// directory of mode 0700 and no link (checked on the opened descriptor; anything else is
// refused and said so, as other per-user runtime folders are). In either, a folder of this run's
// own with a fresh random name (mode 0700), so two programs running at once never share a swap
// file.
//
// Held, not named: the folder and the directory it lies in are held open for the whole run; the
// DOS services reach the swap file only through the held descriptor. A folder removed under the
// running program (a temporary-file cleaner) is noticed at the next use and a new one is made;
// nothing is ever followed to wherever its old name may lead now.
//
// Alive: the run holds a shared lock on a lock file in its folder (run_lock.h), which the kernel
// drops when the process ends in any way. A start removes the folders of ended runs: those whose
// lock file no process holds. At exit the run removes the files it made in its folder, then its
// lock file and the folder itself when nothing else is left and its name still holds it.
//
// The host calls of making, removing and clearing are made straight on the host, as the exit
// clean-up's must be; a use of the folder goes through the counted host calls like the rest of
// the DOS services.
#include "platform/dos/tables/dos_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/dos/tables/dos_names.h"
#include "platform/host/run_lock.h"

namespace dosswap {
namespace {

constexpr char kFolderPrefix[] = "zephanor-";  // a run's folder: the prefix and kRandomLetters
constexpr size_t kRandomLetters = 6;
constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kLockName[] = "zephanor.lock";
constexpr int kMakeTries = 100;
constexpr mode_t kPrivate = 0700;

// A file the DOS services made in the folder.
struct MadeFile {
  std::string host;
  ino_t ino;
};

// The run's folder, while it has one.
struct Folder {
  int base = -1;     // the directory it lies in
  int dir = -1;      // the folder itself (O_RDONLY | O_DIRECTORY)
  int lock = -1;     // its lock file, locked shared for as long as the run lives
  std::string name;  // its name in base
  std::string host;  // its host path, for programs handed the swap file's name
  dev_t dev = 0;
  ino_t ino = 0;
  ino_t lockIno = 0;
  pid_t owner = 0;  // the process that made it (a child that forked and exits keeps hands off)
  std::vector<MadeFile> made;
};
Folder gFolder;

// A refusal on stderr; the same one again (each look at the swap file meets it) only once.
void Say(const std::string& text) {
  static std::string said;
  if (text == said) return;
  said = text;
  std::fprintf(stderr, "zephanor: %s\n", text.c_str());
}

void CloseRaw(int* fd) {
  if (*fd >= 0) (void)close(*fd);
  *fd = -1;
}

// A directory of the user's that no one else may write to.
bool OwnDirectory(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The session's runtime directory, when it is set and fit for the folder; said so once when it
// is set but not fit.
int OpenRuntime(std::string* host) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') return -1;
  struct stat st {};
  const int fd = runtime[0] == '/' ? open(runtime, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd >= 0 && fstat(fd, &st) == 0 && OwnDirectory(st)) {
    *host = runtime;
    return fd;
  }
  if (fd >= 0) (void)close(fd);
  static bool said = false;
  if (!said) {
    Say(std::string("$XDG_RUNTIME_DIR (") + runtime +
        ") is not a directory of yours alone: the swap file goes to the temporary directory");
  }
  said = true;
  return -1;
}

// The per-user folder of the temporary directory, made when missing if make is set. 0 or an
// errno; a folder there that is not safely the user's is refused, said so unless quiet.
int OpenPerUser(bool make, bool quiet, int* out, std::string* host) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string temp = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
  int parent = open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (parent < 0 && temp != "/tmp") {
    temp = "/tmp";
    parent = open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (parent < 0) return errno;
  const std::string name = kFolderPrefix + std::to_string(geteuid());
  const bool madeNow = make && mkdirat(parent, name.c_str(), kPrivate) == 0;
  const int fd = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const int error = errno;
  (void)close(parent);
  *host = (temp == "/" ? "" : temp) + "/" + name;
  if (fd < 0) {
    if (error == ENOENT && !make) return error;
    if (!quiet) {
      Say(*host + " cannot be used as the private folder of the swap file (" +
          std::strerror(error) + ")");
    }
    return error;
  }
  struct stat st {};
  if (madeNow) (void)fchmod(fd, kPrivate);  // as made, whatever the umask took away
  if (fstat(fd, &st) != 0 || !OwnDirectory(st) || (st.st_mode & 07777) != kPrivate) {
    if (!quiet) {
      char detail[96];
      std::snprintf(detail, sizeof detail, " (owner %u, mode %04o)",
                    static_cast<unsigned>(st.st_uid), static_cast<unsigned>(st.st_mode & 07777));
      Say(*host + " is not a private folder of yours" + detail + ": no swap file is made there");
    }
    (void)close(fd);
    return EACCES;
  }
  *out = fd;
  return 0;
}

// The directory run folders are made in (and cleared in), opened, and its host path.
int OpenBase(bool make, bool quiet, int* fd, std::string* host) {
  *fd = OpenRuntime(host);
  return *fd >= 0 ? 0 : OpenPerUser(make, quiet, fd, host);
}

bool FolderName(std::string_view name) {
  const size_t prefix = sizeof kFolderPrefix - 1;
  if (name.size() != prefix + kRandomLetters || name.substr(0, prefix) != kFolderPrefix) {
    return false;
  }
  return std::all_of(name.begin() + prefix, name.end(),
                     [](char c) { return std::strchr(kLetters, c) != nullptr; });
}

std::string RandomName() {
  unsigned char bytes[kRandomLetters] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's randomness: the time and the process, which mkdir's refusal of a
    // name in use makes safe, if guessable.
    const uint64_t seed =
        static_cast<uint64_t>(time(nullptr)) * 1000003u ^ static_cast<uint64_t>(getpid());
    for (size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = static_cast<unsigned char>(seed >> (8 * i));
    }
  }
  std::string name = kFolderPrefix;
  for (unsigned char b : bytes) name += kLetters[b % (sizeof kLetters - 1)];
  return name;
}

// The names in the directory fd (read through a descriptor of its own).
std::vector<std::string> ListNames(int fd) {
  std::vector<std::string> names;
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* list = copy >= 0 ? fdopendir(copy) : nullptr;
  if (list == nullptr) {
    if (copy >= 0) (void)close(copy);
    return names;
  }
  rewinddir(list);
  while (const dirent* e = readdir(list)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      names.emplace_back(e->d_name);
    }
  }
  closedir(list);
  return names;
}

// Removes the folder name in base when its name still holds the directory dev/ino (and it is
// empty: what else is in it stays, and the folder with it).
void RemoveFolder(int base, const std::string& name, dev_t dev, ino_t ino) {
  struct stat st {};
  if (fstatat(base, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
      st.st_dev == dev && st.st_ino == ino) {
    (void)unlinkat(base, name.c_str(), AT_REMOVEDIR);
  }
}

// Removes host from dir when it is still the regular file ino.
void RemoveIfSame(int dir, const std::string& host, ino_t ino) {
  struct stat st {};
  if (fstatat(dir, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
      st.st_ino == ino) {
    (void)unlinkat(dir, host.c_str(), 0);
  }
}

// Lets go of the folder (nothing removed).
void Forget() {
  CloseRaw(&gFolder.lock);
  CloseRaw(&gFolder.dir);
  CloseRaw(&gFolder.base);
  gFolder = Folder();
}

// At exit: the files this run made, its lock file, then the folder if its name still holds it.
// Where anything else is left (a program wrote the swap file by its host path), the lock file
// stays, unlocked as the run ends: the next start clears the folder as an ended run's.
void RemoveAtExit() {
  if (gFolder.dir < 0 || gFolder.owner != getpid()) return;
  for (const MadeFile& m : gFolder.made) RemoveIfSame(gFolder.dir, m.host, m.ino);
  if (ListNames(gFolder.dir) == std::vector<std::string>{kLockName}) {
    RemoveIfSame(gFolder.dir, kLockName, gFolder.lockIno);
  }
  CloseRaw(&gFolder.lock);
  RemoveFolder(gFolder.base, gFolder.name, gFolder.dev, gFolder.ino);
  Forget();
}

// Opens the folder name just made in base and its new lock file, locked shared. 0; EAGAIN when
// a start clearing ended runs' folders claimed it between its making and its locking (it is
// theirs to remove then); else an errno. What was made is removed again on failure.
int OpenAndLock(int base, const std::string& name, Folder* f) {
  f->dir = openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  int error = f->dir >= 0 ? 0 : errno;
  if (error == 0) {
    f->lock = openat(f->dir, kLockName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    error = f->lock >= 0 ? runlock::Take(f->lock, runlock::Kind::kShared) : errno;
  }
  struct stat dirSt {};
  struct stat lockSt {};
  if (error == 0 && (fstat(f->dir, &dirSt) != 0 || fstat(f->lock, &lockSt) != 0)) error = errno;
  if (error != 0) {
    if (f->lock >= 0) (void)unlinkat(f->dir, kLockName, 0);
    CloseRaw(&f->lock);
    CloseRaw(&f->dir);
    (void)unlinkat(base, name.c_str(), AT_REMOVEDIR);
    return error == ENOENT ? EAGAIN : error;
  }
  f->dev = dirSt.st_dev;
  f->ino = dirSt.st_ino;
  f->lockIno = lockSt.st_ino;
  return 0;
}

// A new folder of this run, locked as alive. 0 or an errno.
int Make() {
  int base = -1;
  std::string baseHost;
  if (const int error = OpenBase(true, false, &base, &baseHost); error != 0) return error;
  int error = EEXIST;
  for (int tries = 0; tries < kMakeTries && (error == EEXIST || error == EAGAIN); ++tries) {
    const std::string name = RandomName();
    if (mkdirat(base, name.c_str(), kPrivate) != 0) {
      error = errno;
      continue;
    }
    Folder f;
    error = OpenAndLock(base, name, &f);
    if (error != 0) continue;
    f.base = base;
    f.name = name;
    f.host = (baseHost == "/" ? "" : baseHost) + "/" + name;
    f.owner = getpid();
    gFolder = std::move(f);
    static const bool registered = std::atexit(RemoveAtExit) == 0;
    (void)registered;
    return 0;
  }
  (void)close(base);
  return error;
}

// The folder name in base when it belongs to a run that has ended: its regular files, then the
// folder. A folder without a lock file is left (a run making its folder this moment).
void ClearIfEnded(int base, const std::string& name) {
  int dir = openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  struct stat dirSt {};
  struct stat lockSt {};
  int lock = -1;
  // The lock taken exclusively: no run holds it, and none can while it is held here.
  if (fstat(dir, &dirSt) == 0 && OwnDirectory(dirSt) &&
      (lock = openat(dir, kLockName, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) >= 0 &&
      fstat(lock, &lockSt) == 0 && S_ISREG(lockSt.st_mode) && lockSt.st_uid == geteuid() &&
      runlock::Take(lock, runlock::Kind::kExclusive) == 0) {
    for (const std::string& host : ListNames(dir)) {
      struct stat st {};
      if (fstatat(dir, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
        (void)unlinkat(dir, host.c_str(), 0);
      }
    }
    CloseRaw(&lock);
    RemoveFolder(base, name, dirSt.st_dev, dirSt.st_ino);
  }
  CloseRaw(&lock);
  CloseRaw(&dir);
}

}  // namespace

bool Names(int drive, const std::vector<std::string>& components) {
  if (drive != kDrive || components.size() != 1) return false;
  const std::string& name = components[0];
  if (name.size() != sizeof kName - 1) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (dosnames::Upper(static_cast<uint8_t>(name[i])) != static_cast<uint8_t>(kName[i])) {
      return false;
    }
  }
  return true;
}

int OpenDir(dossys::Fd* fd, std::string* host) {
  if (gFolder.dir >= 0) {
    struct stat st {};
    if (dossys::Fstat(gFolder.dir, &st) != 0) return errno;
    // Removed under the running program: let go of, and a new one made.
    if (st.st_nlink == 0) Forget();
  }
  if (gFolder.dir < 0) {
    if (const int error = Make(); error != 0) return error;
  }
  fd->Reset(dossys::Fcntl(gFolder.dir, F_DUPFD_CLOEXEC, 0));
  if (!fd->Valid()) return errno;
  *host = gFolder.host;
  return 0;
}

void Made(const std::string& host, const struct stat& st) {
  if (gFolder.dir < 0 || st.st_dev != gFolder.dev) return;
  const auto same = std::find_if(gFolder.made.begin(), gFolder.made.end(),
                                 [&host](const MadeFile& m) { return m.host == host; });
  if (same != gFolder.made.end()) {
    same->ino = st.st_ino;
  } else {
    gFolder.made.push_back(MadeFile{host, st.st_ino});
  }
}

void ClearStale() {
  int base = -1;
  std::string host;
  if (OpenBase(false, true, &base, &host) != 0) return;
  for (const std::string& name : ListNames(base)) {
    if (FolderName(name) && !(gFolder.dir >= 0 && name == gFolder.name)) ClearIfEnded(base, name);
  }
  (void)close(base);
}

}  // namespace dosswap

// Marks of the copies' temporary files and the tidying after a run that stopped mid-copy.
#include "platform/dos/tables/dos_copy_marks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/tables/dos_change.h"
#include "platform/host/dos_sys.h"
#include "platform/host/xattr_keys.h"

namespace doscopy {
namespace {

constexpr const char* kKey = xattrkeys::kCopyMark;
constexpr size_t kMarkBytes = 512;
// The byte a run locks to hold a temporary: far past any real file's end, so that a lock a
// user's program takes on the file's data never meets it.
constexpr off_t kHoldAt = static_cast<off_t>(1) << 62;

// A small text file of /proc, whole; "" when it cannot be read.
std::string ReadProc(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string();
  char buffer[1024];
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// A process's start time in clock ticks since boot (field 22 of its stat line); "" when gone.
std::string StartTime(long pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
  const std::string stat = ReadProc(path);
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::string();
  // After the name: state is field 3, start time field 22.
  size_t at = close;
  for (int field = 2; field < 22 && at != std::string::npos; ++field) at = stat.find(' ', at + 1);
  if (at == std::string::npos) return std::string();
  const size_t end = stat.find(' ', at + 1);
  return stat.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
}

std::string BootId() {
  std::string id = ReadProc("/proc/sys/kernel/random/boot_id");
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// This run: "uid boot pid start". Only the user id is acted on; the rest tells a person which
// run left a file.
const std::string& Owner() {
  static const std::string owner = std::to_string(static_cast<unsigned long>(::geteuid())) + " " + BootId() +
                                   " " + std::to_string(static_cast<long>(::getpid())) + " " +
                                   StartTime(static_cast<long>(::getpid()));
  return owner;
}

// Whether an owner text names the running user.
bool NamesThisUser(const std::string& owner) {
  unsigned long uid = 0;
  char boot[64] = "";
  long pid = 0;
  char start[32] = "";
  return std::sscanf(owner.c_str(), "%lu %63s %ld %31s", &uid, boot, &pid, start) == 4 &&
         uid == static_cast<unsigned long>(::geteuid());
}

struct Mark {
  std::string owner;
  Role role = Role::kNewCopy;
  std::string standsFor;
};

std::string Text(Role role, const std::string& standsFor) {
  return Owner() + "\n" + static_cast<char>(role) + "\n" + standsFor;
}

// The mark of name in dirFd; false when it has none (or not ours in form).
bool ReadMark(int dirFd, const std::string& name, Mark* mark) {
  char value[kMarkBytes];
  const ssize_t n = dossys::Getxattr(dirFd, name.c_str(), kKey, value, sizeof value);
  if (n <= 0) return false;
  const std::string text(value, static_cast<size_t>(n));
  const size_t first = text.find('\n');
  if (first == std::string::npos || first + 2 >= text.size() || text[first + 2] != '\n') return false;
  const char role = text[first + 1];
  if (role != static_cast<char>(Role::kNewCopy) && role != static_cast<char>(Role::kOldTarget)) return false;
  mark->owner = text.substr(0, first);
  mark->role = static_cast<Role>(role);
  mark->standsFor = text.substr(first + 3);
  return true;
}

bool NoAttributes(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// A temporary the tidy may settle: a plain file of the running user that no run holds, under a
// mark naming that user whose name stands for a plain name (or none, for a new copy).
bool MaySettle(int dirFd, const std::string& name, const Mark& mark) {
  if (!NamesThisUser(mark.owner) || mark.owner == Owner()) return false;
  if (!mark.standsFor.empty() && !PlainName(mark.standsFor)) return false;
  if (mark.standsFor.empty() && mark.role == Role::kOldTarget) return false;
  dossys::Fd fd(dossys::Openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat st {};
  if (!fd.Valid() || dossys::Fstat(fd.Get(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && !Held(fd.Get());
}

bool Exists(int dirFd, const std::string& name) {
  struct stat st {};
  return dossys::Fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// One temporary whose role and name are known: true when it is done with. replaced: the whole
// replacement of an old file holds its name. standsFor is a plain name of dirFd (or empty).
bool Settle(doschange::Change* change, const std::string& name, Role role, const std::string& standsFor,
            bool replaced) {
  const int dirFd = change->DirFd();
  if (!Exists(dirFd, name)) return errno == ENOENT;
  if (role == Role::kNewCopy || replaced) {
    if (change->Unlink(name) != 0 && errno != ENOENT) return false;
    // The file at the name keeps no mark: an old one that never stepped aside, or the replacement.
    if (!standsFor.empty()) Unmark(dirFd, standsFor);
    return true;
  }
  if (standsFor.empty()) return true;  // an old file that cannot say whose name it had stays
  struct stat aside {};
  struct stat there {};
  if (dossys::Fstatat(dirFd, standsFor.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    // The name still holds this very file (it was stopped while stepping aside): the second
    // name goes. Another file at the name is someone else's: ours stays.
    if (dossys::Fstatat(dirFd, name.c_str(), &aside, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (aside.st_dev != there.st_dev || aside.st_ino != there.st_ino) return true;
    if (change->Unlink(name) != 0 && errno != ENOENT) return false;
    Unmark(dirFd, standsFor);
    return true;
  }
  if (errno != ENOENT) return false;
  // The name is empty: the old file goes back (a rename never replaces).
  if (change->Rename(name, standsFor) != 0) return false;
  Unmark(dirFd, standsFor);
  return true;
}

}  // namespace

bool LooksTemporary(std::string_view name) {
  if (name.size() != 12 || name.substr(0, 2) != "ZK" || name.substr(8) != ".$$$") return false;
  for (size_t i = 2; i < 8; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

bool PlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string TemporaryName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "ZK%06d.$$$", number % 1000000);
  return name;
}

namespace {

int Lock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kHoldAt;
  lock.l_len = 1;
  return dossys::Lockfd(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

}  // namespace

std::string NextTemporaryName() {
  static int counter = 0;
  counter = counter % 999999 + 1;
  return TemporaryName(counter);
}

int Hold(int fd) {
  // A read lock for a descriptor opened for reading, else a write lock: either shows to others.
  const int access = dossys::Fcntl(fd, F_GETFL, 0);
  if (access < 0) return errno;
  return Lock(fd, (access & O_ACCMODE) == O_WRONLY ? F_WRLCK : F_RDLCK);
}

int Claim(int fd) { return Lock(fd, F_WRLCK); }

bool Held(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kHoldAt;
  lock.l_len = 1;
  if (dossys::Lockfd(fd, F_OFD_GETLK, &lock) != 0) return true;  // not known: as if held
  return lock.l_type != F_UNLCK;
}

int MarkOpen(int fd, Role role, const std::string& standsFor) {
  const std::string text = Text(role, standsFor);
  if (doschange::SetFileMark(fd, kKey, text.data(), text.size()) == 0) return 0;
  return NoAttributes(errno) ? ENOTSUP : errno;
}

int MarkNamed(int dirFd, const std::string& name, Role role, const std::string& standsFor) {
  const std::string text = Text(role, standsFor);
  if (doschange::SetNamedMark(dirFd, name.c_str(), kKey, text.data(), text.size()) == 0) return 0;
  return NoAttributes(errno) ? ENOTSUP : errno;
}

void Unmark(int dirFd, const std::string& name) {
  char path[64 + 256];
  if (!PlainName(name)) return;
  if (dossys::ProcPath(dirFd, name.c_str(), path, sizeof path)) (void)doschange::RemoveMark(path, kKey);
}

void UnmarkOpen(int fd) { (void)doschange::RemoveFileMark(fd, kKey); }

bool TidyDirectory(doschange::Change* change, const std::vector<std::string>& names) {
  const int dirFd = change->DirFd();
  struct Found {
    std::string name;
    Mark mark;
  };
  std::vector<Found> found;
  for (const std::string& name : names) {
    if (!LooksTemporary(name)) continue;
    Mark mark;
    if (ReadMark(dirFd, name, &mark) && MaySettle(dirFd, name, mark)) found.push_back(Found{name, mark});
  }
  // Old files first: one may still share its inode, and so its mark, with the name it left.
  std::stable_partition(found.begin(), found.end(),
                        [](const Found& f) { return f.mark.role == Role::kOldTarget; });
  bool changed = false;
  for (const Found& f : found) {
    Mark there;
    const bool replaced = f.mark.role == Role::kOldTarget && ReadMark(dirFd, f.mark.standsFor, &there) &&
                          there.owner == f.mark.owner && there.role == Role::kNewCopy;
    if (Settle(change, f.name, f.mark.role, f.mark.standsFor, replaced)) changed = true;
  }
  return changed;
}

bool SettleOwn(doschange::Change* change, const std::string& name, Role role, const std::string& standsFor,
               bool replaced) {
  return Settle(change, name, role, standsFor, replaced);
}

}  // namespace doscopy

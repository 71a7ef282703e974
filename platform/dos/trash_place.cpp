// The trash of a file system, found as GIO finds it: the home trash under the user's data folder
// for files on the home directory's file system; elsewhere $topdir/.Trash/UID (under a sticky
// .Trash that is no link) or $topdir/.Trash-UID, owned by the user. The record is written first
// and taken back when the file does not follow it, as the trash's rules ask.
#include "platform/dos/trash_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/host/dos_sys.h"
#include "platform/host/host_trash.h"

namespace trashplace {
namespace {

constexpr int kNameTries = 1000;
constexpr mode_t kPrivate = 0700;

// The parent of an absolute path ("/" for "/x").
std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// Every missing directory of the absolute path made, as mkdir -p.
bool MakeAll(const std::string& path) {
  struct stat st {};
  if (dossys::Fstatat(AT_FDCWD, path.c_str(), &st, 0) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENOENT || path == "/") return false;
  if (!MakeAll(Parent(path))) return false;
  doschange::Change made(-1, AT_FDCWD, doschange::Told::kNever);
  return made.MakeDirectory(path, kPrivate) == 0 || errno == EEXIST;
}

// The directory name in atFd, made now when missing, opened only when it is no link and the
// user's own (checked on what was opened, so nothing put there meanwhile is taken).
dossys::Fd OwnDirectory(int atFd, const char* name) {
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW;
  dossys::Fd fd(dossys::Openat(atFd, name, kFlags));
  if (!fd.Valid() && errno == ENOENT) {
    doschange::Change made(-1, atFd, doschange::Told::kNever);
    if (made.MakeDirectory(name, kPrivate) == 0 || errno == EEXIST) fd.Reset(dossys::Openat(atFd, name, kFlags));
  }
  struct stat st {};
  if (!fd.Valid() || dossys::Fstat(fd.Get(), &st) != 0 || st.st_uid != ::geteuid()) return dossys::Fd();
  return fd;
}

// The top of the mount that holds the directory path (device dev).
std::string TopOf(std::string path, dev_t dev) {
  while (path != "/") {
    const std::string up = Parent(path);
    struct stat st {};
    if (dossys::Fstatat(AT_FDCWD, up.c_str(), &st, 0) != 0 || st.st_dev != dev) break;
    path = up;
  }
  return path;
}

struct Trash {
  dossys::Fd dir;        // holds info/ and files/
  std::string original;  // the record's path of the entry: absolute, or below the mount's top
};

// The trash for an entry of the directory dirHost (device dev) that stands at dirHost/name.
bool Find(const std::string& dirHost, dev_t dev, const std::string& name, Trash* trash) {
  const std::string where = (dirHost == "/" ? std::string() : dirHost) + "/" + name;
  struct stat home {};
  if (dossys::Fstatat(AT_FDCWD, hosttrash::HomeDir().c_str(), &home, 0) == 0 && home.st_dev == dev) {
    const std::string dir = hosttrash::DataDir() + "/Trash";
    trash->original = where;
    if (!MakeAll(dir)) return false;
    trash->dir.Reset(dossys::Openat(AT_FDCWD, dir.c_str(), O_PATH | O_DIRECTORY));
    return trash->dir.Valid();
  }
  const std::string top = TopOf(dirHost, dev);
  const std::string uid = std::to_string(static_cast<unsigned long>(::geteuid()));
  dossys::Fd topFd(dossys::Openat(AT_FDCWD, top.c_str(), O_PATH | O_DIRECTORY));
  if (!topFd.Valid()) return false;
  trash->original = top == "/" ? where.substr(1) : where.substr(top.size() + 1);
  // The shared .Trash (sticky, no link) with the user's own folder in it, else .Trash-UID.
  dossys::Fd shared(dossys::Openat(topFd.Get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW));
  struct stat st {};
  if (shared.Valid() && dossys::Fstat(shared.Get(), &st) == 0 && (st.st_mode & S_ISVTX) != 0) {
    trash->dir = OwnDirectory(shared.Get(), uid.c_str());
    if (trash->dir.Valid()) return true;
  }
  const std::string own = ".Trash-" + uid;
  trash->dir = OwnDirectory(topFd.Get(), own.c_str());
  return trash->dir.Valid();
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = dossys::Write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int PlaceOld(doschange::Change* change, const std::string& dirHost, const std::string& temp,
             const std::string& name) {
  const int dirFd = change->DirFd();
  struct stat file {};
  struct stat dir {};
  if (dossys::Fstatat(dirFd, temp.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISREG(file.st_mode)) return EINVAL;
  if (dossys::Fstat(dirFd, &dir) != 0) return errno;
  const std::string tempPath = (dirHost == "/" ? std::string() : dirHost) + "/" + temp;
  if (!hosttrash::CanTrash(tempPath)) return EXDEV;
  Trash trash;
  if (!Find(dirHost, dir.st_dev, name, &trash)) return EXDEV;
  const dossys::Fd infoFd = OwnDirectory(trash.dir.Get(), "info");
  const dossys::Fd filesFd = OwnDirectory(trash.dir.Get(), "files");
  if (!infoFd.Valid() || !filesFd.Valid()) return EXDEV;
  const std::string record = hosttrash::RecordText(trash.original);
  doschange::Change records(-1, infoFd.Get(), doschange::Told::kNever);
  for (int n = 1; n <= kNameTries; ++n) {
    const std::string trashName = n == 1 ? name : name + "." + std::to_string(n);
    const std::string info = trashName + ".trashinfo";
    // The record's name, taken with O_EXCL, reserves the entry's name in files/ as well.
    dossys::Fd out(records.Create(info, O_WRONLY | O_NOFOLLOW, 0600));
    if (!out.Valid()) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const bool written = WriteAll(out.Get(), record);
    const bool closed = dossys::Close(out.Release()) == 0;
    int error = written && closed ? 0 : EIO;
    if (error == 0 && change->MoveOut(temp, filesFd.Get(), trashName) == 0) return 0;
    if (error == 0) error = errno;
    (void)records.Remove(info);
    if (error != EEXIST) return error;  // a file under that name without its record: the next name
  }
  return EEXIST;
}

}  // namespace trashplace

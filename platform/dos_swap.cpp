// The swap file's private directory: $XDG_RUNTIME_DIR (per user, mode 700, in memory) when the
// session has one, else the temporary directory; in either a directory of this run's own from
// mkdtemp, so that two programs running at once never share a swap file. Removed at exit with
// what it holds.
#include "platform/dos_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos_names.h"

namespace dosswap {
namespace {

std::string gDir;  // "" until made

void RemoveDir() {
  if (gDir.empty()) return;
  if (DIR* dir = opendir(gDir.c_str()); dir != nullptr) {
    const int fd = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") (void)unlinkat(fd, name.c_str(), 0);
    }
    closedir(dir);
  }
  (void)rmdir(gDir.c_str());
  gDir.clear();
}

// The directory the private one is made in: an absolute runtime directory, else TMPDIR, /tmp.
std::string Base() {
  for (const char* key : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* value = std::getenv(key);
    struct stat st {};
    if (value != nullptr && value[0] == '/' && stat(value, &st) == 0 && S_ISDIR(st.st_mode)) return value;
  }
  return "/tmp";
}

int Make() {
  std::string path = Base() + "/zephanor-XXXXXX";
  if (mkdtemp(path.data()) == nullptr) return errno;
  static const bool registered = std::atexit(RemoveDir) == 0;
  (void)registered;
  gDir = std::move(path);
  return 0;
}

}  // namespace

bool Names(int drive, const std::vector<std::string>& components) {
  if (drive != kDrive || components.size() != 1) return false;
  const std::string& name = components[0];
  if (name.size() != sizeof kName - 1) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (dosnames::Upper(static_cast<uint8_t>(name[i])) != static_cast<uint8_t>(kName[i])) return false;
  }
  return true;
}

int OpenDir(dossys::Fd* fd, std::string* host) {
  if (gDir.empty()) {
    if (const int error = Make(); error != 0) return error;
  }
  fd->Reset(dossys::Openat(AT_FDCWD, gDir.c_str(), O_PATH | O_DIRECTORY));
  if (!fd->Valid() && errno == ENOENT) {
    // Removed under the running program (a session's runtime directory cleared): made again.
    gDir.clear();
    if (const int error = Make(); error != 0) return error;
    fd->Reset(dossys::Openat(AT_FDCWD, gDir.c_str(), O_PATH | O_DIRECTORY));
  }
  if (!fd->Valid()) return errno;
  *host = gDir;
  return 0;
}

}  // namespace dosswap

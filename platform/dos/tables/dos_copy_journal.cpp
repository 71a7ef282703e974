// The journal of the copies' temporaries: records written and synced before each step a kill
// could strand, settled by a later run once the run that wrote them is gone.
#include "platform/dos/tables/dos_copy_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/dos/tables/dos_change.h"
#include "platform/host/dos_sys.h"

namespace dosjournal {
namespace {

constexpr char kPrefix[] = "run-";
constexpr size_t kRecordBytes = 16384;  // longer lines are not ours
constexpr char kWithdrawn = 'X';  // a record of a temporary still to be made, taken back

struct Entry {
  char role = 'N';
  dev_t dirDev = 0;
  ino_t dirIno = 0;
  ino_t ino = 0;
  ino_t replacement = 0;
  // Who the file is beyond its inode number: its birth time (0 where the file system keeps
  // none) and, once its data no longer changes (whole), its size and modification time.
  int64_t birthNs = 0;
  bool whole = false;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  std::string dirHost;
  std::string temp;
  std::string standsFor;
};

// A journal of an ended run this run has taken over: held, so that no other run settles it too.
struct Adopted {
  int fd;
  std::string name;
  std::vector<Entry> entries;
};

int gOwn = -1;  // this run's journal, made at its first record
std::string gOwnName;
std::vector<Adopted> gAdopted;

std::string Hex(const std::string& text) {
  static const char kDigits[] = "0123456789abcdef";
  if (text.empty()) return "-";
  std::string out;
  out.reserve(text.size() * 2);
  for (const unsigned char c : text) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unhex(std::string_view hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  if (hex.size() % 2 != 0) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = Digit(hex[i]);
    const int low = Digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
  }
  return true;
}

std::string Line(const Entry& e) {
  char numbers[256];
  std::snprintf(numbers, sizeof numbers, "R %c %llu %llu %llu %llu %lld %d %lld %lld ", e.role,
                static_cast<unsigned long long>(e.dirDev), static_cast<unsigned long long>(e.dirIno),
                static_cast<unsigned long long>(e.ino), static_cast<unsigned long long>(e.replacement),
                static_cast<long long>(e.birthNs), e.whole ? 1 : 0, static_cast<long long>(e.size),
                static_cast<long long>(e.modifiedNs));
  return numbers + Hex(e.dirHost) + " " + Hex(e.temp) + " " + Hex(e.standsFor) + "\n";
}

// One record read back; false for a line that is not a well-formed record.
bool Parse(const std::string& line, Entry* e) {
  char role = 0;
  unsigned long long dev = 0, dirIno = 0, ino = 0, replacement = 0;
  long long birth = 0, size = 0, modified = 0;
  int whole = 0;
  int used = 0;
  if (std::sscanf(line.c_str(), "R %c %llu %llu %llu %llu %lld %d %lld %lld %n", &role, &dev, &dirIno, &ino,
                  &replacement, &birth, &whole, &size, &modified, &used) != 9 ||
      used <= 0) {
    return false;
  }
  if (role != static_cast<char>(doscopy::Role::kNewCopy) && role != static_cast<char>(doscopy::Role::kOldTarget) &&
      role != kWithdrawn) {
    return false;
  }
  const std::string_view rest = std::string_view(line).substr(static_cast<size_t>(used));
  const size_t a = rest.find(' ');
  const size_t b = a == std::string_view::npos ? a : rest.find(' ', a + 1);
  if (b == std::string_view::npos) return false;
  if (!Unhex(rest.substr(0, a), &e->dirHost) || !Unhex(rest.substr(a + 1, b - a - 1), &e->temp) ||
      !Unhex(rest.substr(b + 1), &e->standsFor)) {
    return false;
  }
  e->role = role;
  e->dirDev = static_cast<dev_t>(dev);
  e->dirIno = static_cast<ino_t>(dirIno);
  e->ino = static_cast<ino_t>(ino);
  e->replacement = static_cast<ino_t>(replacement);
  e->birthNs = birth;
  e->whole = whole != 0;
  e->size = size;
  e->modifiedNs = modified;
  // Nothing read back is trusted as a path: an absolute directory, a temporary's own name, and a
  // plain name for what it stands for.
  if (e->dirHost.empty() || e->dirHost[0] != '/') return false;
  if (!e->temp.empty() && !doscopy::LooksTemporary(e->temp)) return false;
  if (e->temp.empty() && e->ino == 0) return false;
  if (!e->standsFor.empty() && !doscopy::PlainName(e->standsFor)) return false;
  if (role == kWithdrawn) return !e->temp.empty();
  // An old file is known only whole: by its inode number alone a later file could pass for it.
  if (role == static_cast<char>(doscopy::Role::kOldTarget) && (!e->whole || e->ino == 0)) return false;
  return role != static_cast<char>(doscopy::Role::kOldTarget) || !e->standsFor.empty();
}

// Who the open file fd is, into e; false when it cannot be told.
bool Identify(int fd, bool whole, Entry* e) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  e->ino = static_cast<ino_t>(sx.stx_ino);
  e->birthNs = (sx.stx_mask & STATX_BTIME) != 0 ? sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec : 0;
  e->whole = whole;
  e->size = whole ? static_cast<int64_t>(sx.stx_size) : 0;
  e->modifiedNs = whole ? sx.stx_mtime.tv_sec * 1000000000LL + sx.stx_mtime.tv_nsec : 0;
  return true;
}

// Whether the open file fd (stat st) is the one e recorded.
bool SameFile(int fd, const struct stat& st, const Entry& e) {
  if (e.ino == 0) return st.st_size == 0;  // recorded before it was made: still empty
  if (st.st_ino != e.ino) return false;
  Entry now;
  if (!Identify(fd, e.whole, &now)) return false;
  if (e.birthNs != 0 && now.birthNs != 0 && now.birthNs != e.birthNs) return false;
  return !e.whole || (now.size == e.size && now.modifiedNs == e.modifiedNs);
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The folder, made (readable by the user alone) where it is missing; "" when it cannot be.
std::string MadeFolder() {
  const std::string folder = Folder();
  if (folder.empty()) return folder;
  for (size_t at = 1; at != std::string::npos;) {
    at = folder.find('/', at + 1);
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return std::string();
  return folder;
}

int OpenOwn() {
  if (gOwn >= 0) return 0;
  const std::string folder = MadeFolder();
  if (folder.empty()) return errno != 0 ? errno : EACCES;
  std::string path = folder + "/" + kPrefix + "XXXXXX";
  const int fd = ::mkostemp(path.data(), O_APPEND | O_CLOEXEC);
  if (fd < 0) return errno;
  if (const int error = doscopy::Hold(fd); error != 0) {
    ::unlink(path.c_str());
    ::close(fd);
    return error;
  }
  gOwn = fd;
  gOwnName = path;
  return 0;
}

// The entries of a journal file, in order; a later record of a temporary still to be made
// (its inode now known) stands in for the earlier.
std::vector<Entry> ReadEntries(int fd) {
  std::vector<Entry> entries;
  std::string text;
  char buffer[8192];
  ssize_t n = 0;
  while ((n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0) {
    text.append(buffer, static_cast<size_t>(n));
  }
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line cut off by the kill: its step was never taken
    Entry e;
    if (end - at < kRecordBytes && Parse(text.substr(at, end - at), &e)) {
      for (Entry& earlier : entries) {
        if (earlier.ino == 0 && earlier.dirDev == e.dirDev && earlier.dirIno == e.dirIno && earlier.temp == e.temp) {
          earlier.temp.clear();  // superseded or withdrawn: dropped below
        }
      }
      if (e.role != kWithdrawn) entries.push_back(e);
    }
    at = end + 1;
  }
  std::vector<Entry> kept;
  for (Entry& e : entries) {
    if (!e.temp.empty() || e.ino != 0) kept.push_back(std::move(e));
  }
  return kept;
}

// Takes over the journals of ended runs of this user not taken over yet.
void Load() {
  const std::string folder = Folder();
  DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name.rfind(kPrefix, 0) != 0 || folder + "/" + name == gOwnName) continue;
    bool adopted = false;
    for (const Adopted& a : gAdopted) adopted = adopted || a.name == folder + "/" + name;
    if (adopted) continue;
    const int fd = ::openat(::dirfd(dir), name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Another run holds it (alive, or settling it now): not ours to touch.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        doscopy::Claim(fd) != 0) {
      ::close(fd);
      continue;
    }
    gAdopted.push_back(Adopted{fd, folder + "/" + name, ReadEntries(fd)});
  }
  ::closedir(dir);
}

// The temporary a record stands for, opened; -1 when nothing there is ours to settle, or when
// it is a link (*isLink, its name in name).
int FindTemporary(int dirFd, const Entry& e, std::string* name, bool* isLink) {
  std::vector<std::string> names;
  if (!e.temp.empty()) {
    names.push_back(e.temp);
  } else {
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
      if (listFd >= 0) ::close(listFd);
      return -1;
    }
    while (const dirent* d = ::readdir(dir)) {
      if (doscopy::LooksTemporary(d->d_name) && static_cast<ino_t>(d->d_ino) == e.ino) names.push_back(d->d_name);
    }
    ::closedir(dir);
  }
  for (const std::string& candidate : names) {
    dossys::Fd fd(dossys::Openat(dirFd, candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid() && errno == ELOOP && e.ino == 0) {
      // A link made to replace another: it holds no data, and no lock can be taken on it.
      struct stat link {};
      if (dossys::Fstatat(dirFd, candidate.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode) &&
          link.st_uid == ::geteuid() && e.role == static_cast<char>(doscopy::Role::kNewCopy)) {
        *name = candidate;
        *isLink = true;
        return -1;
      }
    }
    struct stat st {};
    if (!fd.Valid() || dossys::Fstat(fd.Get(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (!SameFile(fd.Get(), st, e)) continue;  // not the file recorded
    *name = candidate;
    return fd.Release();
  }
  return -1;
}

enum class Outcome { kDone, kChanged, kLater };

Outcome SettleOne(const Entry& e) {
  dossys::Fd dir(dossys::Openat(AT_FDCWD, e.dirHost.c_str(), O_PATH | O_DIRECTORY));
  if (!dir.Valid()) return errno == ENOENT || errno == ENOTDIR ? Outcome::kDone : Outcome::kLater;
  struct stat st {};
  if (dossys::Fstat(dir.Get(), &st) != 0) return Outcome::kLater;
  if (st.st_dev != e.dirDev || st.st_ino != e.dirIno) return Outcome::kDone;  // another directory now
  std::string name;
  bool isLink = false;
  dossys::Fd temp(FindTemporary(dir.Get(), e, &name, &isLink));
  // Settled where no table needs telling: the directory being listed, or start-up.
  doschange::Change change(-1, dir.Get(), doschange::Told::kNever);
  if (isLink) return change.Unlink(name) == 0 || errno == ENOENT ? Outcome::kChanged : Outcome::kLater;
  if (!temp.Valid() || doscopy::Held(temp.Get())) return Outcome::kDone;
  const doscopy::Role role = static_cast<doscopy::Role>(e.role);
  bool replaced = false;
  if (role == doscopy::Role::kOldTarget) {
    struct stat there {};
    replaced = e.replacement != 0 &&
               dossys::Fstatat(dir.Get(), e.standsFor.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
               there.st_ino == e.replacement;
  }
  return doscopy::SettleOwn(&change, name, role, e.standsFor, replaced) ? Outcome::kChanged : Outcome::kLater;
}

}  // namespace

std::string Folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/zephanor/journal";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/zephanor/journal";
  return std::string();
}

int Record(int dirFd, const std::string& dirHost, const std::string& temp, doscopy::Role role,
           const std::string& standsFor, int fileFd, ino_t replacement, bool whole) {
  if (const int error = OpenOwn(); error != 0) return error;
  struct stat dir {};
  if (dossys::Fstat(dirFd, &dir) != 0) return errno;
  Entry e;
  e.role = static_cast<char>(role);
  e.dirDev = dir.st_dev;
  e.dirIno = dir.st_ino;
  e.replacement = replacement;
  e.dirHost = dirHost;
  e.temp = temp;
  e.standsFor = standsFor;
  if (fileFd >= 0 && !Identify(fileFd, whole, &e)) return errno;
  if (!WriteAll(gOwn, Line(e))) return errno != 0 ? errno : EIO;
  // A record must be on disk before its step; one that only adds who a file made after a synced
  // record of its name is may follow it in its own time.
  if (fileFd < 0 || temp.empty() || role == doscopy::Role::kOldTarget) {
    if (::fdatasync(gOwn) != 0) return errno;
  }
  return 0;
}

void Withdraw(int dirFd, const std::string& dirHost, const std::string& temp) {
  struct stat dir {};
  if (gOwn < 0 || dossys::Fstat(dirFd, &dir) != 0) return;
  Entry e;
  e.role = kWithdrawn;
  e.dirDev = dir.st_dev;
  e.dirIno = dir.st_ino;
  e.dirHost = dirHost;
  e.temp = temp;
  if (WriteAll(gOwn, Line(e))) (void)::fdatasync(gOwn);
}

void Clear() {
  if (gOwn >= 0) (void)::ftruncate(gOwn, 0);
}

void Forget() {
  if (gOwn >= 0) ::close(gOwn);
  gOwn = -1;
  gOwnName.clear();
  for (const Adopted& a : gAdopted) ::close(a.fd);
  gAdopted.clear();
}

bool SettleEnded(int dirFd) {
  Load();
  if (gAdopted.empty()) return false;
  struct stat only {};
  if (dirFd >= 0 && dossys::Fstat(dirFd, &only) != 0) return false;
  bool changed = false;
  std::vector<Adopted> still;
  for (Adopted& a : gAdopted) {
    std::vector<Entry> left;
    for (Entry& e : a.entries) {
      if (dirFd >= 0 && (e.dirDev != only.st_dev || e.dirIno != only.st_ino)) {
        left.push_back(std::move(e));
        continue;
      }
      const Outcome outcome = SettleOne(e);
      if (outcome == Outcome::kChanged) changed = true;
      if (outcome == Outcome::kLater) left.push_back(std::move(e));
    }
    if (left.empty()) {
      ::unlink(a.name.c_str());
      ::close(a.fd);
      continue;
    }
    if (left.size() != a.entries.size()) {
      // What is settled leaves the file, so that no later run acts on it again.
      std::string text;
      for (const Entry& e : left) text += Line(e);
      if (::ftruncate(a.fd, 0) == 0) (void)::pwrite(a.fd, text.data(), text.size(), 0);
    }
    a.entries = std::move(left);
    still.push_back(std::move(a));
  }
  gAdopted = std::move(still);
  return dirFd >= 0 && changed;
}

}  // namespace dosjournal

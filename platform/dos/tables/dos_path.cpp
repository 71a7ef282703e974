// Path resolution inside a drive, links, and the errno mapping.
#include "platform/dos/tables/dos_path.h"

#include <fcntl.h>
#include <limits.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tuple>

#include "platform/dos/tables/dos_codes.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path_memory.h"
#include "platform/dos/tables/dos_swap.h"
#include "platform/dos/tables/dos_user_config.h"
#include "platform/host/path_components.h"

namespace dospath {
namespace {

constexpr int kMaxLinkHops = 40;

using pathparts::Components;

// The components of target below root, or false when target is not inside root.
bool Below(const std::vector<std::string>& target, const std::string& root,
           std::vector<std::string>* rest) {
  const std::vector<std::string> base = Components(root);
  if (target.size() < base.size()) return false;
  for (size_t i = 0; i < base.size(); ++i) {
    if (target[i] != base[i]) return false;
  }
  rest->assign(target.begin() + static_cast<std::ptrdiff_t>(base.size()), target.end());
  return true;
}

std::string Join(const std::string& dir, const std::string& name) {
  return std::string(dir == "/" ? "" : dir).append("/").append(name);
}

int FollowFrom(int drive, int dirFd, std::string dirHost, std::string name, int* hops,
               Target* target);

// Walks host components from the drive root, following links inside the drive, to the
// directory holding the last one. components must not be empty.
int WalkHost(int drive, const std::vector<std::string>& components, int* hops, dossys::Fd* dir,
             std::string* dirHost) {
  const dosdrive::Drive* d = dosdrive::Get(drive);
  dossys::Fd cur(dossys::Openat(AT_FDCWD, d->realRoot.c_str(), O_PATH | O_DIRECTORY));
  if (!cur.Valid()) return errno;
  std::string host = d->realRoot;
  for (size_t i = 0; i + 1 < components.size(); ++i) {
    struct stat st {};
    if (dossys::Fstatat(cur.Get(), components[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      Target t;
      if (const int error = FollowFrom(drive, cur.Get(), host, components[i], hops, &t); error != 0) {
        return error;
      }
      dossys::Fd next(dossys::Openat(t.dir.Get(), t.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW));
      if (!next.Valid()) return errno;
      cur = std::move(next);
      host = t.name == "." ? t.dirHost : Join(t.dirHost, t.name);
    } else if (S_ISDIR(st.st_mode)) {
      dossys::Fd next(dossys::Openat(cur.Get(), components[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW));
      if (!next.Valid()) return errno;
      cur = std::move(next);
      host = Join(host, components[i]);
    } else {
      return ENOTDIR;
    }
  }
  *dir = std::move(cur);
  *dirHost = std::move(host);
  return 0;
}

int FollowFrom(int drive, int dirFd, std::string dirHost, std::string name, int* hops,
               Target* target) {
  const dosdrive::Drive* d = dosdrive::Get(drive);
  dossys::Fd holder;  // keeps the directory of a link met on the way open
  for (;;) {
    if (++*hops > kMaxLinkHops) return ELOOP;
    char text[PATH_MAX];
    const ssize_t n = dossys::Readlinkat(dirFd, name.c_str(), text, sizeof text);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= sizeof text) return ENAMETOOLONG;
    const std::string link(text, static_cast<size_t>(n));
    const std::vector<std::string> absolute =
        Components(link[0] == '/' ? link : Join(dirHost, link));
    std::vector<std::string> rest;
    if (!Below(absolute, d->realRoot, &rest) && !Below(absolute, d->root, &rest)) return EXDEV;
    if (rest.empty()) {
      target->dir = dossys::Fd(dossys::Openat(AT_FDCWD, d->realRoot.c_str(), O_PATH | O_DIRECTORY));
      if (!target->dir.Valid()) return errno;
      target->dirHost = d->realRoot;
      target->name.assign(1, '.');
      return 0;
    }
    dossys::Fd parent;
    std::string parentHost;
    if (const int error = WalkHost(drive, rest, hops, &parent, &parentHost); error != 0) return error;
    struct stat st {};
    if (dossys::Fstatat(parent.Get(), rest.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) {
      target->dir = std::move(parent);
      target->dirHost = std::move(parentHost);
      target->name = rest.back();
      return 0;
    }
    holder = std::move(parent);
    dirFd = holder.Get();
    dirHost = std::move(parentHost);
    name = rest.back();
  }
}

// Directories resolved lately, kept open while the program works: a command names the same
// directories call after call (each file of a copy its source and its target), and opening
// them again level by level from the drive root costs three host calls a level. A kept path
// is used again only when every level is still the same directory under the same name, which
// each level's table (itself checked against the directory's times) tells.
struct OpenLevel {
  DirRef dir;
  std::string host;
  dev_t dev = 0;
  ino_t ino = 0;
  uint64_t entryIno = 0;  // the inode its parent's entry lists for it (0 for the root)
};
struct OpenPath {
  int drive = 0;
  std::vector<std::string> key;  // the directory components as given
  std::vector<OpenLevel> levels;  // the root first
  std::vector<std::string> dosDir;
};
constexpr size_t kOpenPathsKept = 8;
constexpr size_t kOpenLevelsKept = 64;  // descriptors in all, whatever the depth of the paths
std::vector<OpenPath> gOpenPaths;  // the most recently used last

void KeepOpenPath(OpenPath path) {
  if (path.levels.size() > kOpenLevelsKept) return;
  size_t levels = path.levels.size();
  for (const OpenPath& kept : gOpenPaths) levels += kept.levels.size();
  while (!gOpenPaths.empty() && (gOpenPaths.size() >= kOpenPathsKept || levels > kOpenLevelsKept)) {
    levels -= gOpenPaths.front().levels.size();
    gOpenPaths.erase(gOpenPaths.begin());
  }
  gOpenPaths.push_back(std::move(path));
}

// Checks the first count levels of a kept path: every level still listed under its name in its
// parent's table. A table checked since the machine last waited for the user is taken as it is;
// any other is checked against its directory: the drive root by its path (it may have been
// replaced or unmounted), the levels below by their descriptors. table: the last level's.
// trusted: every level's table was taken as it is, none checked against its directory.
bool CheckLevels(int drive, const dosdrive::Drive& d, OpenPath* path, size_t count,
                 dosdir::TablePtr* table, bool* trusted) {
  *trusted = true;
  struct stat st {};
  for (size_t i = 0; i < count; ++i) {
    const OpenLevel& level = path->levels[i];
    if (i > 0) {
      const int index = (*table)->Find(path->key[i - 1]);
      if (index < 0) return false;
      const dosdir::Entry& entry = (*table)->entries[static_cast<size_t>(index)];
      if ((entry.flags & dosdir::kLink) || !(entry.attribute & dos::kAttrDirectory) ||
          entry.ino != level.entryIno) {
        return false;
      }
      path->dosDir[i - 1] = entry.alias.data();  // another name may have moved its alias
    }
    if (dosdir::Trusted(drive, dosdir::DirId{level.dev, level.ino}, table)) continue;
    // A level above the last is only passed through: within a burst its table as checked in it
    // holds, however lately the directory changed (a target made by another program just now
    // would otherwise be read again for every file copied into a directory below it).
    if (i + 1 < count && dosdir::CheckedThisBurst(drive, dosdir::DirId{level.dev, level.ino}, table)) continue;
    *trusted = false;
    const int looked = i == 0 ? dossys::Fstatat(AT_FDCWD, d.realRoot.c_str(), &st, 0)
                              : dossys::Fstat(level.dir.Get(), &st);
    if (looked != 0 || st.st_nlink == 0 || st.st_dev != level.dev || st.st_ino != level.ino ||
        dosdir::Load(drive, level.dir.Get(), level.host, table, &st) != 0) {
      return false;
    }
  }
  return true;
}

// Fills out's directory, its host path, DOS path and table from a kept path when every level
// checks; false (and the kept path forgotten when it no longer holds) otherwise. trusted: every
// level's table was taken as it is, none checked against its directory.
bool ReuseOpenPath(int drive, const dosdrive::Drive& d, const std::vector<std::string>& components,
                   size_t depth, Resolved* out, bool* trusted) {
  *trusted = true;
  const auto kept = std::find_if(gOpenPaths.begin(), gOpenPaths.end(), [&](const OpenPath& p) {
    return p.drive == drive && p.key.size() == depth &&
           std::equal(p.key.begin(), p.key.end(), components.begin());
  });
  if (kept == gOpenPaths.end()) return false;
  OpenPath path = std::move(*kept);
  gOpenPaths.erase(kept);
  dosdir::TablePtr table;
  if (!CheckLevels(drive, d, &path, path.levels.size(), &table, trusted)) return false;
  out->dir = path.levels.back().dir;
  out->dirHost = path.levels.back().host;
  out->dosDir = path.dosDir;
  out->table = std::move(table);
  gOpenPaths.push_back(std::move(path));
  return true;
}

// The longest beginning of the path a kept path shares with components (a walk entering a
// subdirectory of one it has just listed): its levels up to there, checked, as the start of a
// walk, in opened and out. False when none shares a level below the root.
bool ReuseOpenPrefix(int drive, const dosdrive::Drive& d, const std::vector<std::string>& components,
                     size_t depth, OpenPath* opened, Resolved* out) {
  auto best = gOpenPaths.end();
  size_t shared = 0;
  for (auto p = gOpenPaths.begin(); p != gOpenPaths.end(); ++p) {
    if (p->drive != drive) continue;
    size_t n = 0;
    while (n < p->key.size() && n < depth && p->key[n] == components[n]) ++n;
    if (n > shared) {
      shared = n;
      best = p;
    }
  }
  if (best == gOpenPaths.end()) return false;
  OpenPath prefix;
  prefix.drive = drive;
  prefix.key.assign(best->key.begin(), best->key.begin() + static_cast<std::ptrdiff_t>(shared));
  prefix.levels.assign(best->levels.begin(), best->levels.begin() + static_cast<std::ptrdiff_t>(shared + 1));
  prefix.dosDir.assign(best->dosDir.begin(), best->dosDir.begin() + static_cast<std::ptrdiff_t>(shared));
  bool trusted = false;
  if (!CheckLevels(drive, d, &prefix, prefix.levels.size(), &out->table, &trusted)) {
    gOpenPaths.erase(best);
    out->table.reset();
    return false;
  }
  out->dir = prefix.levels.back().dir;
  out->dirHost = prefix.levels.back().host;
  out->dosDir = prefix.dosDir;
  *opened = std::move(prefix);
  return true;
}

void Remember(const char* path, bool wildcards, const std::string& current, const Resolved& resolved,
              const OpenPath& through) {
  std::array<dosdir::DirId, kRememberedLevels> levels{};
  if (through.levels.size() > levels.size()) return;
  for (size_t i = 0; i < through.levels.size(); ++i) {
    levels[i] = dosdir::DirId{through.levels[i].dev, through.levels[i].ino};
  }
  RememberResolved(path, wildcards, current, resolved, levels.data(), through.levels.size());
}

}  // namespace

void ForgetDirectory(dosdir::DirId gone) {
  ForgetResolvedThrough(gone);
  const auto same = [gone](dev_t dev, ino_t ino) { return dev == gone.dev && ino == gone.ino; };
  std::erase_if(gOpenPaths, [&](const OpenPath& p) {
    return std::any_of(p.levels.begin(), p.levels.end(),
                       [&](const OpenLevel& l) { return same(l.dev, l.ino); });
  });
}

void ForgetOpenPaths() {
  gOpenPaths.clear();
  ForgetResolved();
}

int OpenRoot(int drive, dossys::Fd* fd) {
  const dosdrive::Drive* d = dosdrive::Get(drive);
  if (d == nullptr) return drive <= 1 ? dos::kErrNotReady : dos::kErrInvalidDrive;
  if (d->notReady) return dos::kErrNotReady;
  fd->Reset(dossys::Openat(AT_FDCWD, d->realRoot.c_str(), O_PATH | O_DIRECTORY));
  return fd->Valid() ? dos::kOk : dos::kErrNotReady;
}

int FollowLink(int drive, int dirFd, const std::string& dirHost, const std::string& name,
               Target* target) {
  int hops = 0;
  return FollowFrom(drive, dirFd, dirHost, name, &hops, target);
}

int StatLink(int drive, int dirFd, const std::string& dirHost, const char* name, struct stat* st) {
  Target t;
  if (const int error = FollowLink(drive, dirFd, dirHost, name, &t); error != 0) return error;
  return dossys::Fstatat(t.dir.Get(), t.name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int EnterEntry(const Resolved& r, const dosdir::Entry& entry, dossys::Fd* fd, std::string* host) {
  if (!(entry.attribute & dos::kAttrDirectory)) return dos::kErrPathNotFound;
  if (entry.flags & dosdir::kLink) {
    Target t;
    if (const int error = FollowLink(r.drive, r.dir.Get(), r.dirHost, entry.host, &t); error != 0) {
      return FromErrno(error, Doing::kPath);
    }
    fd->Reset(dossys::Openat(t.dir.Get(), t.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW));
    *host = t.name == "." ? t.dirHost : Join(t.dirHost, t.name);
  } else {
    fd->Reset(dossys::Openat(r.dir.Get(), entry.host.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW));
    *host = Join(r.dirHost, entry.host);
  }
  return fd->Valid() ? dos::kOk : FromErrno(errno, Doing::kPath);
}

namespace {

// The drive a path names (its letter, or the current drive) and the text after the letter.
int PathDrive(const char* path, size_t length, int* drive, const char** rest) {
  *drive = dosdrive::Current();
  *rest = path;
  if (length >= 2 && path[1] == ':') {
    const uint8_t letter = dosnames::Upper(static_cast<uint8_t>(path[0]));
    if (letter < 'A' || letter > 'Z') return dos::kErrInvalidDrive;
    *drive = letter - 'A';
    *rest = path + 2;
  }
  if (!dosdrive::Exists(*drive)) return dos::kErrInvalidDrive;
  const dosdrive::Drive* d = dosdrive::Get(*drive);
  if (d == nullptr) return *drive <= 1 ? dos::kErrNotReady : dos::kErrInvalidDrive;
  if (d->notReady) return dos::kErrNotReady;
  return dos::kOk;
}

// The components of rest: the drive's current directory first unless rest starts at the root,
// "." dropped and ".." taken lexically. Each piece is looked at in place; only the components
// kept are copied.
std::vector<std::string> DosComponents(const dosdrive::Drive& d, const char* rest) {
  std::vector<std::string> components;
  components.reserve(8);
  const auto split = [&components](std::string_view text) {
    size_t at = 0;
    while (at <= text.size()) {
      size_t end = at;
      while (end < text.size() && text[end] != '\\' && text[end] != '/') ++end;
      const std::string_view part = dosnames::StripComponent(text.substr(at, end - at));
      if (part == "..") {
        if (!components.empty()) components.pop_back();
      } else if (!part.empty() && part != ".") {
        components.emplace_back(part);
      }
      at = end + 1;
    }
  };
  if (*rest != '\\' && *rest != '/') split(d.current);
  split(rest);
  return components;
}

// Wildcards only in the last component, and there only when they are allowed.
int CheckWildcards(const std::vector<std::string>& components, bool wildcards) {
  for (size_t i = 0; i < components.size(); ++i) {
    if (dosnames::HasWildcards(components[i]) && (!wildcards || i + 1 < components.size())) {
      return i + 1 < components.size() ? dos::kErrPathNotFound : dos::kErrFileNotFound;
    }
  }
  return dos::kOk;
}

// Enters the directories of components level by level, from the levels opened already holds
// (out holds the last of them, with its table) to the one holding the last component, and
// keeps the path open unless it crossed a link.
int WalkFrom(const std::vector<std::string>& components, size_t depth, OpenPath opened, Resolved* out) {
  for (size_t i = opened.levels.size() - 1; i < depth; ++i) {
    const int index = out->table->Find(components[i]);
    if (index < 0) return dos::kErrPathNotFound;
    const dosdir::Entry& entry = out->table->entries[static_cast<size_t>(index)];
    dossys::Fd next;
    std::string host;
    if (const int error = EnterEntry(*out, entry, &next, &host); error != dos::kOk) return error;
    if (entry.flags & dosdir::kLink) out->crossedLink = true;
    const uint64_t entryIno = entry.ino;
    out->dir = DirRef(std::move(next));
    out->dirHost = std::move(host);
    out->dosDir.emplace_back(entry.alias.data());
    const int loaded = dosdir::Load(out->drive, out->dir.Get(), out->dirHost, &out->table);
    if (loaded != 0) return FromErrno(loaded, Doing::kPath);
    opened.levels.push_back(
        OpenLevel{out->dir, out->dirHost, out->table->dev, out->table->ino, entryIno});
  }
  if (!out->crossedLink) {
    opened.key.assign(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(depth));
    opened.dosDir = out->dosDir;
    KeepOpenPath(std::move(opened));
  }
  return dos::kOk;
}

// The same from the drive root, which out holds.
int WalkFromRoot(const std::vector<std::string>& components, size_t depth, Resolved* out) {
  const int loaded = dosdir::Load(out->drive, out->dir.Get(), out->dirHost, &out->table);
  if (loaded != 0) return FromErrno(loaded, Doing::kPath);
  OpenPath opened;
  opened.drive = out->drive;
  opened.levels.push_back(OpenLevel{out->dir, out->dirHost, out->table->dev, out->table->ino, 0});
  return WalkFrom(components, depth, std::move(opened), out);
}

// The swap file, in its private directory rather than C:'s (dos_swap.h).
int ResolveSwap(const std::string& name, Resolved* out) {
  dossys::Fd fd;
  if (const int error = dosswap::OpenDir(&fd, &out->dirHost); error != 0) return FromErrno(error, Doing::kPath);
  out->dir = DirRef(std::move(fd));
  out->place = Place::kSwapFolder;
  if (const int loaded = dosdir::Load(out->drive, out->dir.Get(), out->dirHost, &out->table); loaded != 0) {
    return FromErrno(loaded, Doing::kPath);
  }
  out->last = name;
  out->index = out->table->Find(name);
  return dos::kOk;
}

// The user's own configuration, which stands in for the shipped one while it exists.
int ResolveUserConfig(Resolved* out) {
  dossys::Fd fd;
  std::string name;
  if (const int error = dosuserconfig::OpenDir(&fd, &out->dirHost, &name); error != 0) {
    return FromErrno(error, Doing::kPath);
  }
  out->dir = DirRef(std::move(fd));
  out->place = Place::kUserConfig;
  if (const int loaded = dosdir::Load(out->drive, out->dir.Get(), out->dirHost, &out->table); loaded != 0) {
    return FromErrno(loaded, Doing::kPath);
  }
  out->last = name;
  for (size_t i = 0; i < out->table->entries.size(); ++i) {
    const dosdir::Entry& e = out->table->entries[i];
    if (e.host == name && !(e.flags & dosdir::kProgram)) out->index = static_cast<int>(i);
  }
  return dos::kOk;
}

}  // namespace

int Resolve(const char* path, bool wildcards, Resolved* out) {
  *out = Resolved();
  const size_t length = strnlen(path, dos::kMaxPath);
  if (length >= static_cast<size_t>(dos::kMaxPath)) return dos::kErrPathNotFound;
  int drive = 0;
  const char* rest = nullptr;
  if (const int error = PathDrive(path, length, &drive, &rest); error != dos::kOk) return error;
  const dosdrive::Drive* d = dosdrive::Get(drive);
  if (FromRemembered(path, length, wildcards, drive, *d, out)) return dos::kOk;
  out->drive = drive;
  const std::vector<std::string> components = DosComponents(*d, rest);
  if (dosswap::Names(drive, components)) return ResolveSwap(components.back(), out);
  if (dosuserconfig::Names(drive, components)) return ResolveUserConfig(out);
  // The directory holding the last component: a kept open path, else a walk from the root.
  const size_t depth = components.empty() ? 0 : components.size() - 1;
  bool trusted = false;
  const bool reused = ReuseOpenPath(drive, *d, components, depth, out, &trusted);
  OpenPath prefix;
  const bool prefixed = !reused && ReuseOpenPrefix(drive, *d, components, depth, &prefix, out);
  if (!reused && !prefixed) {
    dossys::Fd root;
    if (const int error = OpenRoot(drive, &root); error != dos::kOk) return error;
    out->dir = DirRef(std::move(root));
    out->dirHost = d->realRoot;
  }
  if (const int error = CheckWildcards(components, wildcards); error != dos::kOk) return error;
  if (prefixed) {
    if (const int error = WalkFrom(components, depth, std::move(prefix), out); error != dos::kOk) return error;
  } else if (!reused) {
    if (const int error = WalkFromRoot(components, depth, out); error != dos::kOk) return error;
  }
  if (!components.empty()) {
    out->last = components.back();
    out->index = FindLast(*out->table, out->last);
  }
  if (reused && trusted && !out->crossedLink) {
    Remember(path, wildcards, d->current, *out, gOpenPaths.back());
  }
  return dos::kOk;
}

int HostToDos(int drive, const std::vector<std::string>& components, std::string* dosPath) {
  dosPath->clear();
  Resolved r;
  dossys::Fd root;
  if (OpenRoot(drive, &root) != dos::kOk) return 0;
  r.dir = DirRef(std::move(root));
  r.drive = drive;
  r.dirHost = dosdrive::Get(drive)->realRoot;
  int done = 0;
  for (const std::string& name : components) {
    if (dosdir::Load(drive, r.dir.Get(), r.dirHost, &r.table) != 0) break;
    const dosdir::Entry* found = nullptr;
    for (const dosdir::Entry& e : r.table->entries) {
      if (e.host == name && !(e.flags & dosdir::kProgram)) {
        found = &e;
        break;
      }
    }
    if (found == nullptr) break;
    dossys::Fd next;
    std::string host;
    if (EnterEntry(r, *found, &next, &host) != dos::kOk) break;
    if (!dosPath->empty()) *dosPath += "\\";
    *dosPath += found->alias.data();
    r.dir = DirRef(std::move(next));
    r.dirHost = std::move(host);
    ++done;
  }
  return done;
}

int FromErrno(int error, Doing doing) {
  switch (error) {
    case 0: return dos::kOk;
    case ENOENT: return doing == Doing::kPath ? dos::kErrPathNotFound : dos::kErrFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
      return doing == Doing::kFile && error == EXDEV ? dos::kErrNotSameDevice
                                                     : dos::kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTEMPTY:
    case EEXIST:
    case EBUSY:
    case EINVAL:
    case ETXTBSY:
      return dos::kErrAccessDenied;
    case EROFS: return dos::kErrWriteProtect;
    case ENOSPC:
    case EDQUOT:
      return dos::kErrDiskFull;
    case EIO:
      return doing == Doing::kWrite ? dos::kErrWriteFault
             : doing == Doing::kRead ? dos::kErrReadFault : dos::kErrGeneralFailure;
    case EMFILE:
    case ENFILE:
      return dos::kErrTooManyFiles;
    case EBADF: return dos::kErrInvalidHandle;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return dos::kErrNotReady;
    default: return dos::kErrGeneralFailure;
  }
}

}  // namespace dospath

// Copies put in place without ever losing a file. A copy is written to a file without a name
// (O_TMPFILE) in its target directory and takes its name in one step once it is complete: a
// program stopped while it writes leaves nothing behind. An existing file of exactly that name is
// replaced by exchanging the two names in one step (renameat2 RENAME_EXCHANGE), so the name
// holds the old file or the new one at every moment; the old one, now under a temporary name,
// is then removed. Temporary names carry a mark (dos_copy_marks.h) so that the next run tidies
// up after a program that stopped in between.
//
// Names: a copy keeps its source's host name byte for byte, also the names the DOS screen
// cannot show (a newline, bytes that are no UTF-8, a trailing blank, letter case). Where the
// target's file system refuses that name, the copy takes its DOS long name, and never over an
// existing file. Within one command nothing placed is replaced again: two sources whose names
// meet in one target are a failure of the second, not a lost file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_copy_journal.h"
#include "platform/dos_copy_marks.h"
#include "platform/dos_copy_naming.h"
#include "platform/dos_dirtable.h"
#include "platform/dos_drive.h"
#include "platform/dos_path.h"
#include "platform/dos_state.h"
#include "platform/dos_sys.h"
#include "platform/temp_ahead.h"
#include "platform/trash_place.h"

namespace dos {
namespace {

using doscopy::Choice;
using doscopy::Naming;

constexpr int kTemporaryTries = 1000;
constexpr size_t kLeftoversKept = 64;
constexpr mode_t kEveryPermission = 0777;
constexpr mode_t kPlainPermission = 0666;

using doscopy::Placed;

// Temporaries this run could not settle yet, each still held (so no other run takes it for
// one of an ended run's).
struct Leftover {
  int drive;
  std::string dirHost;
  std::string name;
  doscopy::Role role;
  std::string standsFor;
  bool replaced;
  dossys::Fd hold;
};
std::vector<Leftover> gLeftovers;

// The permission bits a new file may have in the directory the last copy was begun in (the
// umask, or a default ACL), learned from its first copy in a burst of calls.
struct Allowed {
  uint64_t burst = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t bits = 0;
};
Allowed gAllowed;

bool gReplacedToTrash = false;

void Remember(int drive, const std::string& dirHost, const std::string& name, doscopy::Role role,
              const std::string& standsFor, bool replaced, dossys::Fd hold = dossys::Fd()) {
  if (gLeftovers.size() < kLeftoversKept) {
    gLeftovers.push_back(Leftover{drive, dirHost, name, role, standsFor, replaced, std::move(hold)});
  }
}

// A second descriptor of fd's opening, which keeps its hold when fd is closed; invalid when none
// could be had (the temporary is then only marked, not held).
dossys::Fd HoldOn(int fd) { return dossys::Fd(dossys::Fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

// Tells later runs what the temporary open as fd is (temp: its name, "" while it has none or
// when the name is still to be chosen): its mark, or where the file system keeps no marks, a
// record in the journal. 0 or an errno.
// whole: its data no longer changes (an old file, a finished copy).
int Note(int dirFd, const std::string& dirHost, int fd, const std::string& temp, doscopy::Role role,
         const std::string& standsFor, bool whole, ino_t replacement = 0) {
  const int marked = doscopy::MarkOpen(fd, role, standsFor);
  if (marked != ENOTSUP) return marked;
  return dosjournal::Record(dirFd, dirHost, temp, role, standsFor, fd, replacement, whole);
}

// A name the file system would not take (the copy then falls back on its DOS long name).
bool Refused(int error) { return error == EINVAL || error == ENAMETOOLONG || error == EILSEQ; }

int FileError(int error) {
  return Refused(error) ? kErrInvalidName : dospath::FromErrno(error, dospath::Doing::kFile);
}

// A fresh temporary name in dirFd for the open file fd; "" when none could be made.
std::string LinkTemporary(int fd, int dirFd, int* error) {
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    std::string name = doscopy::NextTemporaryName();
    if (dossys::Linkat(fd, dirFd, name.c_str()) == 0) return name;
    if (errno != EEXIST) break;
  }
  *error = errno;
  return std::string();
}

// The plain file `name` steps aside to a fresh temporary name by a rename, where the file system
// has no second names for a file; "" when none could be had.
std::string RenameTemporary(int dirFd, const std::string& name, int* error) {
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    std::string aside = doscopy::NextTemporaryName();
    if (dossys::Renameat(dirFd, name.c_str(), dirFd, aside.c_str()) == 0) return aside;
    if (errno != EEXIST) break;
  }
  *error = errno;
  return std::string();
}

// A file system without second names for a file (FAT): its old file steps aside by a rename.
bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS; }

// The complete copy at the temporary name temp (held by copyHold, inode copyIno) replaces the
// plain file `name`: the names are exchanged in one step, then the old file is removed. Where
// the file system cannot exchange, the old file steps aside under a second temporary name
// first; its name is then empty for a moment, and a run that stops just then leaves both files
// marked (or in the journal), so the next run gives the old one its name back. The old file is
// held meanwhile, so that no other run settles it while this one is at work.
int Exchange(dospath::Resolved& r, const std::string& temp, dossys::Fd copyHold, ino_t copyIno,
             const std::string& name, dosdir::DirId id) {
  const int dirFd = r.dir.Get();
  dosdir::Changing(id);
  dosdrive::SpaceFreed(r.drive);  // the old file goes
  const dev_t dev = id.dev;
  const ino_t ino = id.ino;
  const auto done = [&](int result) {
    dosdir::Invalidate(dev, ino, temp);
    dosdir::Invalidate(dev, ino, name);
    return result;
  };
  const auto dropTemp = [&](int error) {
    if (dossys::Unlinkat(dirFd, temp.c_str(), 0) != 0) {
      Remember(r.drive, r.dirHost, temp, doscopy::Role::kNewCopy, name, false, std::move(copyHold));
    }
    doscopy::Unmark(dirFd, name);
    return done(FileError(error));
  };
  dossys::Fd old(dossys::Openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat oldStat {};
  if (!old.Valid() || dossys::Fstat(old.Get(), &oldStat) != 0) return dropTemp(errno);
  if (!S_ISREG(oldStat.st_mode)) return dropTemp(EACCES);  // no longer the plain file asked about
  (void)doscopy::Hold(old.Get());
  if (const int error = Note(dirFd, r.dirHost, old.Get(), std::string(), doscopy::Role::kOldTarget, name, true, copyIno);
      error != 0) {
    return dropTemp(error);
  }
  std::string aside;
  if (dossys::Exchangeat(dirFd, temp.c_str(), dirFd, name.c_str()) == 0) {
    aside = temp;
  } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    int error = 0;
    aside = LinkTemporary(old.Get(), dirFd, &error);
    const bool linked = !aside.empty();
    if (!linked && NoHardLinks(error)) aside = RenameTemporary(dirFd, name, &error);
    if (aside.empty()) return dropTemp(error);
    if ((linked && dossys::Unlinkat(dirFd, name.c_str(), 0) != 0) ||
        dossys::Renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
      error = errno;
      // The old file back under its name, if it left it.
      const bool back = linked ? dossys::Linkat(old.Get(), dirFd, name.c_str()) == 0 || errno == EEXIST
                               : dossys::Renameat(dirFd, aside.c_str(), dirFd, name.c_str()) == 0;
      if (!back) {
        Remember(r.drive, r.dirHost, aside, doscopy::Role::kOldTarget, name, false, std::move(old));
        (void)dossys::Unlinkat(dirFd, temp.c_str(), 0);
        return done(FileError(error));
      }
      if (linked) (void)dossys::Unlinkat(dirFd, aside.c_str(), 0);
      return dropTemp(error);
    }
  } else {
    return dropTemp(errno);
  }
  // The new file holds the name; the old one goes: to the trash under its own name where that
  // takes one rename, its mark taken off only once it is there (a stop in between leaves it
  // marked here, and the next run settles it as any old file).
  if (gReplacedToTrash && trashplace::PlaceOld(dirFd, r.dirHost, aside, name) == 0) {
    doscopy::UnmarkOpen(old.Get());
  } else if (dossys::Unlinkat(dirFd, aside.c_str(), 0) != 0) {
    Remember(r.drive, r.dirHost, aside, doscopy::Role::kOldTarget, name, true, std::move(old));
    return done(kOk);
  }
  doscopy::Unmark(dirFd, name);
  return done(kOk);
}

// The complete copy at the temporary name temp (held by copyHold) replaces the symbolic link
// `name` in one step: a link holds no data, so nothing of it needs to step aside first.
int ReplaceLink(dospath::Resolved& r, const std::string& temp, dossys::Fd copyHold, const std::string& name,
                dosdir::DirId id) {
  const int dirFd = r.dir.Get();
  dosdir::Changing(id);
  struct stat there {};
  int result = kOk;
  if (dossys::Fstatat(dirFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(there.st_mode)) {
    result = kErrAccessDenied;  // no longer the link asked about
  } else if (dossys::Replaceat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
    result = FileError(errno);
  } else {
    doscopy::Unmark(dirFd, name);
  }
  if (result != kOk && dossys::Unlinkat(dirFd, temp.c_str(), 0) != 0) {
    Remember(r.drive, r.dirHost, temp, doscopy::Role::kNewCopy, name, false, std::move(copyHold));
  }
  dosdir::Invalidate(id.dev, id.ino, temp);
  dosdir::Invalidate(id.dev, id.ino, name);
  return result;
}

// A copy on its way to its name, taken over from its handle.
struct Copy {
  dossys::Fd fd;      // open until the copy has a name of its own (a nameless file dies with it)
  std::string temp;   // its temporary name, "" while it has none
  dosstate::CopyHandle from;
  struct stat made {};  // the whole copy, before it is placed
};

// Gives up a copy: its temporary name, if any, goes (or is remembered for later).
void Drop(Copy& copy, int dirFd) {
  dosdrive::SpaceFreed(copy.from.drive);
  (void)dossys::Close(copy.fd.Release());
  if (copy.temp.empty()) return;
  dossys::Fd own;
  if (dirFd < 0) {
    own.Reset(dossys::Openat(AT_FDCWD, copy.from.dirHost.c_str(), O_PATH | O_DIRECTORY));
    dirFd = own.Get();
  }
  if (dirFd < 0 || dossys::Unlinkat(dirFd, copy.temp.c_str(), 0) != 0) {
    Remember(copy.from.drive, copy.from.dirHost, copy.temp, doscopy::Role::kNewCopy, std::string(), false);
  }
  dosdir::Invalidate(copy.from.dirDev, copy.from.dirIno, copy.temp);
  copy.temp.clear();
}

// The copy takes the host name choice.name in r's directory. Returns a DOS error. Until the copy
// is placed or handed to Exchange, a failure leaves it as it was, for another choice, another
// try (kErrNameTaken) or Drop. Whether the name is taken is the link's or the rename's answer,
// never a listing's: a file another program made there meanwhile is met here.
int PlaceAs(Copy& copy, dospath::Resolved& r, const Choice& choice, std::pair<dev_t, ino_t> source,
            bool replace) {
  const int dirFd = r.dir.Get();
  const std::string& name = choice.name;
  const dev_t dev = copy.from.dirDev;
  const ino_t ino = copy.from.dirIno;
  // A new name: taken in one step, never over a file that appeared meanwhile. The table is let
  // go of, so that it is changed in place, not copied.
  r.table.reset();
  dosdir::Changing(dosdir::DirId{dev, ino});
  const int linked = copy.temp.empty() ? dossys::Linkat(copy.fd.Get(), dirFd, name.c_str())
                                       : dossys::Renameat(dirFd, copy.temp.c_str(), dirFd, name.c_str());
  const int error = errno;
  if (linked == 0) {
    if (!copy.temp.empty()) {
      dosdir::Removed(dirFd, copy.temp);
      copy.temp.clear();
      doscopy::Unmark(dirFd, name);
    }
    if (copy.fd.Valid() && dossys::Close(copy.fd.Release()) != 0) {
      // What the file holds is not known to be whole: it does not keep the name.
      dosdrive::SpaceFreed(r.drive);
      (void)dossys::Unlinkat(dirFd, name.c_str(), 0);
      dosdir::Invalidate(dev, ino, name);
      return kErrWriteFault;
    }
    dosdir::Added(dirFd, r.dirHost, name, nullptr, &copy.made);
    Placed(dev, copy.made.st_ino);
    return kOk;
  }
  dosdir::Invalidate(dev, ino, name);
  if (error != EEXIST) return FileError(error);
  if (!choice.mayReplace) return kErrFileExists;
  struct stat old {};
  if (dossys::Fstatat(dirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return FileError(errno);
  if (S_ISDIR(old.st_mode)) return kErrKindDiffers;
  if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) return kErrAccessDenied;  // a device, a pipe
  if (doscopy::WasPlaced(old.st_dev, old.st_ino) ||
      (old.st_dev == source.first && old.st_ino == source.second)) {
    return kErrFileExists;  // placed by this command, or the source itself
  }
  if (!replace) return kErrNameTaken;  // nobody agreed to replace it: the caller asks
  if (copy.temp.empty()) {
    // Held before it has a name, so that no other run ever sees it as an ended run's.
    (void)doscopy::Hold(copy.fd.Get());
    int failed = Note(dirFd, r.dirHost, copy.fd.Get(), std::string(), doscopy::Role::kNewCopy, name, true);
    if (failed == 0) copy.temp = LinkTemporary(copy.fd.Get(), dirFd, &failed);
    if (copy.temp.empty()) return FileError(failed);
  } else if (const int failed = Note(dirFd, r.dirHost, copy.fd.Get(), copy.temp, doscopy::Role::kNewCopy, name, true);
             failed != 0) {
    return FileError(failed);
  }
  dossys::Fd hold = HoldOn(copy.fd.Get());
  if (copy.fd.Valid() && dossys::Close(copy.fd.Release()) != 0) return kErrWriteFault;
  const std::string temp = std::move(copy.temp);
  copy.temp.clear();
  const int result = S_ISLNK(old.st_mode) ? ReplaceLink(r, temp, std::move(hold), name, dosdir::DirId{dev, ino})
                                          : Exchange(r, temp, std::move(hold), copy.made.st_ino, name,
                                                     dosdir::DirId{dev, ino});
  if (result == kOk) Placed(dev, copy.made.st_ino);
  return result;
}

}  // namespace

int CopyBegin(const char* dir, int* handle) noexcept {
  *handle = -1;
  dospath::Resolved r;
  if (const int error = doscopy::ResolveDirectory(dir, &r); error != kOk) return error;
  const int dirFd = r.dir.Get();
  const dosdir::DirId id{r.table->dev, r.table->ino};
  std::string host;
  // Made with every permission the umask lets through, which the copy learns here and then
  // narrows to a plain file's until CopyCarry gives it its source's. Where the bits are known
  // from an earlier copy into this directory, made with a plain file's at once.
  const bool known = gAllowed.burst == dosdir::Burst() && gAllowed.dev == id.dev && gAllowed.ino == id.ino;
  const mode_t made = known ? kPlainPermission : kEveryPermission;
  dossys::Fd fd(tempahead::Make(dirFd, id.dev, id.ino, made));
  if (!fd.Valid()) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return dospath::FromErrno(errno, dospath::Doing::kFile);
    }
    // No nameless files here: a marked temporary name instead, held from its making and in the
    // journal before it is made, so that a kill can leave no file nobody knows of.
    dosdir::Changing(id);
    int error = 0;
    for (int tries = 0; tries < kTemporaryTries && !fd.Valid(); ++tries) {
      host = doscopy::NextTemporaryName();
      struct stat there {};
      if (dossys::Fstatat(dirFd, host.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        error = EEXIST;
        continue;
      }
      if (errno != ENOENT) break;
      error = dosjournal::Record(dirFd, r.dirHost, host, doscopy::Role::kNewCopy, std::string(), -1, 0, false);
      if (error != 0) break;
      fd.Reset(dossys::Openat(dirFd, host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, made));
      if (!fd.Valid()) {
        const int failed = errno;
        dosjournal::Withdraw(dirFd, r.dirHost, host);  // the name is not ours
        if (failed != EEXIST) break;
      }
    }
    if (error == 0 && !fd.Valid()) error = errno;
    dosdir::Invalidate(id.dev, id.ino, host);
    if (!fd.Valid()) return dospath::FromErrno(error, dospath::Doing::kFile);
    (void)doscopy::Hold(fd.Get());
    if (const int marked = Note(dirFd, r.dirHost, fd.Get(), host, doscopy::Role::kNewCopy, std::string(), false);
        marked != 0) {
      (void)dossys::Unlinkat(dirFd, host.c_str(), 0);
      return dospath::FromErrno(marked, dospath::Doing::kFile);
    }
  }
  if (!known) {
    struct stat st {};
    if (dossys::Fstat(fd.Get(), &st) != 0 || dossys::Fchmod(fd.Get(), st.st_mode & kPlainPermission) != 0) {
      const int error = errno;
      if (!host.empty()) (void)dossys::Unlinkat(dirFd, host.c_str(), 0);
      return dospath::FromErrno(error, dospath::Doing::kFile);
    }
    gAllowed = Allowed{dosdir::Burst(), id.dev, id.ino, st.st_mode & kEveryPermission};
  }
  const dosstate::CopyHandle copy{fd.Release(), r.drive, r.dirHost, id.dev, id.ino, host, gAllowed.bits};
  const int error = dosstate::AdoptCopy(copy, handle);
  if (error != kOk && !host.empty()) (void)dossys::Unlinkat(dirFd, host.c_str(), 0);
  return error;
}

int CopyCarry(int handle, const char* nameOf, bool keepDates) noexcept {
  dosstate::CopyHandle copy;
  if (!dosstate::CopyOf(handle, &copy)) return kErrInvalidHandle;
  dospath::Resolved r;
  if (const int error = dospath::Resolve(nameOf, false, &r); error != kOk) return error;
  const dosdir::Entry* e = r.Found();
  if (e == nullptr) return kErrFileNotFound;
  struct stat source {};
  const bool read = !(e->flags & dosdir::kLink) &&
                    dosstate::OpenedLately(r.table->dev, static_cast<ino_t>(e->ino), &source);
  if (!read && dossys::Fstatat(r.dir.Get(), e->host.c_str(), &source, 0) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  // As cp gives them: the source's bits the umask allows, no set-id or sticky bit. The owner
  // keeps the right to write until the copy is placed (marking it needs that); a read-only
  // source's copy is made read-only by its attribute afterwards.
  const mode_t mode = (source.st_mode & copy.allowed) | S_IWUSR;
  if (mode != (kPlainPermission & copy.allowed) && dossys::Fchmod(copy.fd, mode) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  if (keepDates) {
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (dossys::Futimens(copy.fd, times) != 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  return kOk;
}

int CopyPlace(int handle, const char* nameOf, const char* dir, bool keepHostName, bool replace,
              char* alias) noexcept {
  alias[0] = '\0';
  Copy copy;
  if (!dosstate::CopyOf(handle, &copy.from)) return kErrInvalidHandle;
  copy.fd.Reset(copy.from.fd);
  copy.temp = copy.from.host;
  Naming n;
  std::vector<Choice> choices;
  int error = dossys::Fstat(copy.fd.Get(), &copy.made) == 0 ? kOk
                                                           : dospath::FromErrno(errno, dospath::Doing::kWrite);
  if (error == kOk) error = doscopy::Prepare(nameOf, dir, &n);
  if (error == kOk && (n.target.table->dev != copy.from.dirDev || n.target.table->ino != copy.from.dirIno)) {
    error = kErrNotSameDevice;  // not the directory the copy was begun in
  }
  if (error == kOk) error = doscopy::Choices(n, doscopy::KeepNames(keepHostName), &choices);
  if (error == kOk) {
    const std::pair<dev_t, ino_t> source{n.source.table->dev, static_cast<ino_t>(n.source.Found()->ino)};
    for (const Choice& choice : choices) {
      error = PlaceAs(copy, n.target, choice, source, replace);
      if (error == kErrNameTaken) {
        // Untouched, still the handle's: the caller asks before it may replace.
        (void)copy.fd.Release();
        return error;
      }
      if (error == kOk) {
        dosstate::ForgetCopy(handle);
        doscopy::AliasOf(n.target, dosdir::DirId{copy.from.dirDev, copy.from.dirIno}, choice.name, alias);
        return kOk;
      }
      if (error != kErrInvalidName) break;
    }
  }
  dosstate::ForgetCopy(handle);
  Drop(copy, n.target.dir.Valid() ? n.target.dir.Get() : -1);
  return error;
}

void CopyDrop(int handle) noexcept {
  Copy copy;
  if (!dosstate::CopyOf(handle, &copy.from)) return;
  dosstate::ForgetCopy(handle);
  copy.fd.Reset(copy.from.fd);
  copy.temp = copy.from.host;
  Drop(copy, -1);
}

void CopyReplacedToTrash(bool on) noexcept { gReplacedToTrash = on; }

void CopyForgetPlaced() noexcept {
  doscopy::ForgetPlaced();
  // Between commands no temporary of this run is under way: the journal's records can go.
  if (gLeftovers.empty()) dosjournal::Clear();
}

int MakeDirectoryLike(const char* nameOf, const char* dir, bool keepHostName, bool* made, char* alias) noexcept {
  *made = false;
  alias[0] = '\0';
  Naming n;
  std::vector<Choice> choices;
  if (const int error = doscopy::Prepare(nameOf, dir, &n); error != kOk) return error;
  if (const int error = doscopy::Choices(n, doscopy::KeepNames(keepHostName), &choices); error != kOk) return error;
  const int dirFd = n.target.dir.Get();
  const dosdir::DirId id{n.target.table->dev, n.target.table->ino};
  n.target.table.reset();  // changed in place, not copied
  int result = kErrPathNotFound;
  for (const Choice& choice : choices) {
    dosdir::Changing(id);
    const int madeNow = dossys::Mkdirat(dirFd, choice.name.c_str(), 0777);
    const int error = errno;
    if (madeNow == 0) {
      dosdir::Added(dirFd, n.target.dirHost, choice.name);
      *made = true;
      doscopy::AliasOf(n.target, id, choice.name, alias);
      return kOk;
    }
    dosdir::Invalidate(id.dev, id.ino, choice.name);
    if (error == EEXIST) {
      // A directory of exactly this name is filled as it is; anything else is not touched.
      struct stat st {};
      if (dossys::Fstatat(dirFd, choice.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return kErrAccessDenied;
      if (!S_ISDIR(st.st_mode)) return kErrKindDiffers;
      if (choice.mayReplace) {
        doscopy::AliasOf(n.target, id, choice.name, alias);
        return alias[0] != '\0' ? kOk : kErrAccessDenied;
      }
      return kErrAccessDenied;
    }
    result = FileError(error);
    if (result != kErrInvalidName) return result;
  }
  return result;
}

int MoveKeepingName(const char* from, const char* dir, char* alias) noexcept {
  alias[0] = '\0';
  Naming n;
  std::vector<Choice> choices;
  if (const int error = doscopy::Prepare(from, dir, &n); error != kOk) return error;
  if (n.source.drive != n.target.drive) return kErrNotSameDevice;
  if (const int error = dospath::CheckChange(n.source); error != kOk) return error;
  const dosdir::Entry moved = *n.source.Found();
  if (moved.flags & dosdir::kProgram) return kErrAccessDenied;
  if (const int error = doscopy::Choices(n, true, &choices); error != kOk) return error;
  const dosdir::DirId sourceId{n.source.table->dev, n.source.table->ino};
  const dosdir::DirId to{n.target.table->dev, n.target.table->ino};
  // The tables are let go of, so that they are changed in place, not copied.
  n.source.table.reset();
  n.target.table.reset();
  int result = kErrPathNotFound;
  for (const Choice& choice : choices) {
    dosdir::Changing(sourceId);
    dosdir::Changing(to);
    const int renamed = dossys::Renameat(n.source.dir.Get(), moved.host.c_str(), n.target.dir.Get(),
                                         choice.name.c_str());
    const int error = errno;
    if (renamed == 0) {
      dosdir::Removed(n.source.dir.Get(), moved.host);
      dosdir::Added(n.target.dir.Get(), n.target.dirHost, choice.name, &moved);
      doscopy::AliasOf(n.target, to, choice.name, alias);
      return kOk;
    }
    dosdir::Invalidate(sourceId.dev, sourceId.ino, moved.host);
    dosdir::Invalidate(to.dev, to.ino, choice.name);
    result = error == EEXIST ? kErrFileExists : FileError(error);
    if (result != kErrInvalidName) return result;
  }
  return result;
}

int SettleCopies() noexcept {
  std::vector<Leftover> still;
  for (Leftover& l : gLeftovers) {
    dossys::Fd dir(dossys::Openat(AT_FDCWD, l.dirHost.c_str(), O_PATH | O_DIRECTORY));
    dosdrive::SpaceFreed(l.drive);
    if (dir.Valid() && doscopy::SettleOwn(dir.Get(), l.name, l.role, l.standsFor, l.replaced)) {
      dosdir::InvalidateDir(dir.Get(), l.name);
      continue;
    }
    still.push_back(std::move(l));
  }
  gLeftovers = std::move(still);
  return static_cast<int>(gLeftovers.size());
}

}  // namespace dos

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

#include "platform/dos/dos.h"
#include "platform/dos/dos_copy_naming.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/helper/temp_ahead.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_copy_journal.h"
#include "platform/dos/tables/dos_copy_marks.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/dos/trash_place.h"
#include "platform/host/dos_sys.h"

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
std::string LinkTemporary(int fd, doschange::Change* change, int* error) {
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    std::string name = doscopy::NextTemporaryName();
    if (change->Link(fd, name) == 0) return name;
    if (errno != EEXIST) break;
  }
  *error = errno;
  return std::string();
}

// The plain file `name` steps aside to a fresh temporary name by a rename, where the file system
// has no second names for a file; "" when none could be had.
std::string RenameTemporary(doschange::Change* change, const std::string& name, int* error) {
  for (int tries = 0; tries < kTemporaryTries; ++tries) {
    std::string aside = doscopy::NextTemporaryName();
    if (change->Rename(name, aside) == 0) return aside;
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
int Exchange(dospath::Resolved& r, doschange::Change* change, const std::string& temp, dossys::Fd copyHold,
             ino_t copyIno, const std::string& name) {
  const int dirFd = r.dir.Get();
  change->FreesSpace();  // the old file goes
  change->Unknown(temp);  // both names are read again, whatever the way the exchange takes
  change->Unknown(name);
  const auto dropTemp = [&](int error) {
    if (change->Unlink(temp) != 0) {
      Remember(r.drive, r.dirHost, temp, doscopy::Role::kNewCopy, name, false, std::move(copyHold));
    }
    doscopy::Unmark(dirFd, name);
    return FileError(error);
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
  if (change->Exchange(temp, name) == 0) {
    aside = temp;
  } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
    int error = 0;
    aside = LinkTemporary(old.Get(), change, &error);
    const bool linked = !aside.empty();
    if (!linked && NoHardLinks(error)) aside = RenameTemporary(change, name, &error);
    if (aside.empty()) return dropTemp(error);
    if ((linked && change->Unlink(name) != 0) || change->Rename(temp, name) != 0) {
      error = errno;
      // The old file back under its name, if it left it.
      const bool back = linked ? change->Link(old.Get(), name) == 0 || errno == EEXIST
                               : change->Rename(aside, name) == 0;
      if (!back) {
        Remember(r.drive, r.dirHost, aside, doscopy::Role::kOldTarget, name, false, std::move(old));
        (void)change->Unlink(temp);
        return FileError(error);
      }
      if (linked) (void)change->Unlink(aside);
      return dropTemp(error);
    }
  } else {
    return dropTemp(errno);
  }
  // The new file holds the name; the old one goes: to the trash under its own name where that
  // takes one rename, its mark taken off only once it is there (a stop in between leaves it
  // marked here, and the next run settles it as any old file).
  if (gReplacedToTrash && trashplace::PlaceOld(change, r.dirHost, aside, name) == 0) {
    doscopy::UnmarkOpen(old.Get());
  } else if (change->Unlink(aside) != 0) {
    Remember(r.drive, r.dirHost, aside, doscopy::Role::kOldTarget, name, true, std::move(old));
    return kOk;
  }
  doscopy::Unmark(dirFd, name);
  return kOk;
}

// The complete copy at the temporary name temp (held by copyHold) replaces the symbolic link
// `name` in one step: a link holds no data, so nothing of it needs to step aside first.
int ReplaceLink(dospath::Resolved& r, doschange::Change* change, const std::string& temp, dossys::Fd copyHold,
                const std::string& name) {
  const int dirFd = r.dir.Get();
  struct stat there {};
  int result = kOk;
  if (dossys::Fstatat(dirFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(there.st_mode)) {
    result = kErrAccessDenied;  // no longer the link asked about
  } else if (change->Replace(temp, name) != 0) {
    result = FileError(errno);
  } else {
    doscopy::Unmark(dirFd, name);
  }
  if (result != kOk && change->Unlink(temp) != 0) {
    Remember(r.drive, r.dirHost, temp, doscopy::Role::kNewCopy, name, false, std::move(copyHold));
  }
  change->Unknown(temp);
  change->Unknown(name);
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
  (void)dossys::Close(copy.fd.Release());
  dossys::Fd own;
  if (!copy.temp.empty() && dirFd < 0) {
    own.Reset(dossys::Openat(AT_FDCWD, copy.from.dirHost.c_str(), O_PATH | O_DIRECTORY));
    dirFd = own.Get();
  }
  doschange::Change change(copy.from.drive, dirFd, copy.from.dirHost,
                           dosdir::DirId{copy.from.dirDev, copy.from.dirIno});
  change.FreesSpace();
  if (copy.temp.empty()) return;
  if (dirFd < 0 || change.Unlink(copy.temp) != 0) {
    Remember(copy.from.drive, copy.from.dirHost, copy.temp, doscopy::Role::kNewCopy, std::string(), false);
  }
  change.Unknown(copy.temp);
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
  doschange::Change change(r.drive, dirFd, r.dirHost, dosdir::DirId{dev, ino});
  const int linked = copy.temp.empty() ? change.Link(copy.fd.Get(), name) : change.Rename(copy.temp, name);
  const int error = errno;
  if (linked == 0) {
    if (!copy.temp.empty()) {
      change.Removed(copy.temp);
      copy.temp.clear();
      doscopy::Unmark(dirFd, name);
    }
    if (copy.fd.Valid() && dossys::Close(copy.fd.Release()) != 0) {
      // What the file holds is not known to be whole: it does not keep the name.
      change.FreesSpace();
      (void)change.Unlink(name);
      return kErrWriteFault;
    }
    change.Added(name, &copy.made);
    Placed(dev, copy.made.st_ino);
    return kOk;
  }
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
    if (failed == 0) copy.temp = LinkTemporary(copy.fd.Get(), &change, &failed);
    if (copy.temp.empty()) return FileError(failed);
  } else if (const int failed = Note(dirFd, r.dirHost, copy.fd.Get(), copy.temp, doscopy::Role::kNewCopy, name, true);
             failed != 0) {
    return FileError(failed);
  }
  dossys::Fd hold = HoldOn(copy.fd.Get());
  if (copy.fd.Valid() && dossys::Close(copy.fd.Release()) != 0) return kErrWriteFault;
  const std::string temp = std::move(copy.temp);
  copy.temp.clear();
  const int result = S_ISLNK(old.st_mode) ? ReplaceLink(r, &change, temp, std::move(hold), name)
                                          : Exchange(r, &change, temp, std::move(hold), copy.made.st_ino, name);
  if (result == kOk) Placed(dev, copy.made.st_ino);
  return result;
}

// No nameless files in r's directory: a marked temporary name instead (its name into host, the
// file open as fd), held from its making and in the journal before it is made, so that a kill can
// leave no file nobody knows of. A DOS error.
int NamedTemporary(const dospath::Resolved& r, doschange::Change* change, mode_t made, std::string* host,
                   dossys::Fd* fd) {
  const int dirFd = r.dir.Get();
  int error = 0;
  for (int tries = 0; tries < kTemporaryTries && !fd->Valid(); ++tries) {
    *host = doscopy::NextTemporaryName();
    struct stat there {};
    if (dossys::Fstatat(dirFd, host->c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
      error = EEXIST;
      continue;
    }
    if (errno != ENOENT) break;
    error = dosjournal::Record(dirFd, r.dirHost, *host, doscopy::Role::kNewCopy, std::string(), -1, 0, false);
    if (error != 0) break;
    fd->Reset(change->Create(*host, O_RDWR | O_NOFOLLOW, made));
    if (!fd->Valid()) {
      const int failed = errno;
      dosjournal::Withdraw(dirFd, r.dirHost, *host);  // the name is not ours
      if (failed != EEXIST) break;
    }
  }
  if (error == 0 && !fd->Valid()) error = errno;
  if (!fd->Valid()) return dospath::FromErrno(error, dospath::Doing::kFile);
  (void)doscopy::Hold(fd->Get());
  if (const int marked = Note(dirFd, r.dirHost, fd->Get(), *host, doscopy::Role::kNewCopy, std::string(), false);
      marked != 0) {
    (void)change->Unlink(*host);
    return dospath::FromErrno(marked, dospath::Doing::kFile);
  }
  return kOk;
}

}  // namespace

int CopyBegin(const char* dir, int* handle) noexcept {
  *handle = -1;
  dospath::Resolved r;
  if (const int error = doscopy::ResolveDirectory(dir, &r); error != kOk) return error;
  const int dirFd = r.dir.Get();
  const dosdir::DirId id{r.table->dev, r.table->ino};
  doschange::Change change(r.drive, dirFd, r.dirHost, id);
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
    if (const int error = NamedTemporary(r, &change, made, &host, &fd); error != kOk) return error;
  }
  if (!known) {
    struct stat st {};
    if (dossys::Fstat(fd.Get(), &st) != 0 || doschange::SetFileMode(fd.Get(), st.st_mode & kPlainPermission) != 0) {
      const int error = errno;
      if (!host.empty()) (void)change.Unlink(host);
      return dospath::FromErrno(error, dospath::Doing::kFile);
    }
    gAllowed = Allowed{dosdir::Burst(), id.dev, id.ino, st.st_mode & kEveryPermission};
  }
  const dosstate::CopyHandle copy{fd.Release(), r.drive, r.dirHost, id.dev, id.ino, host, gAllowed.bits};
  const int error = dosstate::AdoptCopy(copy, handle);
  if (error != kOk && !host.empty()) (void)change.Unlink(host);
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
  if (mode != (kPlainPermission & copy.allowed) && doschange::SetFileMode(copy.fd, mode) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  if (keepDates) {
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
    if (doschange::SetFileTimes(copy.fd, times) != 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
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
  doschange::Change change(&n.target);
  int result = kErrPathNotFound;
  for (const Choice& choice : choices) {
    const int madeNow = change.MakeDirectory(choice.name, 0777);
    const int error = errno;
    if (madeNow == 0) {
      *made = true;
      doscopy::AliasOf(n.target, id, choice.name, alias);
      return kOk;
    }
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
  const dosdir::DirId to{n.target.table->dev, n.target.table->ino};
  doschange::Change out(&n.source);
  doschange::Change into(&n.target);
  int result = kErrPathNotFound;
  for (const Choice& choice : choices) {
    const int renamed = out.Move(moved.host, &into, choice.name, moved);
    const int error = errno;
    if (renamed == 0) {
      doscopy::AliasOf(n.target, to, choice.name, alias);
      return kOk;
    }
    result = error == EEXIST ? kErrFileExists : FileError(error);
    if (result != kErrInvalidName) return result;
  }
  return result;
}

int SettleCopies() noexcept {
  std::vector<Leftover> still;
  for (Leftover& l : gLeftovers) {
    dossys::Fd dir(dossys::Openat(AT_FDCWD, l.dirHost.c_str(), O_PATH | O_DIRECTORY));
    doschange::Change change(l.drive, dir.Get(), doschange::Told::kAtEnd);
    change.FreesSpace();
    if (dir.Valid() && doscopy::SettleOwn(&change, l.name, l.role, l.standsFor, l.replaced)) {
      change.Unknown(l.name);
      continue;
    }
    still.push_back(std::move(l));
  }
  gLeftovers = std::move(still);
  return static_cast<int>(gLeftovers.size());
}

}  // namespace dos

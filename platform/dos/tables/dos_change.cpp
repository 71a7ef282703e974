// The one change object: every host call that changes a name or an attribute, with what the
// burst remembers kept right around it.
#include "platform/dos/tables/dos_change.h"

#include <fcntl.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"

namespace doschange {
namespace {

// Keeps each name once however many steps touch it, so the destructor reads each name again only
// once; the lookup is linear, which suits the few names one Change handles.
void Add(std::vector<std::string>* names, const std::string& name) {
  if (std::find(names->begin(), names->end(), name) == names->end()) names->push_back(name);
}

}  // namespace

Change::Change(int drive, int dirFd, std::string dirHost, dosdir::DirId id)
    : drive_(drive), dirFd_(dirFd), dirHost_(std::move(dirHost)), id_(id), told_(Told::kNow) {}

// The member initializers read r->table's dev and ino before the body lets go of the table, so the
// id is taken while the table is still held.
Change::Change(dospath::Resolved* r)
    : drive_(r->drive), dirFd_(r->dir.Get()), dirHost_(r->dirHost),
      id_{r->table->dev, r->table->ino}, told_(Told::kNow) {
  r->table.reset();
}

// The id stays zero here: under kAtEnd the destructor takes it from the descriptor, and under
// kNever no name is ever recorded, so it is never used.
Change::Change(int drive, int dirFd, Told told) : drive_(drive), dirFd_(dirFd), id_{0, 0}, told_(told) {}

// Under kAtEnd the directory is named by a stat of its descriptor taken now; when that stat fails,
// nothing can say which table holds the names, so all memory is dropped.
Change::~Change() {
  if (unsettled_.empty() && touched_.empty()) return;
  if (told_ == Told::kAtEnd) {
    struct stat st {};
    if (dossys::Fstat(dirFd_, &st) != 0) {
      dosdir::InvalidateAll();
      return;
    }
    id_ = dosdir::DirId{st.st_dev, st.st_ino};
  }
  for (const std::string& name : unsettled_) dosdir::Invalidate(id_.dev, id_.ino, name);
  for (const std::string& name : touched_) dosdir::Touched(id_.dev, id_.ino, name);
}

// Only kNow announces before a step; kAtEnd's memory hears of the names in the destructor instead.
void Change::Announce() const {
  if (told_ == Told::kNow) dosdir::Changing(id_);
}

// A step failed: while told now, what it may have changed is read again at once; errno kept.
// Told at the end, a failed step is not told (the host refused it, and looking at the directory
// only for it would cost a host call).
int Change::Failed(int result, const std::string& name) {
  // errno is saved around the invalidation, because that call may itself change errno and the
  // caller reads errno after the step.
  const int error = errno;
  if (told_ == Told::kNow) dosdir::Invalidate(id_.dev, id_.ino, name);
  errno = error;
  return result;
}

// A step's result: its name unsettled either way.
int Change::Changed(int result, const std::string& name) {
  // A failed step is invalidated at once under kNow; a successful one leaves its name unsettled
  // for the destructor or a later Added, Removed, Restamped or Unknown.
  if (result < 0) return Failed(result, name);
  if (told_ != Told::kNever) Add(&unsettled_, name);
  return result;
}

// A name settled in place no longer needs reading again, so it leaves both pending lists.
void Change::Settle(const std::string& name) {
  std::erase(unsettled_, name);
  std::erase(touched_, name);
}

int Change::MakeDirectory(const std::string& name, mode_t mode) {
  Announce();
  if (dossys::Mkdirat(dirFd_, name.c_str(), mode) != 0) return Failed(-1, name);
  if (told_ != Told::kNow) return Changed(0, name);
  Settle(name);
  dosdir::Added(dirFd_, dirHost_, name);
  return 0;
}

int Change::Remove(const std::string& name, int flags, ino_t gone) {
  Announce();
  // Free space is marked to be read again before the unlink, whether or not it succeeds; a failure
  // only costs one more read.
  FreesSpace();
  if (dossys::Unlinkat(dirFd_, name.c_str(), flags) != 0) return Failed(-1, name);
  if (told_ != Told::kNow) return Changed(0, name);
  Settle(name);
  dosdir::Removed(dirFd_, name);
  // The removed directory's table is taken to be on this directory's device, named by its inode
  // gone.
  if ((flags & AT_REMOVEDIR) != 0) dosdir::Gone(dosdir::DirId{id_.dev, gone});
  return 0;
}

int Change::Move(const std::string& name, Change* to, const std::string& toName, const dosdir::Entry& was) {
  Announce();
  to->Announce();
  if (dossys::Renameat(dirFd_, name.c_str(), to->dirFd_, toName.c_str()) != 0) {
    (void)Failed(-1, name);
    return to->Failed(-1, toName);
  }
  // When either side is not told now, both names are left unsettled, so neither table is put right
  // in place on its own.
  if (told_ != Told::kNow || to->told_ != Told::kNow) {
    (void)Changed(0, name);
    return to->Changed(0, toName);
  }
  Settle(name);
  to->Settle(toName);
  dosdir::Removed(dirFd_, name);
  // The table's old entry goes along into the destination table, and is kept where it still holds.
  dosdir::Added(to->dirFd_, to->dirHost_, toName, &was);
  return 0;
}

int Change::MoveOut(const std::string& name, int toDirFd, const std::string& toName) {
  Announce();
  if (dossys::Renameat(dirFd_, name.c_str(), toDirFd, toName.c_str()) != 0) return Failed(-1, name);
  Left(name, true);
  return 0;
}

// went false: the step was refused, so under kNow the name is read again at once. gone 0: nothing
// that went was a directory.
void Change::Left(const std::string& name, bool went, ino_t gone) {
  if (!went) {
    (void)Failed(-1, name);
    return;
  }
  if (told_ != Told::kNow) {
    (void)Changed(0, name);
    return;
  }
  Settle(name);
  dosdir::Removed(dirFd_, name);
  if (gone != 0) dosdir::Gone(dosdir::DirId{id_.dev, gone});
}

int Change::Create(const std::string& name, int flags, mode_t mode) {
  Announce();
  // The descriptor returned by Openat is Changed's result: -1 goes through Failed, and any
  // descriptor of 0 or more is handed back.
  return Changed(dossys::Openat(dirFd_, name.c_str(), flags | O_CREAT | O_EXCL, mode), name);
}

int Change::Link(int fd, const std::string& name) {
  Announce();
  return Changed(dossys::Linkat(fd, dirFd_, name.c_str()), name);
}

int Change::Symlink(const char* text, const std::string& name) {
  Announce();
  return Changed(dossys::Symlinkat(text, dirFd_, name.c_str()), name);
}

int Change::Rename(const std::string& from, const std::string& to) {
  Announce();
  // On success both names are unsettled: from now holds nothing and to holds the entry, until the
  // caller tells which.
  if (dossys::Renameat(dirFd_, from.c_str(), dirFd_, to.c_str()) != 0) return Failed(-1, to);
  (void)Changed(0, from);
  return Changed(0, to);
}

int Change::Exchange(const std::string& a, const std::string& b) {
  Announce();
  // The one result is applied to both names, so a failure reads both names again, each with errno
  // kept.
  const int result = dossys::Exchangeat(dirFd_, a.c_str(), dirFd_, b.c_str());
  (void)Changed(result, a);
  return Changed(result, b);
}

int Change::Replace(const std::string& from, const std::string& to) {
  Announce();
  const int result = dossys::Replaceat(dirFd_, from.c_str(), dirFd_, to.c_str());
  (void)Changed(result, from);
  return Changed(result, to);
}

int Change::Unlink(const std::string& name) {
  Announce();
  return Changed(dossys::Unlinkat(dirFd_, name.c_str(), 0), name);
}

// No announcement: names stay as they are. The entry is marked touched even when the call fails,
// so its data is read again either way.
int Change::SetMode(const std::string& name, mode_t mode) {
  const int result = dossys::Fchmodat(dirFd_, name.c_str(), mode);
  if (told_ != Told::kNever) Add(&touched_, name);
  return result;
}

int Change::SetStored(const std::string& name, const char* key, const void* value, size_t size) {
  const int result = dossys::Setxattr(dirFd_, name.c_str(), key, value, size, 0);
  if (told_ != Told::kNever) Add(&touched_, name);
  return result;
}

void Change::FreesSpace() const {
  if (drive_ >= 0) dosdrive::SpaceFreed(drive_);
}

// Under kAtEnd the name goes back into the unsettled list, so the destructor reads it; under
// kNever it is dropped.
void Change::Added(const std::string& name, const struct stat* fresh) {
  Settle(name);
  if (told_ == Told::kNow) {
    dosdir::Added(dirFd_, dirHost_, name, nullptr, fresh);
  } else if (told_ == Told::kAtEnd) {
    Add(&unsettled_, name);
  }
}

void Change::Removed(const std::string& name) {
  Settle(name);
  if (told_ == Told::kNow) {
    dosdir::Removed(dirFd_, name);
  } else if (told_ == Told::kAtEnd) {
    Add(&unsettled_, name);
  }
}

void Change::Restamped(const std::string& name, uint8_t attribute) {
  Settle(name);
  if (told_ == Told::kNow) {
    dosdir::Restamped(id_, name, attribute);
  } else if (told_ == Told::kAtEnd) {
    Add(&touched_, name);
  }
}

void Change::Unknown(const std::string& name) {
  if (told_ != Told::kNever) Add(&unsettled_, name);
}

int SetFileMode(int fd, mode_t mode) { return dossys::Fchmod(fd, mode); }

int SetFileTimes(int fd, const struct timespec times[2]) { return dossys::Futimens(fd, times); }

int SetFileMark(int fd, const char* key, const void* value, size_t size) {
  return dossys::Fsetxattr(fd, key, value, size, 0);
}

int SetNamedMark(int dirFd, const char* name, const char* key, const void* value, size_t size) {
  return dossys::Setxattr(dirFd, name, key, value, size, 0);
}

int RemoveMark(const char* path, const char* key) { return dossys::Removexattr(path, key); }

int RemoveFileMark(int fd, const char* key) { return ::fremovexattr(fd, key); }

// An empty host name skips the table; drive -1 skips counting bytes against free space.
void Written(dosdir::DirId dir, const std::string& host, int drive, uint64_t bytes) {
  if (!host.empty()) dosdir::Touched(dir.dev, dir.ino, host);
  if (drive >= 0) dosdrive::SpaceUsed(drive, bytes);
}

}  // namespace doschange

// Changes to names and attributes: delete, rename, make and remove directory, get and set
// attributes, in 8.3 and long-name forms. Every change refuses a write-protected drive and a
// path through a link; delete, rename and remove act on a link itself, never on its target.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/dos.h"
#include "platform/dos_attr.h"
#include "platform/dos_dirtable.h"
#include "platform/dos_drive.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/dos_state.h"
#include "platform/dos_sys.h"
#include "platform/machine.h"

namespace dos {
namespace {

constexpr uint8_t kSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

bool LongNamesOn() { return machine::Config().lfn != 0; }

// Nothing but the files the program makes there goes into the run's swap folder: what is in it
// when the program ends (or after a crash, at the next start) is removed.
bool OwnFilesOnly(const dospath::Resolved& target) {
  return target.place != dospath::Place::kSwapFolder;
}

// Resolves a path whose last component must name an existing entry, for a change.
int ResolveForChange(const char* path, dospath::Resolved* r, int missing) {
  if (const int error = dospath::Resolve(path, false, r); error != kOk) return error;
  if (const int error = dospath::CheckChange(*r); error != kOk) return error;
  if (r->last.empty()) return kErrAccessDenied;
  const dosdir::Entry* e = r->Found();
  if (e == nullptr) return missing;
  if (e->flags & dosdir::kProgram) return kErrAccessDenied;
  return kOk;
}

int MakeDirectoryAs(const char* path, bool longName) {
  dospath::Resolved r;
  if (const int error = dospath::Resolve(path, false, &r); error != kOk) return error;
  if (const int error = dospath::CheckArrival(r); error != kOk) return error;
  if (r.last.empty() || r.Found() != nullptr || !OwnFilesOnly(r)) return kErrAccessDenied;
  std::string host;
  if (!(longName ? dosnames::LongCreateName(r.last, &host) : dosnames::ShortCreateName(r.last, &host))) {
    return kErrPathNotFound;
  }
  const auto [dev, ino] = dosdir::Changing(&r.table);
  if (dossys::Mkdirat(r.dir.Get(), host.c_str(), 0777) != 0) {
    const int error = errno;
    dosdir::Invalidate(dev, ino, host);
    return dospath::FromErrno(error, dospath::Doing::kPath);
  }
  dosdir::Added(r.dir.Get(), r.dirHost, host);
  return kOk;
}

int RenameAs(const char* from, const char* to, bool longName) {
  dospath::Resolved source;
  if (const int error = ResolveForChange(from, &source, kErrFileNotFound); error != kOk) return error;
  dospath::Resolved target;
  if (const int error = dospath::Resolve(to, false, &target); error != kOk) return error;
  if (target.drive != source.drive) return kErrNotSameDevice;
  if (const int error = dospath::CheckArrival(target); error != kOk) return error;
  if (target.last.empty() || !OwnFilesOnly(target)) return kErrAccessDenied;
  std::string host;
  if (!(longName ? dosnames::LongCreateName(target.last, &host)
                 : dosnames::ShortCreateName(target.last, &host))) {
    return kErrPathNotFound;
  }
  const dosdir::Entry moved = *source.Found();
  const std::string& oldHost = moved.host;
  const bool sameDir = source.table->dev == target.table->dev && source.table->ino == target.table->ino;
  // The target name may only exist as the source itself (a change of letter case).
  if (const dosdir::Entry* there = target.Found(); there != nullptr) {
    if (!sameDir || there->host != oldHost) return kErrAccessDenied;
    if (!longName) host = oldHost;  // an 8.3 rename onto its own alias changes nothing
  }
  if (host == oldHost && sameDir) return kOk;
  const auto [sourceDev, sourceIno] = dosdir::Changing(&source.table);
  const auto [targetDev, targetIno] = dosdir::Changing(&target.table);
  if (dossys::Renameat(source.dir.Get(), oldHost.c_str(), target.dir.Get(), host.c_str()) != 0) {
    const int error = errno;
    dosdir::Invalidate(sourceDev, sourceIno, oldHost);
    dosdir::Invalidate(targetDev, targetIno, host);
    return dospath::FromErrno(error, dospath::Doing::kFile);
  }
  dosdir::Removed(source.dir.Get(), oldHost);
  dosdir::Added(target.dir.Get(), target.dirHost, host, &moved);
  return kOk;
}

// Removes the entry r found (unlinkat with flags), keeping its directory's table up to date; a
// directory removed takes what was kept of it along.
int RemoveEntry(dospath::Resolved* r, int flags, dospath::Doing doing) {
  const std::string host = r->Found()->host;
  const ino_t entryIno = static_cast<ino_t>(r->Found()->ino);
  const auto [dev, ino] = dosdir::Changing(&r->table);
  dosdrive::SpaceFreed(r->drive);
  if (dossys::Unlinkat(r->dir.Get(), host.c_str(), flags) != 0) {
    const int error = errno;
    dosdir::Invalidate(dev, ino, host);
    return dospath::FromErrno(error, doing);
  }
  dosdir::Removed(r->dir.Get(), host);
  if (flags & AT_REMOVEDIR) dosdir::Gone(dosdir::DirId{dev, entryIno});
  return kOk;
}

}  // namespace

int Delete(const char* path) noexcept {
  dospath::Resolved r;
  if (const int error = ResolveForChange(path, &r, kErrFileNotFound); error != kOk) return error;
  const dosdir::Entry& e = *r.Found();
  const bool link = (e.flags & dosdir::kLink) != 0;
  if (!link && (e.attribute & (kAttrDirectory | kAttrReadOnly))) return kErrAccessDenied;
  return RemoveEntry(&r, 0, dospath::Doing::kFile);
}

int DeleteRead(const char* path) noexcept {
  dospath::Resolved r;
  if (const int error = ResolveForChange(path, &r, kErrFileNotFound); error != kOk) return error;
  const dosdir::Entry& e = *r.Found();
  if (e.flags & dosdir::kLink) return kErrAccessDenied;
  if (e.attribute & (kAttrDirectory | kAttrReadOnly)) return kErrAccessDenied;
  // What the name holds now, not what the listing remembers: another program's newer file stays.
  struct stat now {};
  if (dossys::Fstatat(r.dir.Get(), e.host.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  if (!dosstate::UnchangedSinceRead(now)) return kErrAccessDenied;
  return RemoveEntry(&r, 0, dospath::Doing::kFile);
}

int Rename(const char* from, const char* to) noexcept { return RenameAs(from, to, false); }

int LfnRename(const char* from, const char* to) noexcept {
  if (!LongNamesOn()) return kErrInvalidFunction;
  return RenameAs(from, to, true);
}

int MakeDirectory(const char* path) noexcept { return MakeDirectoryAs(path, false); }

int LfnMakeDirectory(const char* path) noexcept {
  if (!LongNamesOn()) return kErrInvalidFunction;
  return MakeDirectoryAs(path, true);
}

int RemoveDirectory(const char* path) noexcept {
  dospath::Resolved r;
  if (const int error = ResolveForChange(path, &r, kErrPathNotFound); error != kOk) return error;
  const dosdir::Entry& e = *r.Found();
  if (!(e.attribute & kAttrDirectory)) return kErrPathNotFound;
  std::string full;
  for (const std::string& part : r.dosDir) full.append(part).append("\\");
  full += e.alias.data();
  for (int drive = 0; drive < dosdrive::kDrives; ++drive) {
    const dosdrive::Drive* d = dosdrive::Get(drive);
    if (drive == r.drive && d != nullptr && d->current == full) return kErrCurrentDirectory;
  }
  const bool link = (e.flags & dosdir::kLink) != 0;
  if (!link && (e.flags & dosdir::kMount)) return kErrAccessDenied;
  return RemoveEntry(&r, link ? 0 : AT_REMOVEDIR, dospath::Doing::kPath);
}

int GetAttributes(const char* path, uint8_t* attribute) noexcept {
  *attribute = 0;
  dospath::Resolved r;
  if (const int error = dospath::Resolve(path, false, &r); error != kOk) return error;
  if (r.last.empty()) return kErrPathNotFound;
  const dosdir::Entry* e = r.Found();
  if (e == nullptr) return kErrFileNotFound;
  *attribute = e->attribute;
  return kOk;
}

int SetAttributes(const char* path, uint8_t attribute) noexcept {
  dospath::Resolved r;
  if (const int error = ResolveForChange(path, &r, kErrFileNotFound); error != kOk) return error;
  const dosdir::Entry& e = *r.Found();
  if ((attribute & ~kSettable) != 0 || (e.flags & (dosdir::kLink | dosdir::kSpecial))) {
    return kErrAccessDenied;
  }
  struct stat st {};
  if (dossys::Fstatat(r.dir.Get(), e.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  // The table is let go of, so that the entry is changed in place, not copied; on a failure
  // half-way the entry is read again.
  const dosdir::Entry entry = e;
  const dosdir::DirId id{r.table->dev, r.table->ino};
  r.table.reset();
  const auto failed = [&](int error) {
    dosdir::Touched(id.dev, id.ino, entry.host);
    return dospath::FromErrno(error, dospath::Doing::kFile);
  };
  const bool readOnly = (st.st_mode & 0222) == 0;
  if (readOnly != ((attribute & kAttrReadOnly) != 0)) {
    const mode_t mode = (attribute & kAttrReadOnly) ? (st.st_mode & 07555) : (st.st_mode | S_IWUSR);
    if (dossys::Fchmodat(r.dir.Get(), entry.host.c_str(), mode & 07777) != 0) return failed(errno);
  }
  const uint8_t stored = attribute & (kAttrHidden | kAttrSystem | kAttrArchive);
  const uint8_t current = entry.attribute & (kAttrHidden | kAttrSystem | kAttrArchive);
  if (stored != current) {
    if (const int error = dosattr::WriteStored(r.dir.Get(), entry.host.c_str(), st, stored); error != 0) {
      return failed(error);
    }
  }
  dosdir::Restamped(id, entry.host,
                    static_cast<uint8_t>((entry.attribute & kAttrDirectory) | (attribute & kAttrReadOnly) | stored));
  return kOk;
}

}  // namespace dos

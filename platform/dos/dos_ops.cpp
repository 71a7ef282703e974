// Changes to names and attributes: delete, rename, make and remove directory, get and set
// attributes, in 8.3 and long-name forms. Every change refuses a write-protected drive and a
// path through a link; delete, rename and remove act on a link itself, never on its target.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"
#include "platform/machine/machine.h"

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
  doschange::Change change(&r);
  if (change.MakeDirectory(host, 0777) != 0) return dospath::FromErrno(errno, dospath::Doing::kPath);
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
  doschange::Change out(&source);
  doschange::Change into(&target);
  if (out.Move(oldHost, &into, host, moved) != 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
  return kOk;
}

// Removes the entry r found (unlinkat with flags), keeping its directory's table up to date; a
// directory removed takes what was kept of it along.
int RemoveEntry(dospath::Resolved* r, int flags, dospath::Doing doing) {
  const std::string host = r->Found()->host;
  const ino_t entryIno = static_cast<ino_t>(r->Found()->ino);
  doschange::Change change(r);
  if (change.Remove(host, flags, entryIno) != 0) return dospath::FromErrno(errno, doing);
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
  // On a failure half-way the entry is read again.
  const dosdir::Entry entry = e;
  doschange::Change change(&r);
  const bool readOnly = (st.st_mode & 0222) == 0;
  if (readOnly != ((attribute & kAttrReadOnly) != 0)) {
    const mode_t mode = (attribute & kAttrReadOnly) ? (st.st_mode & 07555) : (st.st_mode | S_IWUSR);
    if (change.SetMode(entry.host, mode & 07777) != 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  const uint8_t stored = attribute & (kAttrHidden | kAttrSystem | kAttrArchive);
  const uint8_t current = entry.attribute & (kAttrHidden | kAttrSystem | kAttrArchive);
  if (stored != current) {
    if (const int error = dosattr::WriteStored(&change, entry.host, st, stored); error != 0) {
      return dospath::FromErrno(error, dospath::Doing::kFile);
    }
  }
  change.Restamped(entry.host,
                   static_cast<uint8_t>((entry.attribute & kAttrDirectory) | (attribute & kAttrReadOnly) | stored));
  return kOk;
}

}  // namespace dos

// File handles: open, create, read, write, seek, close, file times, in binary or text mode.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/dos/tables/dos_swap.h"
#include "platform/host/dos_sys.h"

namespace dos {
namespace {

constexpr int kFirstHandle = 5;  // 0 to 4 are DOS's standard devices
constexpr int kHandles = 40;
constexpr size_t kTextChunk = 4096;

struct Handle {
  int fd = -1;
  int drive = 0;
  bool text = false;
  bool pendingCR = false;  // text mode: a CR read last, not yet known to precede an LF
  bool canWrite = false;
  bool wrote = false;
  dev_t dirDev = 0;  // the directory holding the file, whose table a change makes stale
  ino_t dirIno = 0;
  std::string host;  // the file's name in that directory ("" for a copy without a name yet)
  bool copy = false;  // a copy on its way to its name (see dos_copy.cpp)
  uint32_t allowed = 0;  // a copy's: the permission bits the umask allows
  std::string dirHost;
  bool ownFolder = false;  // the swap file, in the run's own folder: never write-protected
  // A file opened for reading and not read yet: its size when it was opened, so that finding its
  // length by seeking to its end and back costs no host call. -1 once the host's position moved.
  int64_t size = -1;
  int64_t at = -1;  // the position such a seek gave, which the host's descriptor takes when used
};
std::array<Handle, kHandles> gHandles;

// The file last opened for reading, and in which burst.
struct Opened {
  uint64_t burst = 0;
  struct stat st {};
};
Opened gLastRead;

Handle* Find(int handle) {
  const int i = handle - kFirstHandle;
  if (i < 0 || i >= kHandles || gHandles[static_cast<size_t>(i)].fd < 0) return nullptr;
  return &gHandles[static_cast<size_t>(i)];
}

int FreeSlot() {
  for (int i = 0; i < kHandles; ++i) {
    if (gHandles[static_cast<size_t>(i)].fd < 0) return i;
  }
  return -1;
}

// Takes an open descriptor of host, in the directory dev/ino on drive, into a free slot.
int Install(dossys::Fd fd, int drive, dev_t dev, ino_t ino, const std::string& host, bool canWrite,
            bool text, int* handle) {
  const int slot = FreeSlot();
  if (slot < 0) return kErrTooManyFiles;
  Handle& h = gHandles[static_cast<size_t>(slot)];
  h = Handle{fd.Release(), drive, text, false, canWrite, false, dev, ino, host, false, 0,
             std::string(), false};
  *handle = slot + kFirstHandle;
  return kOk;
}

// A handle on a write-protected drive (the swap file lies outside its drive: never).
bool WriteProtected(const Handle& h) {
  const dosdrive::Drive* d = dosdrive::Get(h.drive);
  return !h.ownFolder && (d == nullptr || d->readOnly);
}

// Writes all of count bytes; the bytes written go to *done even when it fails.
int WriteAll(int fd, const char* data, size_t count, size_t* done) {
  *done = 0;
  while (*done < count) {
    const ssize_t n = dossys::Write(fd, data + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dospath::FromErrno(errno, dospath::Doing::kWrite);
    }
    if (n == 0) return kErrDiskFull;
    *done += static_cast<size_t>(n);
  }
  return kOk;
}

int ReadSome(int fd, char* buffer, size_t count, size_t* got) {
  *got = 0;
  for (;;) {
    const ssize_t n = dossys::Read(fd, buffer, count);
    if (n >= 0) {
      *got = static_cast<size_t>(n);
      return kOk;
    }
    if (errno != EINTR) return dospath::FromErrno(errno, dospath::Doing::kRead);
  }
}

// The host's descriptor at the position the handle's seeks gave it, before it is used.
int TakePosition(Handle* h) {
  h->size = -1;
  if (h->at < 0) return kOk;
  if (dossys::Lseek(h->fd, static_cast<off_t>(h->at), SEEK_SET) < 0) {
    return dospath::FromErrno(errno, dospath::Doing::kRead);
  }
  h->at = -1;
  return kOk;
}

// Puts back bytes read ahead that did not fit the caller's buffer.
int GiveBack(Handle* h, size_t bytes) {
  if (dossys::Lseek(h->fd, -static_cast<off_t>(bytes), SEEK_CUR) < 0) {
    return dospath::FromErrno(errno, dospath::Doing::kRead);
  }
  return kOk;
}

// Text mode read: CR LF comes out as LF.
int ReadText(Handle* h, char* out, size_t count, size_t* done) {
  *done = 0;
  char chunk[kTextChunk];
  while (*done < count) {
    size_t got = 0;
    const size_t want = count - *done < sizeof chunk ? count - *done : sizeof chunk;
    if (const int error = ReadSome(h->fd, chunk, want, &got); error != kOk) return error;
    if (got == 0) {
      if (h->pendingCR && *done < count) {
        out[(*done)++] = '\r';
        h->pendingCR = false;
      }
      return kOk;
    }
    for (size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (*done >= count) return GiveBack(h, got - i);
      if (h->pendingCR) {
        h->pendingCR = false;
        if (c != '\n') {
          out[(*done)++] = '\r';
          if (*done >= count) return GiveBack(h, got - i);
        }
      }
      if (c == '\r') {
        h->pendingCR = true;
        continue;
      }
      out[(*done)++] = c;
    }
  }
  return kOk;
}

// Text mode write: LF goes out as CR LF; done counts the caller's bytes.
int WriteText(Handle* h, const char* data, size_t count, size_t* done) {
  *done = 0;
  char chunk[kTextChunk];
  size_t at = 0;
  while (at < count) {
    size_t n = 0;
    size_t taken = 0;
    while (at + taken < count && n + 2 <= sizeof chunk) {
      const char c = data[at + taken++];
      if (c == '\n') chunk[n++] = '\r';
      chunk[n++] = c;
    }
    size_t written = 0;
    const int error = WriteAll(h->fd, chunk, n, &written);
    if (error != kOk) {
      // Count the caller's bytes that made it out whole.
      size_t out = 0;
      for (size_t i = 0; i < taken && out < written; ++i) {
        out += data[at + i] == '\n' ? 2 : 1;
        if (out <= written) ++*done;
      }
      return error;
    }
    at += taken;
    *done = at;
  }
  return kOk;
}

// Opens an existing regular file for open or create-over; fails on directories, devices and
// files that cannot be written when writing.
int OpenExisting(const dospath::Resolved& r, const dosdir::Entry& e, int flags, dossys::Fd* fd) {
  if ((e.attribute & kAttrDirectory) || (e.flags & (dosdir::kSpecial | dosdir::kBroken))) {
    return kErrAccessDenied;
  }
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  if (writing) {
    if (const int error = dospath::CheckChange(r); error != kOk) return error;
    if (e.flags & (dosdir::kLink | dosdir::kProgram)) return kErrAccessDenied;
    if (e.attribute & kAttrReadOnly) return kErrAccessDenied;
  }
  if (e.flags & dosdir::kLink) {
    dospath::Target t;
    if (const int error = dospath::FollowLink(r.drive, r.dir.Get(), r.dirHost, e.host, &t); error != 0) {
      return dospath::FromErrno(error, dospath::Doing::kFile);
    }
    fd->Reset(dossys::Openat(t.dir.Get(), t.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK));
  } else {
    fd->Reset(dossys::Openat(r.dir.Get(), e.host.c_str(), flags | O_NOFOLLOW | O_NONBLOCK));
  }
  if (!fd->Valid()) return dospath::FromErrno(errno, dospath::Doing::kFile);
  struct stat st {};
  if (dossys::Fstat(fd->Get(), &st) != 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  if (!writing) gLastRead = Opened{dosdir::Burst(), st};
  // Opened without blocking (a pipe met by a race must not hang the program), then blocking.
  // The status flags F_SETFL changes are the ones given here, so they need not be read first.
  if (dossys::Fcntl(fd->Get(), F_SETFL, (flags | O_NOFOLLOW) & ~O_NONBLOCK & ~O_TRUNC) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  return kOk;
}

}  // namespace

int Open(const char* path, int mode, int* handle) noexcept {
  *handle = -1;
  dospath::Resolved r;
  if (const int error = dospath::Resolve(path, false, &r); error != kOk) return error;
  const dosdir::Entry* e = r.Found();
  if (e == nullptr) return r.last.empty() ? kErrAccessDenied : kErrFileNotFound;
  const int access = mode & 3;
  const int flags = access == kOpenRead ? O_RDONLY : access == kOpenWrite ? O_WRONLY : O_RDWR;
  if (access == 3) return kErrInvalidFunction;
  dossys::Fd fd;
  if (const int error = OpenExisting(r, *e, flags, &fd); error != kOk) return error;
  if (const int error = Install(std::move(fd), r.drive, r.table->dev, r.table->ino, e->host,
                                access != kOpenRead, (mode & kOpenText) != 0, handle);
      error != kOk) {
    return error;
  }
  Handle* h = Find(*handle);
  h->ownFolder = r.place == dospath::Place::kSwapFolder;
  // Its stat, just taken on this descriptor, gives the length a seek to its end would.
  if (access == kOpenRead) h->size = static_cast<int64_t>(gLastRead.st.st_size);
  return kOk;
}

namespace {

// A new file made at r's last name for Create, its name in host; a DOS error.
int MakeNew(dospath::Resolved* r, doschange::Change* change, std::string* host, dossys::Fd* fd) {
  if (!dosnames::ShortCreateName(r->last, host)) return kErrPathNotFound;
  fd->Reset(change->Create(*host, O_RDWR | O_NOFOLLOW, 0666));
  return fd->Valid() ? kOk : dospath::FromErrno(errno, dospath::Doing::kFile);
}

// The attributes Create asks for given to the file open as fd (its stat st); a DOS error.
int GiveAttributes(doschange::Change* change, const std::string& host, int fd, const struct stat& st,
                   uint8_t attribute) {
  const uint8_t stored = attribute & (kAttrHidden | kAttrSystem | kAttrArchive);
  if (stored != kAttrArchive) {
    if (const int error = dosattr::WriteStored(change, host, st, stored); error != 0) {
      return dospath::FromErrno(error, dospath::Doing::kFile);
    }
  }
  if ((attribute & kAttrReadOnly) && doschange::SetFileMode(fd, st.st_mode & 07555) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  return kOk;
}

}  // namespace

int Create(const char* path, uint8_t attribute, int* handle) noexcept {
  *handle = -1;
  dospath::Resolved r;
  if (const int error = dospath::Resolve(path, false, &r); error != kOk) return error;
  if (r.last.empty()) return kErrAccessDenied;
  if (const int error = dospath::CheckArrival(r); error != kOk) return error;
  dossys::Fd fd;
  std::string host;
  const dev_t dev = r.table->dev;
  const ino_t ino = r.table->ino;
  const dosdir::Entry* e = r.Found();
  const bool made = e == nullptr;
  doschange::Change change(r.drive, r.dir.Get(), r.dirHost, dosdir::DirId{dev, ino});
  if (!made) {
    change.FreesSpace();
    if (const int error = OpenExisting(r, *e, O_RDWR | O_TRUNC, &fd); error != kOk) return error;
    host = e->host;
    change.Unknown(host);
  } else {
    r.table.reset();  // changed in place, not copied
    if (const int error = MakeNew(&r, &change, &host, &fd); error != kOk) return error;
  }
  // A file this call made is removed again when it fails: the caller never learns its handle.
  struct stat st {};
  int error = dossys::Fstat(fd.Get(), &st) == 0 ? kOk : dospath::FromErrno(errno, dospath::Doing::kFile);
  if (error == kOk) error = GiveAttributes(&change, host, fd.Get(), st, attribute);
  if (error == kOk) error = Install(std::move(fd), r.drive, dev, ino, host, true, false, handle);
  if (error != kOk) {
    if (made) (void)change.Unlink(host);
    return error;
  }
  Handle* h = Find(*handle);
  h->wrote = true;
  h->ownFolder = r.place == dospath::Place::kSwapFolder;
  if (made && h->ownFolder) dosswap::Made(host, st);
  if (made) change.Added(host);
  return kOk;
}

int SetTextMode(int handle, bool text) noexcept {
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  h->text = text;
  h->pendingCR = false;
  return kOk;
}

int Read(int handle, void* buffer, int count, int* done) noexcept {
  *done = 0;
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  if (count <= 0) return kOk;
  if (const int error = TakePosition(h); error != kOk) return error;
  size_t got = 0;
  const int error = h->text ? ReadText(h, static_cast<char*>(buffer), static_cast<size_t>(count), &got)
                            : ReadSome(h->fd, static_cast<char*>(buffer), static_cast<size_t>(count), &got);
  if (error != kOk) return error;
  *done = static_cast<int>(got);
  return kOk;
}

int Write(int handle, const void* buffer, int count, int* done) noexcept {
  *done = 0;
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  if (!h->canWrite) return kErrAccessDenied;
  if (WriteProtected(*h)) return kErrWriteProtect;
  if (count <= 0) return kOk;
  if (const int error = TakePosition(h); error != kOk) return error;
  h->wrote = true;
  // At most this much more of the drive is taken (a line end in text mode becomes two bytes).
  doschange::Written(dosdir::DirId{h->dirDev, h->dirIno}, h->host, h->ownFolder ? -1 : h->drive,
                     static_cast<uint64_t>(count) * (h->text ? 2 : 1));
  size_t written = 0;
  const auto* data = static_cast<const char*>(buffer);
  const int error = h->text ? WriteText(h, data, static_cast<size_t>(count), &written)
                            : WriteAll(h->fd, data, static_cast<size_t>(count), &written);
  *done = static_cast<int>(written);
  return error;
}

int Seek(int handle, int64_t offset, int origin, int64_t* position) noexcept {
  *position = 0;
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  const int whence = origin == kSeekSet ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR
                     : origin == kSeekEnd ? SEEK_END : -1;
  if (whence < 0) return kErrInvalidFunction;
  if (h->size >= 0) {
    // Not read yet: the position is worked out here and taken by the host at the next read.
    const int64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::max<int64_t>(h->at, 0) : h->size;
    int64_t to = 0;
    if (__builtin_add_overflow(from, offset, &to) || to < 0 || to > std::numeric_limits<off_t>::max()) {
      return kErrAccessDenied;  // as the host refuses a position before the start
    }
    h->at = to == 0 ? -1 : to;
    h->pendingCR = false;
    *position = to;
    return kOk;
  }
  const off_t at = dossys::Lseek(h->fd, static_cast<off_t>(offset), whence);
  if (at < 0) return errno == EINVAL ? kErrAccessDenied : dospath::FromErrno(errno, dospath::Doing::kRead);
  h->pendingCR = false;
  *position = at;
  return kOk;
}

int Close(int handle) noexcept {
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  if (h->wrote) doschange::Written(dosdir::DirId{h->dirDev, h->dirIno}, h->host);
  const int result = dossys::Close(h->fd) == 0 ? kOk : dospath::FromErrno(errno, dospath::Doing::kWrite);
  *h = Handle();
  return result;
}

int GetFileTime(int handle, uint16_t* time, uint16_t* date) noexcept {
  *time = 0;
  *date = 0;
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  struct stat st {};
  if (dossys::Fstat(h->fd, &st) != 0) return dospath::FromErrno(errno, dospath::Doing::kRead);
  dosattr::ToDos(st.st_mtime, date, time);
  return kOk;
}

int SetFileTime(int handle, uint16_t time, uint16_t date) noexcept {
  Handle* h = Find(handle);
  if (h == nullptr) return kErrInvalidHandle;
  if (WriteProtected(*h)) return kErrWriteProtect;
  const time_t when = dosattr::FromDos(date, time);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  if (doschange::SetFileTimes(h->fd, times) != 0) return dospath::FromErrno(errno, dospath::Doing::kWrite);
  doschange::Written(dosdir::DirId{h->dirDev, h->dirIno}, h->host);
  return kOk;
}

}  // namespace dos

namespace dosstate {

int AdoptCopy(const CopyHandle& copy, int* handle) {
  const int error = dos::Install(dossys::Fd(copy.fd), copy.drive, copy.dirDev, copy.dirIno, copy.host, true,
                                 false, handle);
  if (error != dos::kOk) return error;
  dos::Handle* h = dos::Find(*handle);
  h->copy = true;
  h->wrote = true;
  h->allowed = copy.allowed;
  h->dirHost = copy.dirHost;
  return dos::kOk;
}

bool CopyOf(int handle, CopyHandle* out) {
  const dos::Handle* h = dos::Find(handle);
  if (h == nullptr || !h->copy) return false;
  *out = CopyHandle{h->fd, h->drive, h->dirHost, h->dirDev, h->dirIno, h->host, h->allowed};
  return true;
}

bool OpenedLately(dev_t dev, ino_t ino, struct stat* st) {
  const dos::Opened& last = dos::gLastRead;
  if (last.burst != dosdir::Burst() || last.st.st_dev != dev || last.st.st_ino != ino) return false;
  *st = last.st;
  return true;
}

bool UnchangedSinceRead(const struct stat& now) {
  const struct stat& then = dos::gLastRead.st;
  return then.st_dev == now.st_dev && then.st_ino == now.st_ino && then.st_size == now.st_size &&
         then.st_mtim.tv_sec == now.st_mtim.tv_sec && then.st_mtim.tv_nsec == now.st_mtim.tv_nsec;
}

void ForgetCopy(int handle) {
  if (dos::Handle* h = dos::Find(handle); h != nullptr) *h = dos::Handle();
}

void CloseAllHandles() {
  for (int i = 0; i < dos::kHandles; ++i) {
    if (dos::gHandles[static_cast<size_t>(i)].fd >= 0) (void)dos::Close(i + dos::kFirstHandle);
  }
}

}  // namespace dosstate

namespace doshost {

int HostDescriptor(int handle) {
  dos::Handle* h = dos::Find(handle);
  if (h == nullptr || dos::TakePosition(h) != dos::kOk) return -1;
  return fcntl(h->fd, F_DUPFD_CLOEXEC, 0);
}

}  // namespace doshost

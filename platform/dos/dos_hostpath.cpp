// The host path behind a DOS path, for the program services that hand files to host programs,
// and the host directory behind a drive, for the program to show.
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"

namespace dos {

int HostPath(const char* dosPath, char* out, int size) noexcept {
  if (out == nullptr || size <= 0) return kErrInvalidFunction;
  out[0] = '\0';
  if (dosPath == nullptr || dosnames::HasWildcards(dosPath)) return kErrPathNotFound;
  dospath::Resolved r;
  if (const int error = dospath::Resolve(dosPath, false, &r); error != kOk) return error;
  std::string host;
  if (r.last.empty()) {
    host = r.dirHost;
  } else if (const dosdir::Entry* entry = r.Found()) {
    if (entry->flags & dosdir::kBroken) return kErrFileNotFound;
    if (entry->flags & dosdir::kLink) {
      // The target itself, inside the drive: the program never reaches anything through a link.
      dospath::Target target;
      if (const int error = dospath::FollowLink(r.drive, r.dir.Get(), r.dirHost, entry->host, &target);
          error != 0) {
        return dospath::FromErrno(error, dospath::Doing::kPath);
      }
      host = target.name == "." ? target.dirHost : target.dirHost + "/" + target.name;
    } else {
      host = r.dirHost == "/" ? "/" + entry->host : r.dirHost + "/" + entry->host;
    }
  } else {
    // A name still to be made, as the services would make it: an 8.3 name by the 8.3 rule, any
    // other as a long name, so a long name handed to a host program stays whole.
    std::string name;
    const bool made = dosnames::IsValidShort(r.last) ? dosnames::ShortCreateName(r.last, &name)
                                                    : dosnames::LongCreateName(r.last, &name);
    if (!made) return kErrPathNotFound;
    host = r.dirHost == "/" ? "/" + name : r.dirHost + "/" + name;
  }
  if (host.size() + 1 > static_cast<size_t>(size)) return kErrPathNotFound;
  std::memcpy(out, host.c_str(), host.size() + 1);
  return kOk;
}

int DriveHostText(int drive, char* out, int size, bool* readOnly) noexcept {
  if (readOnly != nullptr) *readOnly = false;
  if (out == nullptr || size <= 0) return kErrInvalidFunction;
  out[0] = '\0';
  const dosdrive::Drive* d = drive >= 0 && drive < dosdrive::kDrives ? dosdrive::Get(drive) : nullptr;
  if (d == nullptr) return kErrInvalidDrive;
  // Name by name, so the separators stay "/" while a name's own characters are made showable.
  std::string text;
  const std::string& root = d->root.empty() ? std::string("/") : d->root;
  for (size_t at = 0; at < root.size();) {
    const size_t slash = root.find('/', at);
    const size_t end = slash == std::string::npos ? root.size() : slash;
    text += dosnames::HostToDos(std::string_view(root).substr(at, end - at));
    if (slash == std::string::npos) break;
    text += '/';
    at = slash + 1;
  }
  if (text.size() + 1 > static_cast<size_t>(size)) return kErrPathNotFound;
  std::memcpy(out, text.c_str(), text.size() + 1);
  if (readOnly != nullptr) *readOnly = d->readOnly;
  return kOk;
}

}  // namespace dos

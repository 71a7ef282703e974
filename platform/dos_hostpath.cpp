// The host path behind a DOS path, for the program services that hand files to host programs.
#include <cstring>
#include <string>

#include "platform/dos.h"
#include "platform/dos_dirtable.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"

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
    std::string name;
    if (!dosnames::ShortCreateName(r.last, &name)) return kErrPathNotFound;
    host = r.dirHost == "/" ? "/" + name : r.dirHost + "/" + name;
  }
  if (host.size() + 1 > static_cast<size_t>(size)) return kErrPathNotFound;
  std::memcpy(out, host.c_str(), host.size() + 1);
  return kOk;
}

}  // namespace dos

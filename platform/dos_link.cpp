// Recreating a symbolic link elsewhere on the same machine, as "cp -r" does: the file commands
// copy a link as a link and never through it.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos.h"
#include "platform/dos_dirtable.h"
#include "platform/dos_names.h"
#include "platform/dos_path.h"
#include "platform/dos_sys.h"

namespace dos {

int CopyLink(const char* from, const char* to) {
  dospath::Resolved source;
  if (const int error = dospath::Resolve(from, false, &source); error != kOk) return error;
  const dosdir::Entry* entry = source.Found();
  if (entry == nullptr) return kErrFileNotFound;
  if ((entry->flags & dosdir::kLink) == 0) return kErrAccessDenied;  // a mount point, a file
  char text[4096];
  const ssize_t n = dossys::Readlinkat(source.dir.Get(), entry->host.c_str(), text, sizeof text - 1);
  if (n < 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
  if (static_cast<size_t>(n) >= sizeof text - 1) return kErrAccessDenied;
  text[n] = '\0';
  dospath::Resolved target;
  if (const int error = dospath::Resolve(to, false, &target); error != kOk) return error;
  if (const int error = dospath::CheckChange(target); error != kOk) return error;
  if (target.last.empty() || target.Found() != nullptr) return kErrAccessDenied;
  std::string host;
  if (!dosnames::LongCreateName(target.last, &host)) return kErrPathNotFound;
  dosdir::InvalidateDir(target.dir.Get(), host);
  if (::symlinkat(text, target.dir.Get(), host.c_str()) != 0) {
    return dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  return kOk;
}

}  // namespace dos

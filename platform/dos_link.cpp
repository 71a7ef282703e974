// Recreating a symbolic link elsewhere on the same machine, as "cp -r" does: the file commands
// copy a link as a link and never through it.
#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_copy_naming.h"
#include "platform/dos_dirtable.h"
#include "platform/dos_path.h"
#include "platform/dos_sys.h"

namespace dos {

int CopyLink(const char* from, const char* dir, bool keepHostName) noexcept {
  doscopy::Naming n;
  if (const int error = doscopy::Prepare(from, dir, &n); error != kOk) return error;
  const dosdir::Entry* entry = n.source.Found();
  if ((entry->flags & dosdir::kLink) == 0) return kErrAccessDenied;  // a mount point, a file
  char text[4096];
  const ssize_t length = dossys::Readlinkat(n.source.dir.Get(), entry->host.c_str(), text, sizeof text - 1);
  if (length < 0) return dospath::FromErrno(errno, dospath::Doing::kFile);
  if (static_cast<size_t>(length) >= sizeof text - 1) return kErrAccessDenied;
  text[length] = '\0';
  std::vector<doscopy::Choice> choices;
  if (const int error = doscopy::Choices(n, doscopy::KeepNames(keepHostName), &choices); error != kOk) {
    return error;
  }
  int result = kErrPathNotFound;
  for (const doscopy::Choice& choice : choices) {
    dosdir::InvalidateDir(n.target.dir.Get(), choice.name);
    if (dossys::Symlinkat(text, n.target.dir.Get(), choice.name.c_str()) == 0) return kOk;
    // A link never replaces anything.
    if (errno == EEXIST) return kErrFileExists;
    if (errno != EINVAL && errno != ENAMETOOLONG && errno != EILSEQ) {
      return dospath::FromErrno(errno, dospath::Doing::kFile);
    }
    result = kErrInvalidName;
  }
  return result;
}

}  // namespace dos

// Recreating a symbolic link elsewhere on the same machine, as "cp -r" does: the file commands
// copy a link as a link and never through it, and replace a file or link the user agreed to
// replace in one step.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_copy_naming.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_copy_journal.h"
#include "platform/dos/tables/dos_copy_marks.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"

namespace dos {

namespace {

constexpr int kTemporaryTries = 1000;

// The link holding text replaces the file or link `name` of dir in one step: made under a
// temporary name first (in the journal before it is made, as links carry no marks), then renamed
// over the name. A DOS error.
int ReplaceWithLink(const dospath::Resolved& r, doschange::Change* change, const char* text,
                    const std::string& name) {
  const int dirFd = r.dir.Get();
  std::string temp;
  int error = EEXIST;
  for (int tries = 0; tries < kTemporaryTries && error == EEXIST; ++tries) {
    temp = doscopy::NextTemporaryName();
    if (const int recorded = dosjournal::Record(dirFd, r.dirHost, temp, doscopy::Role::kNewCopy, name, -1, 0, false);
        recorded != 0) {
      return dospath::FromErrno(recorded, dospath::Doing::kFile);
    }
    error = change->Symlink(text, temp) == 0 ? 0 : errno;
    if (error != 0) dosjournal::Withdraw(dirFd, r.dirHost, temp);
  }
  if (error != 0) return dospath::FromErrno(error, dospath::Doing::kFile);
  struct stat there {};
  int result = kOk;
  // What the name holds now: the user agreed to replace a file or a link, nothing else.
  if (dossys::Fstatat(dirFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 ||
      !(S_ISREG(there.st_mode) || S_ISLNK(there.st_mode)) || doscopy::WasPlaced(there.st_dev, there.st_ino)) {
    result = kErrFileExists;
  } else if (change->Replace(temp, name) != 0) {
    result = dospath::FromErrno(errno, dospath::Doing::kFile);
  }
  if (result != kOk) (void)change->Unlink(temp);
  return result;
}

}  // namespace

int CopyLink(const char* from, const char* dir, bool keepHostName, bool replace) noexcept {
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
  const int dirFd = n.target.dir.Get();
  doschange::Change change(&n.target);
  int result = kErrPathNotFound;
  for (const doscopy::Choice& choice : choices) {
    struct stat made {};
    if (change.Symlink(text, choice.name) == 0) {
      if (dossys::Fstatat(dirFd, choice.name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0) {
        doscopy::Placed(made.st_dev, made.st_ino);
      }
      return kOk;
    }
    if (errno == EEXIST) {
      // The name is taken: what holds it now decides, never what a listing showed.
      struct stat there {};
      if (dossys::Fstatat(dirFd, choice.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) return kErrFileExists;
      if (S_ISDIR(there.st_mode)) return kErrKindDiffers;
      if (!choice.mayReplace || doscopy::WasPlaced(there.st_dev, there.st_ino) ||
          !(S_ISREG(there.st_mode) || S_ISLNK(there.st_mode))) {
        return kErrFileExists;
      }
      if (!replace) return kErrNameTaken;
      result = ReplaceWithLink(n.target, &change, text, choice.name);
      if (result == kOk && dossys::Fstatat(dirFd, choice.name.c_str(), &made, AT_SYMLINK_NOFOLLOW) == 0) {
        doscopy::Placed(made.st_dev, made.st_ino);
      }
      return result;
    }
    if (errno != EINVAL && errno != ENAMETOOLONG && errno != EILSEQ) {
      return dospath::FromErrno(errno, dospath::Doing::kFile);
    }
    result = kErrInvalidName;
  }
  return result;
}

}  // namespace dos

#pragma once
// Path resolution: a DOS path to the host objects it names, from the drive's root without
// ever leaving it. ".." is taken lexically and stops at the root; links are followed only to
// places inside the drive; each component is looked up by alias, exact long name, then long
// name ignoring case. Also the errno to DOS error mapping. Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/tables/dos_dirtable.h"
#include "platform/host/dos_sys.h"

namespace dospath {

// An open directory (O_PATH) that a resolution and the cache of open paths may share.
class DirRef {
 public:
  DirRef() = default;
  explicit DirRef(dossys::Fd fd) : fd_(std::make_shared<dossys::Fd>(std::move(fd))) {}
  [[nodiscard]] int Get() const { return fd_ ? fd_->Get() : -1; }
  [[nodiscard]] bool Valid() const { return Get() >= 0; }

 private:
  std::shared_ptr<dossys::Fd> fd_;
};

// Where a resolved directory lies: inside its drive, or in one of the program's own places kept
// outside every drive on purpose.
enum class Place : uint8_t {
  kDrive,
  kSwapFolder,  // the run's private folder of the swap file (dos_swap.h)
  kUserConfig,  // the user's own configuration's directory (dos_user_config.h)
};

struct Resolved {
  int drive = 0;                    // 0 = A:
  Place place = Place::kDrive;
  DirRef dir;                       // the directory holding the last name
  std::string dirHost;              // host path of that directory
  std::vector<std::string> dosDir;  // its DOS path from the root, one alias per level
  dosdir::TablePtr table;           // its table
  std::string last;                 // the last component as given (trailing dots stripped);
                                    // empty when the path names the root itself
  int index = -1;                   // the last component's entry in table, -1 when absent
  bool crossedLink = false;         // a directory on the way was reached through a link

  [[nodiscard]] const dosdir::Entry* Found() const {
    return index >= 0 ? &table->entries[static_cast<size_t>(index)] : nullptr;
  }
};

// A host object reached through links: its parent directory and its name there ("." for a
// drive root).
struct Target {
  dossys::Fd dir;
  std::string dirHost;
  std::string name;
};

// Resolves every directory of path; the last component may be absent (Found() is null) and
// may hold wildcards when wildcards is true. Returns a DOS error.
[[nodiscard]] int Resolve(const char* path, bool wildcards, Resolved* out);
// Enters the directory an entry of r's table names (following a link inside the drive):
// a descriptor and host path. Returns a DOS error.
[[nodiscard]] int EnterEntry(const Resolved& r, const dosdir::Entry& entry, dossys::Fd* fd,
                             std::string* host);
// The object a link names, inside the drive: 0, EXDEV (it leads out), ELOOP or an errno.
[[nodiscard]] int FollowLink(int drive, int dirFd, const std::string& dirHost, const std::string& name,
                             Target* target);
// Stat of a link's target inside the drive; 0 or an errno as FollowLink.
[[nodiscard]] int StatLink(int drive, int dirFd, const std::string& dirHost, const char* name,
                           struct stat* st);
// The DOS path ("WORK\SUB") of a host directory given as components below the drive root.
// Stops at the first component it cannot find; returns how many it converted.
int HostToDos(int drive, const std::vector<std::string>& components, std::string* dosPath);
// Opens the drive's root directory (O_PATH). Returns a DOS error.
[[nodiscard]] int OpenRoot(int drive, dossys::Fd* fd);
// Lets go of the directories kept open from recent resolutions (they would keep a removable
// medium from being unmounted): when the machine waits for the user, and when drives change.
void ForgetOpenPaths();
// Forgets the paths resolved lately: after anything a resolution rests on changed through the
// layer (a name, a table, an attribute). Letting go of the open paths forgets them too.
void ForgetResolved();
// The same for the paths that went through the directory changed alone.
void ForgetResolved(dosdir::DirId changed);
// A directory removed through the layer: the paths resolved and kept open through it go.
void ForgetDirectory(dosdir::DirId gone);

// DOS errors for errno values, by what was being done.
enum class Doing { kFile, kPath, kRead, kWrite };
[[nodiscard]] int FromErrno(int error, Doing doing);
// The checks of every change: a read-only drive is write protected, and nothing is changed
// through a link. The run's swap folder is none of the drive's, so neither applies to it.
// Returns a DOS error.
[[nodiscard]] int CheckChange(const Resolved& r);
// The checks of a change that brings something new into r's directory (a file or directory
// made, a copy placed, a name renamed in): CheckChange's, and the directory must still be inside
// its drive, which another program may have moved it (or one above it) out of, or removed it
// from, while the layer held it (kErrDirectoryGone). Returns a DOS error.
[[nodiscard]] int CheckArrival(const Resolved& r);

}  // namespace dospath

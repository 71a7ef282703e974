#pragma once
// The desktop's trash (the freedesktop.org trash: the home trash under the user's data folder,
// or .Trash/UID and .Trash-UID at the top of another mount), reached through GLib's GIO so that
// where a file goes and the record written beside it are those every desktop reads back.
// Internal to platform/: the program's core reaches it through dos.h.
#include <string>

namespace hosttrash {

enum Result : int {
  kTrashed = 0,
  kNoTrash = 1,  // this file system has no trash, or one cannot be made (nothing was changed)
  kGone = 2,     // nothing is at the path any more
  kDenied = 3,   // the system refused (permissions, a busy mount point)
  kFailed = 4,   // any other failure; nothing was changed
};

// Moves the file, link or whole directory at the absolute host path into the trash of its file
// system with its record, in one rename. A link goes itself, never what it leads to.
[[nodiscard]] Result Trash(const std::string& hostPath);

// Whether the entry at hostPath could go to a trash now: GIO's answer, which knows the mounts
// it never trashes on (tmpfs and the like) and a trash that cannot be made.
[[nodiscard]] bool CanTrash(const std::string& hostPath);

// Whether a file system is mounted anywhere below the directory at hostPath: such a directory
// does not go to the trash whole, where emptying the trash would empty that file system too.
[[nodiscard]] bool HoldsMount(const std::string& hostPath);

// The home directory and the user's data folder as GIO sees them (the home trash is in the
// latter, for files on the former's file system).
[[nodiscard]] std::string HomeDir();
[[nodiscard]] std::string DataDir();

// The text of a trash record (a .trashinfo file) for an entry that stood at `original` (an
// absolute path, or one relative to the top of the mount whose trash keeps it), deleted now, as
// GIO writes it: the path URL-escaped, the time local.
[[nodiscard]] std::string RecordText(const std::string& original);

}  // namespace hosttrash

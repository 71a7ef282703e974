#pragma once
// Files without a name made ahead: a copy of many files into one directory takes, for each file,
// a nameless file the helper thread (dos_helper_thread.h) made while earlier files were copied,
// a few at a time, so that the making costs the copy little. Such a file leaves no trace when it
// is not used: it goes when its descriptor is closed. Internal to the DOS file services (platform/dos/).
#include <sys/types.h>

#include <cstddef>

namespace tempahead {

// A file without a name (O_TMPFILE, read-write, close-on-exec) made with mode in the open
// directory dir, whose device and inode are dev and ino: one made ahead for this directory and
// mode when there is one, else one made now. Counted as the host's openat call either way, and
// failed as it when a fault is injected (dos_faults.h). When few are left, more are made ahead.
// A descriptor, or -1 with errno as openat.
int Make(int dir, dev_t dev, ino_t ino, mode_t mode);
// Closes what was made ahead and lets the directory go.
void Drop();
// The same when the directory made ahead in is the one of dev and ino (which was removed).
void Forget(dev_t dev, ino_t ino);
// For tests: how many files made ahead are waiting.
[[nodiscard]] size_t Ready();

}  // namespace tempahead

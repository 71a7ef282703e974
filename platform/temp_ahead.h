#pragma once
// Files without a name made ahead: a copy of many files into one directory takes, for each file,
// the nameless file the entry reader's helper thread made while the previous file was copied, so
// the making costs the copy nothing. Such a file leaves no trace when it is not used: it goes
// when its descriptor is closed. Internal to platform/dos*.cpp.
#include <sys/types.h>

namespace tempahead {

// A file without a name (O_TMPFILE, read-write, close-on-exec) made with mode in the open
// directory dir, whose device and inode are dev and ino: the one made ahead for this directory
// and mode when there is one, else one made now. The next one is then made ahead. A descriptor,
// or -1 with errno as openat.
int Make(int dir, dev_t dev, ino_t ino, mode_t mode);
// Closes what was made ahead and lets the directory go.
void Drop();
// The same when the directory made ahead in is the one of dev and ino (which was removed).
void Forget(dev_t dev, ino_t ino);
// For tests: whether a file made ahead is waiting.
[[nodiscard]] bool Ready();

}  // namespace tempahead

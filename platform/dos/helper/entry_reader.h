#pragma once
// Reads the stat and one stored attribute of many names of a directory, the work shared with
// the helper thread (dos_helper_thread.h): a listing of thousands of files spends its time in the
// kernel's lookups of each name, which two cores do side by side. Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace entryreader {

// What is learnt of one name: its stat, or the errno of the stat; then the length of the
// attribute's value in value, or -1 with the errno of the read (0 when it was not read).
struct EntryRead {
  int statError;
  struct stat st;
  ssize_t stored;
  int storedError;
  unsigned char value[128];
};

// Work the caller does while the helper reads.
using Meanwhile = void (*)(void* context);

// Fills out[i] for names[i] of the open directory dir (any descriptor of it, O_PATH too), never
// following a final link; for each name that is not a link, the value of the extended attribute
// key too (none when key is null). The stats are counted as the host's fstatat calls on this
// thread, in the order of the names, and an injected fault fails the stat of its name
// (dos_faults.h); the rest is done with the host calls in force, uncounted. A file system that
// has no extended attributes is asked once a thread, not once a name. meanwhile, when given, is
// called with context on this thread while the helper reads, before this thread reads too.
void ReadAll(int dir, const char* const* names, size_t count, const char* key, EntryRead* out,
             Meanwhile meanwhile = nullptr, void* context = nullptr);

}  // namespace entryreader

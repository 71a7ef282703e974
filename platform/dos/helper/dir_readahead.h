#pragma once
// Directories listed ahead: while a walk works on one directory, the helper thread
// (dos_helper_thread.h) lists the ones the walk goes to next, so that their names are at hand
// when it gets there. A listing is handed out only while the directory's times are those it was
// read under. Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dirahead {

// Lists the directories names (relative to the open directory dir, "../x" for a sibling) on the
// helper thread after its other work: they are likely to be listed soon. A listing is kept only
// when the directory's last change was more than settle nanoseconds before it was read, so that
// any later change shows in its times. dir may be closed on return. 0, or -1 with errno when dir
// cannot be kept open (its copy is made with the host's counted fcntl).
int Queue(int dir, const char* const* names, size_t count, int64_t settle);
// The listing read ahead of the directory st describes (getdents64 records), when one was read
// under the times st shows; it is handed out once. False when there is none.
bool Take(const struct stat& st, std::vector<char>* records);
// Forgets every listing and every directory still to list.
void Drop();
// Forgets the listing of a directory that was removed, and that it was listed: the host may give
// its inode number to the next directory made, which is then listed as any other.
void Forget(dev_t dev, ino_t ino);
// For tests: directories queued or being listed; listings kept.
[[nodiscard]] size_t Pending();
[[nodiscard]] size_t Kept();

}  // namespace dirahead

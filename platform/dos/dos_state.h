#pragma once
// What doshost::Reset clears besides the drives: the open handles and the searches.
// Internal to the DOS file services (platform/dos/).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace dosstate {

void CloseAllHandles();  // dos_files.cpp
void ForgetSearches();   // dos_find.cpp

// Handles of copies on their way to their names (dos_files.cpp, for dos_copy.cpp).
struct CopyHandle {
  int fd;
  int drive;
  std::string dirHost;  // the directory the copy was begun in
  dev_t dirDev;
  ino_t dirIno;
  std::string host;  // its temporary name there, "" while it has none
  uint32_t allowed;  // the permission bits the umask lets a new file have
};
// Takes the descriptor into a free handle (writable, binary); a DOS error, fd closed on failure.
[[nodiscard]] int AdoptCopy(const CopyHandle& copy, int* handle);
[[nodiscard]] bool CopyOf(int handle, CopyHandle* out);
// Frees the handle without closing its descriptor (the caller has taken it over).
void ForgetCopy(int handle);
// The stat of the file last opened for reading in this burst of calls, when it is the file
// (dev, ino): a copy carries its source's bits and times as they were when it was read.
[[nodiscard]] bool OpenedLately(dev_t dev, ino_t ino, struct stat* st);
// Whether now (a fresh stat) is the file last opened for reading, unchanged since it was opened.
[[nodiscard]] bool UnchangedSinceRead(const struct stat& now);

}  // namespace dosstate

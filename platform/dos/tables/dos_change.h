#pragma once
// Every change the DOS services make to the host's names and attributes goes through here: the
// one place that keeps what a burst remembers (dos_burst.h) right around a change, so that no
// caller writes the before, after-success and on-failure steps out by hand.
//
// A Change is one directory being changed. Each of its steps is one host call (with the call's
// result and errno) and the memory's updates around it:
//  - before: the change is announced (the directory's times it leaves are taken as the layer's
//    own, the paths resolved through it are forgotten, a search sees that names may have moved);
//  - on failure: what the memory says of the names the step would have made or changed is read
//    again at the next look;
//  - after success: MakeDirectory, Remove and Move put the new entry into the table in place or
//    take the old one out at once; any other step leaves its names unsettled until Added,
//    Removed or Restamped is told, and what is still unsettled when the Change goes is read
//    again at the next look.
// A step that may give space back marks the drive's free space to be read again.
//
// Writes that change no name (an open file's mode, times and marks, data written) are the free
// functions at the end. Internal to the DOS file services (platform/dos/); the test change_object_only checks that
// nothing else makes these host calls.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos/tables/dos_dirtable.h"

namespace dospath {
struct Resolved;
}

namespace doschange {

// Whom a change tells of its steps.
enum class Told : uint8_t {
  kNow,    // the directory's table and paths, around each step
  kAtEnd,  // a directory known by its descriptor alone: its memory of the names changed, when
           // the Change goes
  kNever,  // a directory whose table is being built now (it reads the names again itself), a
           // journal's directory at start-up, or the folders made for the user's configuration
           // file or in the desktop's trash (a drive showing them sees them at its next burst)
};

class Change {
 public:
  // A change of the directory id, open as dirFd (its host path dirHost), on drive.
  Change(int drive, int dirFd, std::string dirHost, dosdir::DirId id);
  // The same for the directory r resolved to. Its table is let go of here, so that the table is
  // changed in place, not copied.
  explicit Change(dospath::Resolved* r);
  // A change of the directory dirFd told as told (not kNow); drive -1 when none.
  Change(int drive, int dirFd, Told told);
  ~Change();
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

  [[nodiscard]] int DirFd() const { return dirFd_; }

  // Steps settled at once on success: a new directory; an entry removed (unlinkat flags; a
  // directory removed takes along everything kept of it, gone being its inode); an entry moved
  // to another directory's change (was: what the table knew of it, kept where it still holds).
  int MakeDirectory(const std::string& name, mode_t mode);
  int Remove(const std::string& name, int flags = 0, ino_t gone = 0);
  int Move(const std::string& name, Change* to, const std::string& toName, const dosdir::Entry& was);

  // Steps whose names stay unsettled. Create returns the descriptor of the new file it made, or
  // -1: O_CREAT | O_EXCL is always added, so that nothing already there is ever opened.
  int Create(const std::string& name, int flags, mode_t mode);
  int Link(int fd, const std::string& name);  // an open file given a name; refused where taken
  int Symlink(const char* text, const std::string& name);     // refused where taken
  int Rename(const std::string& from, const std::string& to);  // refused where taken
  int Exchange(const std::string& a, const std::string& b);
  int Replace(const std::string& from, const std::string& to);  // only over what was agreed to
  int Unlink(const std::string& name);
  // An entry that leaves the drives' reach: moved by name into a directory no drive's memory
  // is told of (the desktop's trash; refused where taken), or through a step no host-call row
  // makes (GIO's trash), told before it (Leaving) and after it (Left: went or not; gone, the
  // inode of a directory that went).
  int MoveOut(const std::string& name, int toDirFd, const std::string& toName);
  void Leaving() const { Announce(); }
  void Left(const std::string& name, bool went, ino_t gone = 0);
  // Attribute writes: the entry's data alone changes (a failed one has it read again).
  int SetMode(const std::string& name, mode_t mode);
  int SetStored(const std::string& name, const char* key, const void* value, size_t size);
  // Where a file's old data goes (a removal, a truncation, a copy dropped): free space is read
  // again.
  void FreesSpace() const;

  // What the host holds now after unsettled steps. Added: the name holds a new entry (fresh: the
  // stat of a plain file the layer has just made, without stored attributes); Removed: the name
  // holds nothing; Restamped: the entry keeps its name and has this attribute now; Unknown: what
  // the name holds is to be read again.
  void Added(const std::string& name, const struct stat* fresh = nullptr);
  void Removed(const std::string& name);
  void Restamped(const std::string& name, uint8_t attribute);
  void Unknown(const std::string& name);

 private:
  void Announce() const;
  int Failed(int result, const std::string& name);
  int Changed(int result, const std::string& name);
  void Settle(const std::string& name);

  int drive_;
  int dirFd_;
  std::string dirHost_;
  dosdir::DirId id_;
  Told told_;
  std::vector<std::string> unsettled_;  // names changed, to be read again
  std::vector<std::string> touched_;    // entries whose data alone changed
};

// Writes that change no name, each one host call. None of them needs the tables told: the file is
// a copy on its way (no name yet, or a temporary name no table shows as a file of the user's), a
// mark no listing shows, or the caller tells Written.
int SetFileMode(int fd, mode_t mode);
int SetFileTimes(int fd, const struct timespec times[2]);
int SetFileMark(int fd, const char* key, const void* value, size_t size);
int SetNamedMark(int dirFd, const char* name, const char* key, const void* value, size_t size);
int RemoveMark(const char* path, const char* key);
// An open file's mark taken off: a file that has left the drives (a replaced file in the trash).
int RemoveFileMark(int fd, const char* key);
// An open file's data or times changed (bytes written, counted against the drive's free space
// when given; a new time): its entry in the directory dir is read again at the next look.
void Written(dosdir::DirId dir, const std::string& host, int drive = -1, uint64_t bytes = 0);

}  // namespace doschange

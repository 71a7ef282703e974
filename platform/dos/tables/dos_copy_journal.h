#pragma once
// The journal of the copies' temporaries, for file systems that cannot carry their marks (no
// user attributes: exFAT, vfat, many FUSE and network file systems) and for the moment before a
// named temporary exists to be marked.
//
// Each run writes its records to a file of its own under $XDG_STATE_HOME/zephanor/journal
// (~/.local/state when unset), made readable by the user alone and held (doscopy::Hold) for the
// run's whole life. A record is written and synced before the step a kill could strand: a named
// temporary made, an old file stepped aside. A later run settles the records of runs that are
// gone (their journal held by nobody) at start-up and when it next reads such a directory, with
// the same care as the marks: only the running user's plain files that no run holds, found by
// the inode recorded (or, for a temporary still to be made, its name and an empty file), restored
// only under a plain name of their own directory, never over anything. A record whose directory
// cannot be reached now (a drive that is away, read-only, or refuses) is kept for a later run; one
// whose directory is gone is dropped with it.
// Internal to the DOS file services (platform/dos/).
#include <sys/types.h>

#include <string>

#include "platform/dos/tables/dos_copy_marks.h"

namespace dosjournal {

// What a temporary in the directory dirFd (host path dirHost) is: its role, the name it stands
// for, the open file itself (fileFd; -1 while it is still to be made, then temp names it), whether
// its data is whole (an old file, a finished copy) and, for an old file, the inode of the copy
// that replaces it. The file is known again by its inode with
// its birth time and, where its data no longer changes (an old file, a finished copy), its size
// and modification time: a file that took the inode number later is not it. Written and synced
// before the step is taken; 0, or an errno (the step must not be taken then).
[[nodiscard]] int Record(int dirFd, const std::string& dirHost, const std::string& temp, doscopy::Role role,
                         const std::string& standsFor, int fileFd, ino_t replacement, bool whole);

// The name temp, recorded as a temporary still to be made, was not made by this run (it was
// taken meanwhile): a later run must not act on it.
void Withdraw(int dirFd, const std::string& dirHost, const std::string& temp);

// This run has no temporaries left: its records go.
void Clear();

// Settles the records of ended runs: every one (dirFd < 0), or those of the directory dirFd.
// True when a file of that directory changed.
bool SettleEnded(int dirFd);

// Lets go of this run's journal and of those taken over, as a run that ended would (tests).
void Forget();

// Where the journals are kept (tests).
[[nodiscard]] std::string Folder();

}  // namespace dosjournal

#pragma once
// The marks that tell a temporary file of a copy from a user's file of a similar name, and the
// tidying of the temporaries a program left behind when it stopped in the middle of a copy.
//
// A temporary name is ZK######.$$$. Beyond its name, a file of ours carries the extended
// attribute user.zephanor.copy: which run of the program made it (boot, process and its start
// time, so a run still going is never disturbed), its role, and the host name it stands in for:
// - kNewCopy: a complete or partial copy not yet in place: it can always go (the source of a
//   move is removed only after its copy is in place);
// - kOldTarget: an old file stepping aside for its replacement: it goes once the whole
//   replacement holds its name, and goes back to its name where the name has been left empty.
// The replacement of an old file is exchanged with it in one step, so its name never stays empty
// except where the file system lacks the exchange (see dos_copy.cpp).
// Internal to platform/dos*.cpp.
#include <string>
#include <string_view>
#include <vector>

namespace doscopy {

enum class Role : char { kNewCopy = 'N', kOldTarget = 'O' };

// Whether a host name has the form of our temporary names.
[[nodiscard]] bool LooksTemporary(std::string_view name);
// The temporary name with this number.
[[nodiscard]] std::string TemporaryName(int number);

// Marks the open file fd, or the file name in the directory dirFd. 0, or an errno; a file
// system without user attributes (ENOTSUP) is not an error: its temporaries go unmarked.
[[nodiscard]] int MarkOpen(int fd, Role role, const std::string& standsFor);
[[nodiscard]] int MarkNamed(int dirFd, const std::string& name, Role role, const std::string& standsFor);
// Takes the mark off again (a replacement that is in place, an old file back at its name).
void Unmark(int dirFd, const std::string& name);

// Settles the temporaries among names (the host names of directory dirFd) that runs which have
// ended left behind; true when anything in the directory changed.
bool TidyDirectory(int dirFd, const std::vector<std::string>& names);

// Tries to settle one temporary of this run (the drive may have come back); true when it is
// done with, or no longer there. replaced: the whole replacement of an old file holds its name.
bool SettleOwn(int dirFd, const std::string& name, Role role, const std::string& standsFor, bool replaced);

}  // namespace doscopy

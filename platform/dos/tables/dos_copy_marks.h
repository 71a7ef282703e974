#pragma once
// The marks that tell a temporary file of a copy from a user's file of a similar name, and the
// tidying of the temporaries a program left behind when it stopped in the middle of a copy.
//
// A temporary name is ZK######.$$$. Beyond its name, a file of ours carries the extended
// attribute user.zephanor.copy: the user and the run of the program that made it (user id, boot,
// process and its start time), its role, and the host name it stands in for:
// - kNewCopy: a complete or partial copy not yet in place: it can always go (the source of a
//   move is removed only after its copy is in place);
// - kOldTarget: an old file stepping aside for its replacement: it goes once the whole
//   replacement holds its name, and goes back to its name where the name has been left empty.
// The replacement of an old file is exchanged with it in one step, so its name never stays empty
// except where the file system lacks the exchange (see dos_copy.cpp).
//
// A run proves it is alive by a lock on each temporary it holds (Hold): the kernel drops it when
// the process ends, however it ends, and every run sees it, in any PID namespace. Nothing in a
// mark is trusted: the tidy touches only a plain file of the running user, under a mark naming
// that user, that no run holds, and a name it stands for is only ever a plain name in the
// temporary's own directory, restored there without replacing anything. Anything else is left
// exactly where it is.
// Internal to the DOS file services (platform/dos/).
#include <string>
#include <string_view>
#include <vector>

namespace doschange {
class Change;
}

namespace doscopy {

enum class Role : char { kNewCopy = 'N', kOldTarget = 'O' };

// Whether a host name has the form of our temporary names.
[[nodiscard]] bool LooksTemporary(std::string_view name);
// The temporary name with this number.
[[nodiscard]] std::string TemporaryName(int number);
// The next temporary name of this run's round of them.
[[nodiscard]] std::string NextTemporaryName();

// Holds the open file fd for this run until the last descriptor of its opening is closed: other
// runs then leave it alone. 0, or an errno.
[[nodiscard]] int Hold(int fd);
// Holds fd (open for writing) for this run alone: fails while any other opening holds it.
[[nodiscard]] int Claim(int fd);
// Whether any opening of fd's file other than fd's own holds it.
[[nodiscard]] bool Held(int fd);

// Whether name could be a name a temporary stands for: a plain name of the same directory.
[[nodiscard]] bool PlainName(std::string_view name);

// Marks the open file fd, or the file name in the directory dirFd. 0, or an errno; ENOTSUP on a
// file system without user attributes (its temporaries go in the journal instead).
[[nodiscard]] int MarkOpen(int fd, Role role, const std::string& standsFor);
[[nodiscard]] int MarkNamed(int dirFd, const std::string& name, Role role, const std::string& standsFor);
// Takes the mark off again (a replacement that is in place, an old file back at its name).
void Unmark(int dirFd, const std::string& name);
// The same for the open file fd, wherever it is now (an old file gone to the trash).
void UnmarkOpen(int fd);

// Settles the temporaries among names (the host names of the directory change is of) that runs which have
// ended left behind; true when anything in the directory changed.
bool TidyDirectory(doschange::Change* change, const std::vector<std::string>& names);

// Tries to settle one temporary of this run (the drive may have come back); true when it is
// done with, or no longer there. replaced: the whole replacement of an old file holds its name.
bool SettleOwn(doschange::Change* change, const std::string& name, Role role, const std::string& standsFor,
               bool replaced);

}  // namespace doscopy

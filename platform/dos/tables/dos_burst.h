#pragma once
// A burst: the DOS services' calls between two waits for the user (a command and what it does).
// Within one, what other programs change on the host need not be seen, and the layer's own
// changes always are; so what was learned of the host once in a burst is remembered for the rest
// of it. This is the one place that says what is remembered, when each memory goes, and when a
// directory's table may be trusted; the cache (dos_dirtable.cpp) enforces it through the two
// functions below, and every change is kept right by the change object (dos_change.h).
//
// What a burst remembers, and when each memory is dropped:
//  - directory tables (dos_dirtable.h): a table is trusted without a host call while MayTrust
//    says so; it is checked against its directory again at its first use in the next burst, and
//    is read again when it is older than kMaxAge outside a burst that checked it. A change
//    through the layer updates it in place or marks the names it touched to be read again; a
//    removed directory takes its table along at once.
//  - the paths resolved lately and the directories kept open for them (dos_path_memory.h):
//    answered only while the table of their directory may be trusted; forgotten at every change
//    of a directory they pass through (a change in their own directory only has their last name
//    looked up again), and the open directories let go at every wait (they would keep a
//    removable medium from being unmounted).
//  - the 8.3 names of directories whose tables left the cache: kept for a burst whatever their
//    number, trimmed to the least lately used when the next begins.
//  - listings read ahead and a nameless file made ahead: dropped at every wait.
//  - a drive's free space (dos_drive.h): read once a burst, counted down by what the layer
//    writes, read again after anything that may give space back.
//  - the permission bits a new file may have in a directory, the stat of the file last opened
//    for reading, whether a directory is still inside its drive: for the burst they were learned
//    in.
// InvalidateAll (the drives change) drops the tables, the names held, the paths and the listings
// read ahead, and begins a new burst, which ends every memory kept for the burst it was learned in.
//
// The rule that outranks all of it: memory may decide what to show and where to look, never a
// step that destroys or replaces. Such a step is decided on the host's answer at that moment: a
// call that refuses an existing name (linkat, renameat with RENAME_NOREPLACE or a fresh look where
// the file system lacks it, O_EXCL, mkdirat, symlinkat), or a fresh look at that one name (the old
// file a copy replaces, opened and checked; a move's source deleted only while it is the file
// copied; a temporary settled only on its own stat and lock). A file found where memory saw none
// is the caller's to ask about (kErrNameTaken). Internal to the DOS file services (platform/dos/).
#include <chrono>
#include <cstdint>

namespace dosburst {

// Outside a burst that checked it, a table older than this is read again even when its directory
// looks unchanged: files can be rewritten in place without touching their directory.
constexpr std::chrono::seconds kMaxAge{2};
// Directory times come from a coarse clock: a table built within this long after its
// directory's last change is not settled (its times may not show a change made just after).
constexpr int64_t kSettleNanoseconds = 100'000'000;

// What the cache knows of one table, as far as trusting it goes.
struct TableState {
  uint64_t checked = 0;          // the burst in which it was last found to match its directory
  bool settled = false;          // built long enough after the directory's last change
  bool staleNames = false;       // names changed through the layer wait to be read again
  bool touchedEntries = false;   // entries' data changed through the layer wait to be read again
  std::chrono::steady_clock::time_point built;
};

// What a table is to be trusted for.
enum class Use : uint8_t {
  kWithoutLooking,  // answered with no host call at all
  kPassingThrough,  // the same for a directory a path only passes through: looked at, never
                    // changed in place, so it holds in its burst however lately it changed
  kTimesUnchanged,  // the directory's times were seen just now, the same as the table's
  kNamesKept,       // its names are kept (the directory's times unchanged, or the layer's own
                    // change of names put into it in place); entries whose data alone waits to
                    // be read again are read then
};

// The time rule: a table is current in the burst that checked it, otherwise for kMaxAge after
// it was built.
[[nodiscard]] bool Young(const TableState& table, uint64_t burst, std::chrono::steady_clock::time_point now);

// The one trust predicate: whether a table may stand for its directory now, for use, in burst.
[[nodiscard]] bool MayTrust(const TableState& table, Use use, uint64_t burst,
                            std::chrono::steady_clock::time_point now);

}  // namespace dosburst

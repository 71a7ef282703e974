#pragma once
// The test runs' check of the tables kept in place: at each wait for the user, every directory
// table that the layer's own changes updated in place since the last wait is compared with a
// fresh read of its directory, and a difference stops the program at once with both sides named
// (the cache must never show what the host does not hold). The check is on where the environment
// has ZEPHANOR_TABLE_CHECK=1, which the end-to-end harness sets for every run; it reads the host
// with plain system calls, outside the counted host-call table, so a run's host calls, crash
// points and injected faults are the same with it and without. Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>

#include <string>

#include "platform/dos/tables/dos_dirtable.h"

namespace dosdir {

// Whether this run checks its tables (read from the environment once).
[[nodiscard]] bool TableCheckOn();
// What differs between table and a fresh read of its directory dirHost, when the directory still
// is the table's and shows the times the table last saw (mtime, ctime); otherwise, and when
// nothing differs, "". Another program's change shows in the directory's times and is passed
// over: the next burst reads such a directory again anyway.
[[nodiscard]] std::string TableDifference(const Table& table, const std::string& dirHost,
                                          const struct timespec& mtime, const struct timespec& ctime);

}  // namespace dosdir

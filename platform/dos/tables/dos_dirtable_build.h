#pragma once
// Building a directory's table, and reading one entry of it again. Internal to
// platform/dos/tables/dos_dirtable*.cpp.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/helper/entry_reader.h"
#include "platform/dos/tables/dos_dirtable.h"

namespace dosdir {

// Entries are kept in host-name order; this finds where a host name stands among them.
inline bool HostBefore(const Entry& e, std::string_view host) { return e.host < host; }

// What a directory entry's stat st says: attribute, flags, date, time and size. 0 or an errno.
// read: what the entry reader already learned of its stored attribute, if anything.
[[nodiscard]] int FillEntry(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
                            const std::string& name, struct stat st, Entry* entry, bool* noXattr,
                            const entryreader::EntryRead* read = nullptr);
// The same after a stat of the name.
[[nodiscard]] int ReadEntry(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
                            const std::string& name, Entry* entry, bool* noXattr);

// Builds the table of a directory. With a previous table, an entry whose name and inode are
// unchanged and that is not among the stale names keeps what was read about it before, so a
// directory that changes one file at a time costs one stat a change, not one per entry. before:
// the aliases its entries were shown with, kept. 0 or an errno.
[[nodiscard]] int Build(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
                        const Table* previous, const std::vector<std::string>& stale, const Table* before,
                        std::shared_ptr<Table>* out);

}  // namespace dosdir

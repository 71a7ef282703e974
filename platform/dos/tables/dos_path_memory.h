#pragma once
// The paths resolved lately: a command names one path several times in a row, so a path (or
// another name in the same directory) is answered from what was remembered of it while its
// directory's table may be trusted. What a burst remembers and its rule: dos_burst.h.
// Internal to platform/dos/tables/dos_path*.cpp.
#include <cstddef>
#include <string>

#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"

namespace dospath {

// The most directories a remembered resolution went through, the root first.
constexpr size_t kRememberedLevels = 16;

// Remembers path (as given, from the current directory current) and what it resolved to, with
// every directory it went through (levels, levelCount of them; more than kRememberedLevels are
// not remembered).
void RememberResolved(const char* path, bool wildcards, const std::string& current, const Resolved& resolved,
                      const dosdir::DirId* levels, size_t levelCount);

// A path resolved lately, or one in the same directory, answered from what was remembered of
// it: true with out filled. Only while the directory's table is still trusted in this burst.
[[nodiscard]] bool FromRemembered(const char* path, size_t length, bool wildcards, int drive,
                                  const dosdrive::Drive& d, Resolved* out);

// The entry of a last name in table; -1 for none, a pattern or the root itself.
[[nodiscard]] int FindLast(const dosdir::Table& table, const std::string& last);

// Forgets every path that went through the directory gone (it was removed).
void ForgetResolvedThrough(dosdir::DirId gone);

}  // namespace dospath

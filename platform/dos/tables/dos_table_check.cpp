// The test runs' check of the tables kept in place against a fresh read of their directories.
#include "platform/dos/tables/dos_table_check.h"

#include <dirent.h>
#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>

#include "platform/dos/tables/dos_codes.h"
#include "platform/host/file_time.h"

namespace dosdir {
namespace {

struct Seen {
  uint64_t ino = 0;
  struct stat st {};
  bool statted = false;
};

struct DirCloser {
  void operator()(DIR* dir) const { (void)closedir(dir); }
};

// The names of the open directory with their inodes and lstat.
void ReadFresh(DIR* dir, std::map<std::string, Seen>* names) {
  const int fd = dirfd(dir);
  while (const dirent* d = readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    Seen seen;
    seen.ino = static_cast<uint64_t>(d->d_ino);
    seen.statted = fstatat(fd, d->d_name, &seen.st, AT_SYMLINK_NOFOLLOW) == 0;
    names->emplace(d->d_name, seen);
  }
}

// What differs between one entry and what the host holds under its name; "" when nothing.
std::string EntryDifference(const Entry& e, const Seen& seen) {
  if (e.flags & kMount) return std::string();  // its own inode is not the one listed
  if (e.ino != seen.ino) return "another inode";
  if (!seen.statted || (e.flags & (kLink | kSpecial | kBroken)) != 0) return std::string();
  const bool directory = S_ISDIR(seen.st.st_mode);
  if (directory != ((e.attribute & dos::kAttrDirectory) != 0)) return "directory or not";
  if (S_ISREG(seen.st.st_mode) && e.size != static_cast<uint64_t>(seen.st.st_size)) return "size";
  if (((seen.st.st_mode & 0222) == 0) != ((e.attribute & dos::kAttrReadOnly) != 0)) return "read-only";
  return std::string();
}

}  // namespace

bool TableCheckOn() {
  static const bool on = [] {
    const char* value = std::getenv("ZEPHANOR_TABLE_CHECK");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  return on;
}

std::string TableDifference(const Table& table, const std::string& dirHost, const struct timespec& mtime,
                            const struct timespec& ctime) {
  const std::unique_ptr<DIR, DirCloser> dir(opendir(dirHost.c_str()));
  if (dir == nullptr) return std::string();
  struct stat st {};
  if (fstat(dirfd(dir.get()), &st) != 0 || st.st_dev != table.dev || st.st_ino != table.ino ||
      !filetime::SameTime(st.st_mtim, mtime) || !filetime::SameTime(st.st_ctim, ctime)) {
    return std::string();  // not the table's directory now, or changed by another program
  }
  std::map<std::string, Seen> fresh;
  ReadFresh(dir.get(), &fresh);
  std::unordered_set<std::string> aliases;
  for (const Entry& e : table.entries) {
    if (e.flags & kProgram) continue;
    if (!aliases.insert(e.alias.data()).second) return "the alias " + std::string(e.alias.data()) + " twice";
    const auto there = fresh.find(e.host);
    if (there == fresh.end()) return "\"" + e.host + "\" listed, not on the host";
    if (const std::string what = EntryDifference(e, there->second); !what.empty()) {
      return "\"" + e.host + "\": " + what;
    }
    fresh.erase(there);
  }
  if (!fresh.empty()) return "\"" + fresh.begin()->first + "\" on the host, not listed";
  return std::string();
}

}  // namespace dosdir

#pragma once
// Directory tables: one directory's names, aliases and stat data, built with one pass of
// getdents and stat and kept while the directory is unchanged, so a walk that re-opens a parent
// and skips the entries it has consumed does not read the directory again.
// Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos/tables/dos_names.h"

namespace dosdir {

// Entry flags.
enum : uint8_t {
  kLink = 0x01,      // a symbolic link (shown as its target)
  kMount = 0x02,     // a directory on another file system than its parent
  kBroken = 0x04,    // a link that leads out of the drive, nowhere, or round in a loop
  kProgram = 0x08,   // the program file under its DOS name (Z:\ZEPHANOR.EXE)
  kSpecial = 0x10,   // neither a regular file nor a directory (device, pipe, socket)
};

struct Entry {
  std::string host;      // the name in the host directory
  std::string longName;  // the long name in code page 437
  bool exact = true;     // longName is the host name exactly: no character replaced by "_"
  dosnames::Alias alias;
  uint8_t attribute = 0;
  uint8_t flags = 0;
  uint16_t date = 0;
  uint16_t time = 0;
  uint64_t size = 0;
  uint64_t ino = 0;  // the directory entry's own inode, to tell a replaced file from a kept one
};

// Hashes std::string and std::string_view alike, so a lookup needs no std::string of its key.
struct NameHash {
  using is_transparent = void;  // NOLINT(readability-identifier-naming): the standard library asks for this name
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
// A host name and where its entry last stood: a hint, checked before it is used, as entries
// coming and going before it move it.
struct Located {
  std::string host;
  size_t hint = 0;
};
using NameMap = std::unordered_map<std::string, Located, NameHash, std::equal_to<>>;
using NameMultimap = std::unordered_multimap<std::string, std::string, NameHash, std::equal_to<>>;

struct Table {
  dev_t dev = 0;
  ino_t ino = 0;
  int drive = 0;
  // False for a table built for sizes and names alone (StoredUnread): its entries' hidden,
  // system and archive bits were not read, and it serves only while such a listing goes on.
  bool storedRead = true;
  // In host-name order: stable whatever order getdents gives. A deque, so that entries leaving
  // from the front (a move or a delete walking the listing in order) cost no shifting of the rest.
  std::deque<Entry> entries;

  // The entry a DOS name component names: alias, then exact long name, then long name
  // ignoring case (the first in host order among equals). -1 when none.
  [[nodiscard]] int Find(std::string_view dosName) const;
  // The entry of a host name; -1 when none.
  [[nodiscard]] int FindHost(std::string_view host) const;
  // A search has just handed out the entry at index: the next lookup is most likely its name
  // (a command opening the file it was shown), which is then found without the name maps.
  void Listed(size_t index) const { recent_ = index; }

  // Changes the cache makes to a table after a change of the directory's own names, keeping
  // the entries in order and the lookups right.
  void Insert(Entry entry);
  void Erase(size_t index);
  // Whether an entry has this alias; whether an entry other than the one of host has an exact
  // long name whose upper case is upper (and so would claim it as alias).
  [[nodiscard]] bool AliasTaken(const std::string& alias) const;
  [[nodiscard]] bool UpperLongElsewhere(const std::string& upper, std::string_view host) const;

 private:
  // Lookup keys to host names: a host name stays valid while entries come and go around it.
  mutable bool indexed_ = false;
  mutable size_t recent_ = SIZE_MAX;  // the entry handed out, found or added last (a hint)
  mutable NameMap byAlias_;
  mutable NameMultimap byLong_;
  mutable NameMultimap byUpperLong_;
  void Index() const;
  void IndexEntry(const Entry& e, size_t at) const;
  [[nodiscard]] int FindHostNear(const Located& located) const;
  [[nodiscard]] int FirstOf(const NameMultimap& map, std::string_view key) const;
};
using TablePtr = std::shared_ptr<const Table>;

// A directory by its device and inode.
struct DirId {
  dev_t dev;
  ino_t ino;
};

// The table of the directory dirFd (O_PATH), whose host path is dirHost, on drive. From the
// cache when the directory is unchanged. known, when given, is the directory's stat taken just
// now. Returns 0 or an errno.
[[nodiscard]] int Load(int drive, int dirFd, const std::string& dirHost, TablePtr* table,
                       const struct stat* known = nullptr);
// The table of the directory id when it may be trusted without looking (dos_burst.h): no host
// call at all. Otherwise as Load.
[[nodiscard]] int LoadKnown(int drive, DirId id, int dirFd, const std::string& dirHost, TablePtr* table);
// The same without the fallback: false when the table may not be trusted now.
[[nodiscard]] bool Trusted(int drive, DirId id, TablePtr* table);
// The table of the directory id when it may be trusted for a directory a path only passes
// through (dos_burst.h).
[[nodiscard]] bool CheckedThisBurst(int drive, DirId id, TablePtr* table);
// The modification time of the directory id as its trusted table last saw it (see Trusted): the
// layer's own changes to its names keep it up to date. False when the table is not trusted now.
[[nodiscard]] bool TrustedTime(int drive, DirId id, struct timespec* mtime);
// The machine waits for the user: every table is checked against its directory again at its
// next use.
void NewBurst();
// The number of the burst going on (a new one after every wait for the user).
[[nodiscard]] uint64_t Burst();
// After a change made through this layer: what the table says about the entry with that host
// name (or, without a name, about every entry) is read again at the next Load.
void Invalidate(dev_t dev, ino_t ino, const std::string& host = std::string());
void InvalidateAll();
// After a change through this layer to an entry's data only (contents, times, attributes; not
// its name): only that entry's stat data is read again at the next Load, the names are kept.
void Touched(dev_t dev, ino_t ino, const std::string& host);
// After a change through this layer of an entry's attributes alone (its mode and stored
// attributes; the directory itself does not change): the table holds the new attribute at once.
// The caller holds no table of the directory.
void Restamped(DirId id, const std::string& host, uint8_t attribute);
// Changes of names made through this layer, told around the change (by the change object,
// dos_change.h, alone) so that the table is kept up to date in place instead of being read again:
// Changing before the change is made (its times are then taken as ours), then Added or Removed
// after it succeeded, or Invalidate with the name after it failed. dirFd is the directory, as the
// table's dev and ino name it.
DirId Changing(TablePtr* table);
void Changing(DirId id);  // the same for a directory whose table the caller does not hold
// was: what the table knew of an entry renamed to host, when it is one; fresh: the stat of a
// regular file the layer has just made there, with no stored attributes, when it is one.
void Added(int dirFd, const std::string& dirHost, const std::string& host, const Entry* was = nullptr,
           const struct stat* fresh = nullptr);
void Removed(int dirFd, const std::string& host);
// A directory this layer has just removed: everything kept of it goes (its tables, its mark of
// the layer's own changes, its listing read ahead, a file made ahead in it, the paths through
// it). The host gives its inode number to the next directory made, often at once: what was kept
// of the old one must never be taken for the new one's.
void Gone(DirId id);
// A count of the changes of names told to the tables (Changing, Invalidate): a search that
// holds a table sees from it that names may have moved since.
[[nodiscard]] uint64_t Generation();
// While one lives, tables built leave the stored attributes (hidden, system, archive) unread, and
// tables built so may be handed out; at any other time such a table is read again first. For a
// listing that shows and decides nothing by those bits.
class StoredUnread {
 public:
  explicit StoredUnread(bool on);
  ~StoredUnread();
  StoredUnread(const StoredUnread&) = delete;
  StoredUnread& operator=(const StoredUnread&) = delete;

 private:
  bool was_;
};
// Whether a StoredUnread is on.
[[nodiscard]] bool StoredUnreadNow();
// How long after a directory's last change its table is trusted (tests: 0); -1 the default.
void SetSettleTime(int64_t nanoseconds);

}  // namespace dosdir

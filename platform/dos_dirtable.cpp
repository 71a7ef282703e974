// Directory tables and their cache.
#include "platform/dos_dirtable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "platform/dir_key.h"
#include "platform/dir_readahead.h"
#include "platform/dos.h"
#include "platform/dos_attr.h"
#include "platform/dos_copy_journal.h"
#include "platform/dos_copy_marks.h"
#include "platform/dos_drive.h"
#include "platform/dos_path.h"
#include "platform/dos_sys.h"
#include "platform/file_time.h"
#include "platform/temp_ahead.h"

namespace dosdir {
namespace {

uint64_t gGeneration = 0;

constexpr size_t kCacheSize = 16;
// A table older than this is read again even when the directory looks unchanged: files can be
// rewritten in place without touching their directory.
constexpr auto kMaxAge = std::chrono::seconds(2);
// Directory times come from a coarse clock: a change made within this long after the last one
// may leave them as they were, so a table built that soon after a change is not trusted.
constexpr int64_t kSettleNanoseconds = 100'000'000;
int64_t gSettle = kSettleNanoseconds;

struct Cached {
  std::shared_ptr<Table> table;
  struct timespec mtime {};
  struct timespec ctime {};
  std::chrono::steady_clock::time_point built;
  bool settled = false;  // built long enough after the directory's last change
  uint64_t lastUse = 0;
  std::vector<std::string> stale;  // entries changed through this layer since the table was built
  std::vector<std::string> touched;  // entries whose data alone was changed through this layer
  uint64_t checked = 0;  // the burst in which the table was last found to match its directory
};
constexpr size_t kStaleNamesKept = 64;  // beyond this many, the whole directory is read again
// Never destroyed: at exit, taking apart tables of tens of thousands of names would only cost
// time (the memory goes with the process anyway).
std::vector<Cached>& gCache = *new std::vector<Cached>();
uint64_t gUseClock = 0;
// Bursts of calls between two waits for the user; a table checked in this one is trusted.
uint64_t gBurst = 1;

bool TrustedNow(const Cached& c) {
  return c.checked == gBurst && c.settled && c.stale.empty() && c.touched.empty();
}

// When this layer last changed each directory (realtime nanoseconds). A table built after a
// change of our own is trusted at once: waiting for the directory's times to settle after every
// file of a copy would read the directory again for every lookup. The change is marked before
// it is made, so the times it leaves are taken as ours at the first Load after it (which reads
// the names again in any case): a clock that stamps finer than it ticks would otherwise date
// our own change after the mark and leave the table untrusted.
using dirkey::DirKey;
using dirkey::DirKeyHash;
using filetime::Nanoseconds;
using filetime::SameTime;
struct OwnChange {
  int64_t time;
  bool pending;  // made since the last Load of the directory
};
std::unordered_map<DirKey, OwnChange, DirKeyHash> gOwnChanges;
constexpr size_t kOwnChangesKept = 256;

// The 8.3 names that depend on the names beside them (those with a numeric tail) of directories
// whose tables left the cache: read again, such a directory gives its entries the names they had,
// whatever came and went beside them meanwhile. A walk names the directories it is in by these
// names, and a cache of a few tables is soon outgrown by a deep tree. Kept whatever their number
// during a burst; when the next begins, beyond this many directories the least lately used go.
struct HeldAliases {
  std::shared_ptr<const Table> names;  // host names and aliases alone
  uint64_t lastUse = 0;
};
std::unordered_map<DirKey, HeldAliases, DirKeyHash>& gHeld =
    *new std::unordered_map<DirKey, HeldAliases, DirKeyHash>();
constexpr size_t kHeldDirsKept = 4096;

int64_t RealtimeNow() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

// True when the directory's times are far enough in the past to show any later change, or when
// its last change is one this layer made (and has already invalidated its table for).
bool Settled(const struct stat& st) {
  const int64_t changed = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
  if (RealtimeNow() - changed > gSettle) return true;
  const auto own = gOwnChanges.find(DirKey{st.st_dev, st.st_ino});
  if (own == gOwnChanges.end()) return false;
  if (own->second.pending) {
    own->second.time = std::max(own->second.time, changed);
    own->second.pending = false;
  }
  return changed <= own->second.time;
}

// Entries are kept in host-name order; this finds where a host name stands among them.
bool HostBefore(const Entry& e, std::string_view host) { return e.host < host; }

// linux_dirent64 as getdents64 returns it.
struct RawDirent {
  uint64_t ino;
  int64_t off;
  unsigned short reclen;
  unsigned char type;
  char name[1];
};

struct Name {
  std::string host;
  uint64_t ino;  // the directory entry's own inode (a link's, not its target's)
  bool operator<(const Name& other) const { return host < other.host; }
};

// The names of the open directory dirFd. dirStat, when given, lets a listing read ahead under the
// same times stand for reading it again.
int ReadNames(int dirFd, const struct stat* dirStat, std::vector<Name>* names) {
  // Kept between calls: a walk lists directory after directory.
  static std::vector<char>& records = *new std::vector<char>();
  records.clear();
  if (dossys::ReadNames(dirFd, dirStat, &records) != 0) return errno;
  for (size_t at = 0; at + offsetof(RawDirent, name) < records.size();) {
    RawDirent record;
    std::memcpy(&record, records.data() + at, offsetof(RawDirent, name));
    const char* name = records.data() + at + offsetof(RawDirent, name);
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
      names->push_back(Name{name, record.ino});
    }
    if (record.reclen == 0) break;
    at += record.reclen;
  }
  return 0;
}

// Temporaries of copies that a run which has ended left among names are settled (dos_copy_marks.h);
// true when the directory changed.
bool TidyTemporaries(int drive, int dirFd, const std::vector<Name>& names) {
  std::vector<std::string> candidates;
  for (const Name& n : names) {
    if (doscopy::LooksTemporary(n.host)) candidates.push_back(n.host);
  }
  if (candidates.empty()) return false;
  const dosdrive::Drive* d = dosdrive::Get(drive);
  if (d == nullptr || d->readOnly) return false;
  const bool settled = dosjournal::SettleEnded(dirFd);
  if (!doscopy::TidyDirectory(dirFd, candidates) && !settled) return false;
  dosdrive::SpaceFreed(drive);
  return true;
}

// What a directory entry's stat st says: attribute, flags, date, time and size. 0 or an errno.
int FillEntry(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
              const std::string& name, struct stat st, Entry* entry, bool* noXattr,
              const dossys::EntryRead* read = nullptr) {
  entry->ino = static_cast<uint64_t>(st.st_ino);
  entry->flags &= kProgram;
  int stored = -1;
  if (S_ISLNK(st.st_mode)) {
    entry->flags |= kLink;
    struct stat target {};
    if (dospath::StatLink(drive, dirFd, dirHost, name.c_str(), &target) == 0) {
      st = target;
    } else {
      entry->flags |= kBroken;
      st.st_mode = S_IFREG | (st.st_mode & 0777);
      st.st_size = 0;
    }
  } else {
    stored = dosattr::ReadStored(dirFd, name.c_str(), st, noXattr, read);
  }
  if (S_ISDIR(st.st_mode) && st.st_dev != dirStat.st_dev) entry->flags |= kMount;
  if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) entry->flags |= kSpecial;
  entry->attribute = dosattr::FromHost(st, name, stored);
  dosattr::ToDos(st.st_mtime, &entry->date, &entry->time);
  entry->size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
  return 0;
}

int ReadEntry(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
              const std::string& name, Entry* entry, bool* noXattr) {
  struct stat st {};
  if (dossys::Fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return FillEntry(drive, dirFd, dirStat, dirHost, name, st, entry, noXattr);
}

// An alias with a numeric tail that is not among taken: the name part cut to leave room for it.
dosnames::Alias FreeTail(const dosnames::Alias& alias, const std::unordered_set<std::string>& taken) {
  const std::string text = alias.data();
  const size_t dot = text.find('.');
  std::string name = text.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : text.substr(dot);
  if (const size_t tilde = name.find('~'); tilde != std::string::npos) name.resize(tilde);
  dosnames::Alias out{};
  for (int n = 1; n < 1000000; ++n) {
    std::string tail(1, '~');
    tail += std::to_string(n);
    std::string candidate = name.substr(0, 8 - tail.size());
    candidate += tail;
    candidate += extension;
    if (taken.count(candidate) == 0) {
      std::memcpy(out.data(), candidate.c_str(), candidate.size() + 1);
      return out;
    }
  }
  return out;  // none left: the entry is not listed
}

// Entries listed before keep their 8.3 names while the program runs, whatever came and went
// beside them: a command working through a listing must find each entry under the name it was
// shown with, and never find another entry under a name that moved to it. A new entry whose
// name is held takes a free numeric tail instead.
void KeepAliases(const Table* before, Table* table) {
  if (before == nullptr) return;
  std::unordered_map<std::string_view, const Entry*> old;
  old.reserve(before->entries.size());
  for (const Entry& e : before->entries) {
    if ((e.flags & kProgram) == 0 && e.alias[0] != '\0') old.emplace(e.host, &e);
  }
  const auto kept = [&old](const Entry& e) -> const Entry* {
    if (e.flags & kProgram) return nullptr;
    const auto o = old.find(e.host);
    return o == old.end() ? nullptr : o->second;
  };
  const bool moved = std::any_of(table->entries.begin(), table->entries.end(), [&](const Entry& e) {
    const Entry* o = kept(e);
    return o != nullptr && std::strcmp(o->alias.data(), e.alias.data()) != 0;
  });
  if (!moved) return;
  std::unordered_set<std::string> taken;
  for (Entry& e : table->entries) {
    if (const Entry* o = kept(e); o != nullptr) {
      e.alias = o->alias;
      taken.insert(e.alias.data());
    }
  }
  for (Entry& e : table->entries) {
    if (kept(e) != nullptr || e.alias[0] == '\0') continue;
    if (taken.count(e.alias.data()) != 0) e.alias = FreeTail(e.alias, taken);
    if (e.alias[0] != '\0') taken.insert(e.alias.data());
  }
}

// The DOS names of a directory's names, long names and 8.3 aliases, which depend on the names
// alone: worked out while the helper reads the first batch's entries, and used as they are when
// the table ends up holding exactly those names.
struct NameWork {
  const std::vector<Name>* names = nullptr;
  std::vector<std::string> longNames;
  std::vector<uint8_t> exact;
  std::vector<dosnames::Alias> aliases;
  bool done = false;
};

void WorkOutNames(void* context) {
  auto* work = static_cast<NameWork*>(context);
  const std::vector<Name>& names = *work->names;
  work->longNames.reserve(names.size());
  work->exact.reserve(names.size());
  std::vector<dosnames::AliasName> forAliases;
  forAliases.reserve(names.size());
  for (const Name& n : names) {
    bool exact = false;
    work->longNames.push_back(dosnames::HostToDos(n.host, &exact));
    work->exact.push_back(exact ? 1 : 0);
  }
  for (size_t i = 0; i < names.size(); ++i) forAliases.push_back({work->longNames[i], work->exact[i] != 0});
  dosnames::AssignAliases(forAliases, &work->aliases);
  work->done = true;
}

// Names read with one host call: enough to share between two threads, few enough to keep the
// results small. Smaller directories are read name by name.
constexpr size_t kBatchNames = 1024;
constexpr size_t kBatchAtLeast = 48;

// Builds the table of a directory. With a previous table, an entry whose name and inode are
// unchanged and that is not among the stale names keeps what was read about it before, so a
// directory that changes one file at a time costs one stat a change, not one per entry.
int Build(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
          const Table* previous, const std::vector<std::string>& stale, const Table* before,
          std::shared_ptr<Table>* out) {
  std::vector<Name> names;
  if (const int error = ReadNames(dirFd, &dirStat, &names); error != 0) return error;
  if (TidyTemporaries(drive, dirFd, names)) {
    names.clear();
    if (const int error = ReadNames(dirFd, nullptr, &names); error != 0) return error;
  }
  std::sort(names.begin(), names.end());
  std::unordered_map<std::string_view, const Entry*> known;
  if (previous != nullptr) {
    known.reserve(previous->entries.size());
    for (const Entry& e : previous->entries) {
      if ((e.flags & kProgram) == 0) known.emplace(e.host, &e);
    }
    for (const std::string& name : stale) known.erase(name);
  }

  auto table = std::make_shared<Table>();
  table->dev = dirStat.st_dev;
  table->ino = dirStat.st_ino;
  table->drive = drive;
  bool noXattr = false;
  NameWork work;
  work.names = &names;
  // The names not known from before are read in batches, each with one host call.
  std::vector<const char*> batch;
  std::vector<dossys::EntryRead> reads;
  size_t next = 0;  // the first name not yet in a batch
  size_t read = 0;  // the next result of the batch
  for (size_t i = 0; i < names.size(); ++i) {
    Name& named = names[i];
    if (const auto same = known.find(named.host); same != known.end() && same->second->ino == named.ino) {
      table->entries.push_back(*same->second);
      continue;
    }
    if (i >= next) {
      batch.clear();
      for (next = i; next < names.size() && batch.size() < kBatchNames; ++next) {
        const auto same = known.find(names[next].host);
        if (same == known.end() || same->second->ino != names[next].ino) batch.push_back(names[next].host.c_str());
      }
      reads.resize(batch.size());
      read = 0;
      if (batch.size() < kBatchAtLeast) {
        reads.clear();
      } else if (dossys::ReadEntries(dirFd, batch.data(), batch.size(), dosattr::StoredKey(dirStat.st_dev),
                                     reads.data(), work.done ? nullptr : WorkOutNames, &work) != 0) {
        reads.clear();  // read one by one instead
      }
    }
    Entry entry;
    int error = 0;
    if (read < reads.size()) {
      const dossys::EntryRead& r = reads[read++];
      error = r.statError != 0 ? r.statError
                               : FillEntry(drive, dirFd, dirStat, dirHost, named.host, r.st, &entry, &noXattr, &r);
    } else {
      error = ReadEntry(drive, dirFd, dirStat, dirHost, named.host, &entry, &noXattr);
    }
    if (error != 0) {
      if (error == ENOENT) continue;  // gone since getdents
      return error;
    }
    entry.ino = named.ino;
    if (work.done) {
      entry.longName = std::move(work.longNames[i]);
      entry.exact = work.exact[i] != 0;
    } else {
      entry.longName = dosnames::HostToDos(named.host, &entry.exact);
    }
    entry.host = std::move(named.host);
    table->entries.push_back(std::move(entry));
  }

  // Aliases worked out beforehand hold while no name went missing since getdents.
  const bool namesAsRead = work.done && table->entries.size() == names.size();
  // The program file also answers to its DOS name; a real file of that name comes first.
  std::string programHost;
  std::string programDos;
  if (dosdrive::ProgramIn(dirStat.st_dev, dirStat.st_ino, &programHost, &programDos)) {
    for (const Entry& e : table->entries) {
      if (e.host == programHost && !(e.flags & (kLink | kSpecial)) &&
          !(e.attribute & dos::kAttrDirectory)) {
        Entry program = e;
        program.flags |= kProgram;
        program.longName = programDos;
        program.exact = true;
        table->entries.push_back(std::move(program));
        break;
      }
    }
  }

  if (namesAsRead && table->entries.size() == names.size()) {  // and no program entry added
    for (size_t i = 0; i < work.aliases.size(); ++i) table->entries[i].alias = work.aliases[i];
  } else {
    std::vector<dosnames::AliasName> longNames;
    longNames.reserve(table->entries.size());
    for (const Entry& e : table->entries) longNames.push_back({e.longName, e.exact});
    std::vector<dosnames::Alias> aliases;
    dosnames::AssignAliases(longNames, &aliases);
    for (size_t i = 0; i < aliases.size(); ++i) table->entries[i].alias = aliases[i];
  }
  KeepAliases(before, table.get());
  // A synthetic program entry that lost its name to a real file, or a name no tail was left
  // for, is not listed.
  std::erase_if(table->entries, [](const Entry& e) {
    return e.alias[0] == '\0' ||
           ((e.flags & kProgram) && dosnames::Upper(e.longName) != e.alias.data());
  });
  // Where the program entry kept its name, the executable is listed once, under that name.
  const bool programListed = std::any_of(table->entries.begin(), table->entries.end(),
                                         [](const Entry& e) { return (e.flags & kProgram) != 0; });
  if (programListed) {
    std::erase_if(table->entries, [&programHost](const Entry& e) {
      return (e.flags & kProgram) == 0 && e.host == programHost;
    });
    // It was added last; it goes where its host name sorts, so lookups by host find it.
    auto& all = table->entries;
    const auto at = std::lower_bound(all.begin(), all.end() - 1, programHost, HostBefore);
    std::rotate(at, all.end() - 1, all.end());
  }
  *out = std::move(table);
  return 0;
}

// Reads again the stat data of the touched entries of a cached table whose names are known to
// be unchanged. False when an entry is not where the table says (gone, replaced, or a mount
// point whose listed inode is not its own): then the names must be read again.
bool Refresh(Cached* c, int dirFd, const struct stat& dirStat, const std::string& dirHost) {
  // A table handed out stays as it was: its holder may be walking it.
  if (c->table.use_count() > 1) c->table = std::make_shared<Table>(*c->table);
  bool noXattr = false;
  for (const std::string& name : c->touched) {
    const int i = c->table->FindHost(name);
    if (i < 0) return false;
    Entry& e = c->table->entries[static_cast<size_t>(i)];
    if (e.flags & kLink) return false;
    Entry fresh = e;
    if (ReadEntry(c->table->drive, dirFd, dirStat, dirHost, name, &fresh, &noXattr) != 0 ||
        fresh.ino != e.ino) {
      return false;
    }
    e = std::move(fresh);
  }
  c->touched.clear();
  return true;
}

// Directories whose tables were built in this burst, with their subdirectories, newest last. A
// table built for a subdirectory of one of them shows a walk: the walk's next directories (the
// subdirectories of this one, then its siblings after it) are then listed ahead on the helper.
struct Walked {
  std::string host;
  std::vector<std::string> subdirs;
  size_t asked = 0;  // subdirs before this one have been asked for
  uint64_t burst = 0;
};
std::deque<Walked>& gWalked = *new std::deque<Walked>();
constexpr size_t kWalkedKept = 32;

void ReadAheadOfWalk(int dirFd, const std::string& dirHost, const Table& table) {
  Walked here{dirHost, {}, 0, gBurst};
  for (const Entry& e : table.entries) {
    if ((e.attribute & dos::kAttrDirectory) && !(e.flags & (kLink | kProgram))) here.subdirs.push_back(e.host);
  }
  std::vector<std::string> next;
  const size_t cut = dirHost.rfind('/');
  if (cut != std::string::npos && cut + 1 < dirHost.size()) {
    const std::string_view parent = cut == 0 ? std::string_view("/") : std::string_view(dirHost).substr(0, cut);
    const std::string_view name = std::string_view(dirHost).substr(cut + 1);
    for (auto w = gWalked.rbegin(); w != gWalked.rend(); ++w) {
      if (w->burst != gBurst || w->host != parent) continue;
      const auto at = std::find(w->subdirs.begin(), w->subdirs.end(), name);
      if (at == w->subdirs.end()) break;
      next = here.subdirs;
      here.asked = here.subdirs.size();
      for (size_t i = std::max(w->asked, static_cast<size_t>(at - w->subdirs.begin()) + 1); i < w->subdirs.size(); ++i) {
        next.push_back("../" + w->subdirs[i]);
      }
      w->asked = w->subdirs.size();
      break;
    }
  }
  if (!next.empty()) {
    std::vector<const char*> names;
    names.reserve(next.size());
    for (const std::string& n : next) names.push_back(n.c_str());
    (void)dossys::ReadAhead(dirFd, names.data(), names.size(), gSettle);  // only a hint
  }
  if (here.subdirs.empty()) return;
  if (gWalked.size() >= kWalkedKept) gWalked.pop_front();
  gWalked.push_back(std::move(here));
}

void AddName(std::vector<std::string>* names, const std::string& host) {
  if (std::find(names->begin(), names->end(), host) == names->end()) names->push_back(host);
}

// What c's table says about the entry host (without a name, about every entry) is read again at
// its next Load, and the table is not trusted before.
void MarkStale(Cached* c, const std::string& host) {
  if (!host.empty() && c->stale.size() < kStaleNamesKept) {
    AddName(&c->stale, host);
    return;
  }
  c->stale.clear();
  c->built = std::chrono::steady_clock::time_point{};  // too old to reuse: read it whole
  c->checked = 0;
}

// A table leaves the cache: its names with a numeric tail are held.
void Hold(const Table& table) {
  auto held = std::make_shared<Table>();
  held->dev = table.dev;
  held->ino = table.ino;
  held->drive = table.drive;
  for (const Entry& e : table.entries) {
    if ((e.flags & kProgram) || std::strchr(e.alias.data(), '~') == nullptr) continue;
    Entry& kept = held->entries.emplace_back();
    kept.host = e.host;
    kept.alias = e.alias;
  }
  const DirKey key{table.dev, table.ino};
  if (held->entries.empty()) {
    gHeld.erase(key);
  } else {
    gHeld[key] = HeldAliases{std::move(held), ++gUseClock};
  }
}

}  // namespace

void Table::IndexEntry(const Entry& e, size_t at) const {
  byAlias_.emplace(e.alias.data(), Located{e.host, at});
  // A long name whose upper case is its alias is always found by the alias first, exactly or
  // ignoring case, and no other entry's alias can be that text: it needs no long-name keys.
  std::string upper = dosnames::Upper(e.longName);
  if (upper == e.alias.data()) return;
  byLong_.emplace(e.longName, e.host);
  byUpperLong_.emplace(std::move(upper), e.host);
}

void Table::Index() const {
  if (indexed_) return;
  indexed_ = true;
  byAlias_.reserve(entries.size());
  byLong_.reserve(entries.size());
  byUpperLong_.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) IndexEntry(entries[i], i);
}

int Table::FindHost(std::string_view host) const {
  if (recent_ < entries.size() && entries[recent_].host == host) return static_cast<int>(recent_);
  // Past the last name: a copy into a directory adds its names mostly in this order.
  if (entries.empty() || entries.back().host < host) return -1;
  const auto at = std::lower_bound(entries.begin(), entries.end(), host, HostBefore);
  return at != entries.end() && at->host == host ? static_cast<int>(at - entries.begin()) : -1;
}

int Table::FindHostNear(const Located& located) const {
  if (located.hint < entries.size() && entries[located.hint].host == located.host) {
    return static_cast<int>(located.hint);
  }
  return FindHost(located.host);
}

int Table::FirstOf(const NameMultimap& map, std::string_view key) const {
  // Most directories hold plain 8.3 names only, which leave these maps empty: no hashing then.
  if (map.empty()) return -1;
  const auto [from, to] = map.equal_range(key);
  const std::string* first = nullptr;
  for (auto it = from; it != to; ++it) {
    if (first == nullptr || it->second < *first) first = &it->second;
  }
  return first == nullptr ? -1 : FindHost(*first);
}

int Table::Find(std::string_view dosName) const {
  Index();
  const std::string upper = dosnames::Upper(dosName);
  // Aliases are unique in a directory, and one matching is the answer before any long name.
  if (recent_ < entries.size() && upper == entries[recent_].alias.data()) return static_cast<int>(recent_);
  if (const auto it = byAlias_.find(upper); it != byAlias_.end()) {
    const int i = FindHostNear(it->second);
    if (i >= 0) it->second.hint = recent_ = static_cast<size_t>(i);
    return i;
  }
  if (const int i = FirstOf(byLong_, dosName); i >= 0) return i;
  return FirstOf(byUpperLong_, upper);
}

bool Table::AliasTaken(const std::string& alias) const {
  Index();
  return byAlias_.count(alias) != 0;
}

bool Table::UpperLongElsewhere(const std::string& upper, std::string_view host) const {
  Index();
  const auto [from, to] = byUpperLong_.equal_range(upper);
  return std::any_of(from, to, [this, host](const auto& item) {
    const int i = FindHost(item.second);
    return item.second != host && (i < 0 || entries[static_cast<size_t>(i)].exact);
  });
}

void Table::Insert(Entry entry) {
  // Past the last name (a copy adds its names mostly in this order): no search.
  const auto at = entries.empty() || entries.back().host < entry.host
                      ? entries.end()
                      : std::lower_bound(entries.begin(), entries.end(), entry.host, HostBefore);
  const auto placed = entries.insert(at, std::move(entry));
  recent_ = static_cast<size_t>(placed - entries.begin());  // its maker looks it up next
  if (indexed_) IndexEntry(*placed, recent_);
}

void Table::Erase(size_t index) {
  const Entry& e = entries[index];
  if (indexed_) {
    if (const auto it = byAlias_.find(std::string_view(e.alias.data())); it != byAlias_.end() && it->second.host == e.host) {
      byAlias_.erase(it);
    }
    const auto drop = [&e](NameMultimap* map, std::string_view key) {
      auto [it, to] = map->equal_range(key);
      while (it != to) it = it->second == e.host ? map->erase(it) : std::next(it);
    };
    drop(&byLong_, e.longName);
    drop(&byUpperLong_, dosnames::Upper(e.longName));
  }
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

int Load(int drive, int dirFd, const std::string& dirHost, TablePtr* table, const struct stat* known) {
  table->reset();
  struct stat st {};
  if (known != nullptr) {
    st = *known;
  } else if (dossys::Fstat(dirFd, &st) != 0) {
    return errno;
  }
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  const auto now = std::chrono::steady_clock::now();
  TablePtr previous;
  TablePtr before;  // whatever was known of the directory, for its 8.3 names
  std::vector<std::string> stale;
  auto built = now;
  for (auto c = gCache.begin(); c != gCache.end(); ++c) {
    if (c->table->dev != st.st_dev || c->table->ino != st.st_ino || c->table->drive != drive) continue;
    // Within a burst a table is not read again for its age: only other programs' changes
    // would show, and those are looked for when the next burst begins.
    const bool young = now - c->built < kMaxAge || c->checked == gBurst;
    const bool unchanged = c->settled && SameTime(c->mtime, st.st_mtim) &&
                           SameTime(c->ctime, st.st_ctim) && young;
    if (unchanged && c->stale.empty() && c->touched.empty()) {
      c->lastUse = ++gUseClock;
      c->checked = gBurst;
      *table = c->table;
      return 0;
    }
    dospath::ForgetResolved(DirId{st.st_dev, st.st_ino});  // they hold the table changed or replaced now
    if (unchanged && c->stale.empty() && Refresh(&*c, dirFd, st, dirHost)) {
      c->lastUse = ++gUseClock;
      c->checked = gBurst;
      *table = c->table;
      return 0;
    }
    before = c->table;
    // After changes made through this layer, read the names again and the stat data only of
    // what is new or was changed. Otherwise (a change from outside, or a table older than the
    // limit: files can be rewritten in place without their directory showing it) read it whole.
    if (young && (!c->stale.empty() || (unchanged && !c->touched.empty()))) {
      previous = c->table;
      stale = std::move(c->stale);
      for (const std::string& name : c->touched) AddName(&stale, name);
      built = c->built;
    }
    gCache.erase(c);
    break;
  }
  const auto held = gHeld.find(DirKey{st.st_dev, st.st_ino});
  if (held != gHeld.end()) {
    if (before == nullptr) before = held->second.names;
    gHeld.erase(held);  // the table built now holds them
  }
  const bool settled = Settled(st);
  dospath::ForgetResolved(DirId{st.st_dev, st.st_ino});  // a table read anew replaces theirs
  std::shared_ptr<Table> fresh;
  if (const int error = Build(drive, dirFd, st, dirHost, previous.get(), stale, before.get(), &fresh);
      error != 0) {
    if (before != nullptr) Hold(*before);
    return error;
  }
  if (gCache.size() >= kCacheSize) {
    const auto oldest = std::min_element(gCache.begin(), gCache.end(),
        [](const Cached& a, const Cached& b) { return a.lastUse < b.lastUse; });
    Hold(*oldest->table);
    gCache.erase(oldest);
  }
  gCache.push_back(Cached{fresh, st.st_mtim, st.st_ctim, built, settled, ++gUseClock, {}, {}, gBurst});
  ReadAheadOfWalk(dirFd, dirHost, *fresh);
  *table = std::move(fresh);
  return 0;
}

namespace {

// The cached table of the directory id when it was checked in this burst and nothing the layer
// did since is waiting to be read; settled: its times must also show any later change.
bool CheckedNow(int drive, DirId id, bool settled, TablePtr* table) {
  for (Cached& c : gCache) {
    if (c.table->dev != id.dev || c.table->ino != id.ino || c.table->drive != drive) continue;
    const bool checked = c.checked == gBurst && c.stale.empty() && c.touched.empty();
    if (!checked || (settled && !c.settled)) return false;
    c.lastUse = ++gUseClock;
    *table = c.table;
    return true;
  }
  return false;
}

}  // namespace

bool Trusted(int drive, DirId id, TablePtr* table) { return CheckedNow(drive, id, true, table); }

bool CheckedThisBurst(int drive, DirId id, TablePtr* table) { return CheckedNow(drive, id, false, table); }

bool TrustedTime(int drive, DirId id, struct timespec* mtime) {
  for (const Cached& c : gCache) {
    if (c.table->dev != id.dev || c.table->ino != id.ino || c.table->drive != drive) continue;
    if (!TrustedNow(c)) return false;
    *mtime = c.mtime;
    return true;
  }
  return false;
}

int LoadKnown(int drive, DirId id, int dirFd, const std::string& dirHost, TablePtr* table) {
  return Trusted(drive, id, table) ? 0 : Load(drive, dirFd, dirHost, table);
}

void NewBurst() {
  ++gBurst;
  gWalked.clear();
  dirahead::Drop();  // other programs' changes are looked for again
  if (gHeld.size() > kHeldDirsKept) {
    std::vector<uint64_t> uses;
    uses.reserve(gHeld.size());
    for (const auto& [key, held] : gHeld) uses.push_back(held.lastUse);
    const auto cut = uses.begin() + static_cast<std::ptrdiff_t>(gHeld.size() - kHeldDirsKept);
    std::nth_element(uses.begin(), cut, uses.end());
    std::erase_if(gHeld,
                  [oldest = *cut](const auto& item) { return item.second.lastUse < oldest; });
  }
}

uint64_t Burst() { return gBurst; }

void Invalidate(dev_t dev, ino_t ino, const std::string& host) {
  ++gGeneration;
  dospath::ForgetResolved(DirId{dev, ino});
  for (Cached& c : gCache) {
    if (c.table->dev == dev && c.table->ino == ino) MarkStale(&c, host);
  }
  if (gOwnChanges.size() >= kOwnChangesKept) gOwnChanges.clear();
  gOwnChanges[DirKey{dev, ino}] = OwnChange{RealtimeNow(), true};
}

void InvalidateDir(int dirFd, const std::string& host) {
  struct stat st {};
  if (dossys::Fstat(dirFd, &st) == 0) {
    Invalidate(st.st_dev, st.st_ino, host);
  } else {
    InvalidateAll();
  }
}

void Touched(dev_t dev, ino_t ino, const std::string& host) {
  dospath::ForgetResolved(DirId{dev, ino});
  for (Cached& c : gCache) {
    if (c.table->dev != dev || c.table->ino != ino) continue;
    if (c.touched.size() < kStaleNamesKept) {
      AddName(&c.touched, host);
    } else {
      c.built = std::chrono::steady_clock::time_point{};  // too old to reuse: read it whole
    }
  }
}

void Restamped(DirId id, const std::string& host, uint8_t attribute) {
  dospath::ForgetResolved(id);
  for (Cached& c : gCache) {
    if (c.table->dev != id.dev || c.table->ino != id.ino) continue;
    const int i = c.table->FindHost(host);
    if (i < 0) {
      Touched(id.dev, id.ino, host);
      continue;
    }
    if (c.table.use_count() > 1) c.table = std::make_shared<Table>(*c.table);
    c.table->entries[static_cast<size_t>(i)].attribute = attribute;
  }
}

void TouchedDir(int dirFd, const std::string& host) {
  struct stat st {};
  if (dossys::Fstat(dirFd, &st) == 0) {
    Touched(st.st_dev, st.st_ino, host);
  } else {
    InvalidateAll();
  }
}

DirId Changing(TablePtr* table) {
  const DirId id{(*table)->dev, (*table)->ino};
  table->reset();
  Changing(id);
  return id;
}

void Changing(DirId id) {
  ++gGeneration;
  dospath::ForgetResolved(id);
  if (gOwnChanges.size() >= kOwnChangesKept) gOwnChanges.clear();
  gOwnChanges[DirKey{id.dev, id.ino}] = OwnChange{RealtimeNow(), true};
}

namespace {

// The cached table of a directory this layer has just changed (its name host), if it was up to
// date before the change and may be changed in place; its times become the directory's new ones,
// which are taken as the layer's own. Null when the table must be read again (or none is cached).
// Where more than one drive shows the directory, the tables of the others read the name again.
Cached* CurrentAfterChange(const struct stat& st, const std::string& host) {
  const auto own = gOwnChanges.find(DirKey{st.st_dev, st.st_ino});
  if (own != gOwnChanges.end()) {
    own->second.time = std::max(own->second.time, std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)));
    own->second.pending = false;
  }
  std::string programHost;
  std::string programDos;
  if (dosdrive::ProgramIn(st.st_dev, st.st_ino, &programHost, &programDos)) return nullptr;
  Cached* current = nullptr;
  for (Cached& c : gCache) {
    if (c.table->dev != st.st_dev || c.table->ino != st.st_ino) continue;
    if (current != nullptr || !c.settled || !c.stale.empty() ||
        (c.checked != gBurst && std::chrono::steady_clock::now() - c.built >= kMaxAge)) {
      MarkStale(&c, host);
      continue;
    }
    current = &c;
  }
  if (current != nullptr && current->table.use_count() > 1) {
    current->table = std::make_shared<Table>(*current->table);  // its holder may be walking it
  }
  return current;
}

}  // namespace

void Added(int dirFd, const std::string& dirHost, const std::string& host, const Entry* was,
           const struct stat* fresh) {
  struct stat st {};
  if (dossys::Fstat(dirFd, &st) != 0) {
    InvalidateAll();
    return;
  }
  dospath::ForgetResolved(DirId{st.st_dev, st.st_ino});
  // Only a name that claims its own upper-case form as alias (exactly a valid 8.3 name), free so
  // far, leaves every other alias as it was; any other name makes the aliases be given again
  // from the whole directory.
  Cached* c = CurrentAfterChange(st, host);
  // A renamed entry keeps what was known of it, unless it is a link (a relative one may lead
  // elsewhere from its new place) or its name now hides it or no longer does.
  const bool keep = was != nullptr && !(was->flags & (kLink | kProgram)) &&
                    (was->host[0] == '.') == (host[0] == '.');
  Entry entry = keep ? *was : Entry();
  entry.longName = dosnames::HostToDos(host, &entry.exact);
  const std::string alias = dosnames::Upper(entry.longName);
  // A file just made by the layer has no stored attributes to read.
  bool noXattr = fresh != nullptr;
  const auto read = [&] {
    return fresh != nullptr ? FillEntry(c->table->drive, dirFd, st, dirHost, host, *fresh, &entry, &noXattr)
                            : ReadEntry(c->table->drive, dirFd, st, dirHost, host, &entry, &noXattr);
  };
  if (c == nullptr || c->table->FindHost(host) >= 0 || !entry.exact ||
      !dosnames::IsValidShort(entry.longName) ||
      c->table->AliasTaken(alias) || (!keep && read() != 0)) {
    Invalidate(st.st_dev, st.st_ino, host);
    return;
  }
  std::memcpy(entry.alias.data(), alias.c_str(), alias.size() + 1);
  entry.host = host;
  c->table->Insert(std::move(entry));
  c->mtime = st.st_mtim;
  c->ctime = st.st_ctim;
}

void Removed(int dirFd, const std::string& host) {
  struct stat st {};
  if (dossys::Fstat(dirFd, &st) != 0) {
    InvalidateAll();
    return;
  }
  dospath::ForgetResolved(DirId{st.st_dev, st.st_ino});
  // Only an alias that no numeric tail can give and that no other name would claim is freed
  // without changing another alias.
  Cached* c = CurrentAfterChange(st, host);
  const int i = c == nullptr ? -1 : c->table->FindHost(host);
  if (i < 0) {
    Invalidate(st.st_dev, st.st_ino, host);
    return;
  }
  const Entry& e = c->table->entries[static_cast<size_t>(i)];
  const std::string alias = e.alias.data();
  if ((e.flags & kProgram) || alias.find('~') != std::string::npos ||
      dosnames::Upper(e.longName) != alias || c->table->UpperLongElsewhere(alias, host)) {
    Invalidate(st.st_dev, st.st_ino, host);
    return;
  }
  c->table->Erase(static_cast<size_t>(i));
  std::erase(c->touched, host);
  c->mtime = st.st_mtim;
  c->ctime = st.st_ctim;
}

void Gone(DirId id) {
  dospath::ForgetDirectory(id);
  std::erase_if(gCache,
                [id](const Cached& c) { return c.table->dev == id.dev && c.table->ino == id.ino; });
  gOwnChanges.erase(DirKey{id.dev, id.ino});
  gHeld.erase(DirKey{id.dev, id.ino});
  dirahead::Forget(id.dev, id.ino);
  tempahead::Forget(id.dev, id.ino);
}

void InvalidateAll() {
  ++gGeneration;
  ++gBurst;
  dospath::ForgetOpenPaths();
  gCache.clear();
  gOwnChanges.clear();
  gHeld.clear();
  gWalked.clear();
  dirahead::Drop();
}

uint64_t Generation() { return gGeneration; }

void SetSettleTime(int64_t nanoseconds) {
  gSettle = nanoseconds < 0 ? kSettleNanoseconds : nanoseconds;
}

}  // namespace dosdir

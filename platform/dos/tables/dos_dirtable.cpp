// Directory tables and their cache.
#include "platform/dos/tables/dos_dirtable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unordered_set>

#include "platform/dos/helper/dir_key.h"
#include "platform/dos/helper/dir_readahead.h"
#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/dos/helper/temp_ahead.h"
#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_burst.h"
#include "platform/dos/tables/dos_codes.h"
#include "platform/dos/tables/dos_dirtable_build.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/dos/tables/dos_table_check.h"
#include "platform/host/dos_sys.h"
#include "platform/host/file_time.h"

namespace dosdir {
namespace {

uint64_t gGeneration = 0;

constexpr size_t kCacheSize = 16;
int64_t gSettle = dosburst::kSettleNanoseconds;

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
  std::string dirHost;   // where it was read (for the test runs' check)
  bool inPlace = false;  // changed in place since the last wait for the user

  [[nodiscard]] dosburst::TableState State() const {
    return dosburst::TableState{checked, settled, !stale.empty(), !touched.empty(), built};
  }
};
constexpr size_t kStaleNamesKept = 64;  // beyond this many, the whole directory is read again
// Never destroyed: at exit, taking apart tables of tens of thousands of names would only cost
// time (the memory goes with the process anyway).
std::vector<Cached>& gCache = *new std::vector<Cached>();
uint64_t gUseClock = 0;
// Bursts of calls between two waits for the user; a table checked in this one is trusted.
uint64_t gBurst = 1;

bool gStoredUnread = false;

// The burst's trust predicate and time rule (dos_burst.h) for a cached table; a table whose
// stored attributes were not read serves only a listing that needs none.
bool MayTrust(const Cached& c, dosburst::Use use, std::chrono::steady_clock::time_point now) {
  return (c.table->storedRead || gStoredUnread) && dosburst::MayTrust(c.State(), use, gBurst, now);
}
bool MayTrust(const Cached& c, dosburst::Use use) { return MayTrust(c, use, std::chrono::steady_clock::now()); }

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
  if (!doshelper::Available()) return;  // nobody to read ahead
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
    (void)dirahead::Queue(dirFd, names.data(), names.size(), gSettle);  // only a hint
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

// The test runs' check (dos_table_check.h): every table changed in place since the last wait,
// and still taken as current, against a fresh read of its directory.
void CheckInPlace() {
  for (Cached& c : gCache) {
    if (!c.inPlace) continue;
    c.inPlace = false;
    if (!c.stale.empty() || !c.touched.empty()) continue;  // read again at its next use anyway
    if (!c.table->storedRead) continue;  // read again before any use but a listing of sizes and names
    const std::string difference = TableDifference(*c.table, c.dirHost, c.mtime, c.ctime);
    if (difference.empty()) continue;
    std::fprintf(stderr, "zephanor: the table of %s kept in place differs from the directory: %s\n",
                 c.dirHost.c_str(), difference.c_str());
    std::abort();
  }
}

}  // namespace

namespace {

// What a table read anew starts from: the table it replaces, what of it may be kept, and when
// what it keeps was read.
struct Rebuild {
  TablePtr previous;  // entries kept unless stale
  TablePtr before;    // whatever was known of the directory, for its 8.3 names
  std::vector<std::string> stale;
  std::chrono::steady_clock::time_point built;
};

// The cached table of the directory whose stat st was just taken, when it may stand for it as it
// is (or with the entries the layer touched read again): true with *table. Otherwise the cached
// table, if any, leaves the cache and what of it may be kept goes into rebuild.
bool FromCache(int drive, int dirFd, const std::string& dirHost, const struct stat& st,
               std::chrono::steady_clock::time_point now, TablePtr* table, Rebuild* rebuild) {
  for (auto c = gCache.begin(); c != gCache.end(); ++c) {
    if (c->table->dev != st.st_dev || c->table->ino != st.st_ino || c->table->drive != drive) continue;
    const bool sameTimes = SameTime(c->mtime, st.st_mtim) && SameTime(c->ctime, st.st_ctim);
    const bool trusted = sameTimes && MayTrust(*c, dosburst::Use::kTimesUnchanged, now);
    if (!trusted) dospath::ForgetResolved(DirId{st.st_dev, st.st_ino});  // they hold the table changed or replaced now
    const bool namesKept = sameTimes && MayTrust(*c, dosburst::Use::kNamesKept, now);
    if (trusted || (namesKept && Refresh(&*c, dirFd, st, dirHost))) {
      c->lastUse = ++gUseClock;
      c->checked = gBurst;
      *table = c->table;
      return true;
    }
    rebuild->before = c->table;
    // After changes made through this layer, read the names again and the stat data only of
    // what is new or was changed. Otherwise (a change from outside, or a table older than the
    // limit: files can be rewritten in place without their directory showing it) read it whole.
    // A table without its stored attributes lends none of its entries to one that needs them.
    if ((c->table->storedRead || gStoredUnread) && dosburst::Young(c->State(), gBurst, now) &&
        (!c->stale.empty() || (namesKept && !c->touched.empty()))) {
      rebuild->previous = c->table;
      rebuild->stale = std::move(c->stale);
      for (const std::string& name : c->touched) AddName(&rebuild->stale, name);
      rebuild->built = c->built;
    }
    gCache.erase(c);
    return false;
  }
  return false;
}

// A table built now joins the cache, the least lately used one leaving it when it is full.
void Keep(const std::shared_ptr<Table>& fresh, const struct stat& st, std::chrono::steady_clock::time_point built,
          bool settled, const std::string& dirHost) {
  if (gCache.size() >= kCacheSize) {
    const auto oldest = std::min_element(gCache.begin(), gCache.end(),
        [](const Cached& a, const Cached& b) { return a.lastUse < b.lastUse; });
    Hold(*oldest->table);
    gCache.erase(oldest);
  }
  gCache.push_back(Cached{fresh, st.st_mtim, st.st_ctim, built, settled, ++gUseClock, {}, {}, gBurst, dirHost});
}

}  // namespace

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
  Rebuild rebuild;
  rebuild.built = now;
  if (FromCache(drive, dirFd, dirHost, st, now, table, &rebuild)) return 0;
  const auto held = gHeld.find(DirKey{st.st_dev, st.st_ino});
  if (held != gHeld.end()) {
    if (rebuild.before == nullptr) rebuild.before = held->second.names;
    gHeld.erase(held);  // the table built now holds them
  }
  const bool settled = Settled(st);
  dospath::ForgetResolved(DirId{st.st_dev, st.st_ino});  // a table read anew replaces theirs
  std::shared_ptr<Table> fresh;
  if (const int error = Build(drive, dirFd, st, dirHost, rebuild.previous.get(), rebuild.stale,
                              rebuild.before.get(), &fresh);
      error != 0) {
    if (rebuild.before != nullptr) Hold(*rebuild.before);
    return error;
  }
  Keep(fresh, st, rebuild.built, settled, dirHost);
  ReadAheadOfWalk(dirFd, dirHost, *fresh);
  *table = std::move(fresh);
  return 0;
}

namespace {

// The cached table of the directory id when it may be trusted for use now.
bool CheckedNow(int drive, DirId id, dosburst::Use use, TablePtr* table) {
  for (Cached& c : gCache) {
    if (c.table->dev != id.dev || c.table->ino != id.ino || c.table->drive != drive) continue;
    if (!MayTrust(c, use)) return false;
    c.lastUse = ++gUseClock;
    *table = c.table;
    return true;
  }
  return false;
}

}  // namespace

bool Trusted(int drive, DirId id, TablePtr* table) {
  return CheckedNow(drive, id, dosburst::Use::kWithoutLooking, table);
}

bool CheckedThisBurst(int drive, DirId id, TablePtr* table) {
  return CheckedNow(drive, id, dosburst::Use::kPassingThrough, table);
}

bool TrustedTime(int drive, DirId id, struct timespec* mtime) {
  for (const Cached& c : gCache) {
    if (c.table->dev != id.dev || c.table->ino != id.ino || c.table->drive != drive) continue;
    if (!MayTrust(c, dosburst::Use::kWithoutLooking)) return false;
    *mtime = c.mtime;
    return true;
  }
  return false;
}

int LoadKnown(int drive, DirId id, int dirFd, const std::string& dirHost, TablePtr* table) {
  return Trusted(drive, id, table) ? 0 : Load(drive, dirFd, dirHost, table);
}

void NewBurst() {
  if (TableCheckOn()) CheckInPlace();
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

StoredUnread::StoredUnread(bool on) : was_(gStoredUnread) { gStoredUnread = gStoredUnread || on; }
StoredUnread::~StoredUnread() { gStoredUnread = was_; }
bool StoredUnreadNow() { return gStoredUnread; }

void Invalidate(dev_t dev, ino_t ino, const std::string& host) {
  ++gGeneration;
  dospath::ForgetResolved(DirId{dev, ino});
  for (Cached& c : gCache) {
    if (c.table->dev == dev && c.table->ino == ino) MarkStale(&c, host);
  }
  if (gOwnChanges.size() >= kOwnChangesKept) gOwnChanges.clear();
  gOwnChanges[DirKey{dev, ino}] = OwnChange{RealtimeNow(), true};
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
    c.inPlace = true;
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
    if (current != nullptr || !MayTrust(c, dosburst::Use::kNamesKept)) {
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

// After the layer changed a name (host) in the directory dirFd: its stat into st, the paths
// through it forgotten, and into current its table when that may be changed in place. False when
// the directory cannot be looked at: then everything is read again.
bool AfterChange(int dirFd, const std::string& host, struct stat* st, Cached** current) {
  if (dossys::Fstat(dirFd, st) != 0) {
    InvalidateAll();
    return false;
  }
  dospath::ForgetResolved(DirId{st->st_dev, st->st_ino});
  *current = CurrentAfterChange(*st, host);
  return true;
}

// A table was changed in place: it holds the directory as the directory's times st now show.
void ChangedInPlace(Cached* c, const struct stat& st) {
  c->inPlace = true;
  c->mtime = st.st_mtim;
  c->ctime = st.st_ctim;
}

}  // namespace

void Added(int dirFd, const std::string& dirHost, const std::string& host, const Entry* was,
           const struct stat* fresh) {
  struct stat st {};
  Cached* c = nullptr;
  if (!AfterChange(dirFd, host, &st, &c)) return;
  // Only a name that claims its own upper-case form as alias (exactly a valid 8.3 name), free so
  // far, leaves every other alias as it was; any other name makes the aliases be given again
  // from the whole directory.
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
  ChangedInPlace(c, st);
}

void Removed(int dirFd, const std::string& host) {
  struct stat st {};
  Cached* c = nullptr;
  if (!AfterChange(dirFd, host, &st, &c)) return;
  // Only an alias that no numeric tail can give and that no other name would claim is freed
  // without changing another alias.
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
  ChangedInPlace(c, st);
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
  gSettle = nanoseconds < 0 ? dosburst::kSettleNanoseconds : nanoseconds;
}

}  // namespace dosdir

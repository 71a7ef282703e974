// Building a directory's table: its names read (a batch of many where it is large,
// shared with the helper thread), the temporaries of ended runs settled, each entry's stat and
// stored attribute, the long names and 8.3 aliases.
#include "platform/dos/tables/dos_dirtable_build.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/dos/helper/dir_readahead.h"
#include "platform/dos/helper/dir_records.h"
#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_codes.h"
#include "platform/dos/tables/dos_copy_journal.h"
#include "platform/dos/tables/dos_copy_marks.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"

namespace dosdir {
namespace {

struct Name {
  std::string host;
  uint64_t ino;  // the directory entry's own inode (a link's, not its target's)
  bool operator<(const Name& other) const { return host < other.host; }
};

// The names of the open directory dirFd (any descriptor of it, O_PATH too). dirStat, when given,
// lets a listing read ahead under the same times stand for reading it again.
int ReadNames(int dirFd, const struct stat* dirStat, std::vector<Name>* names) {
  // Kept between calls: a walk lists directory after directory.
  static std::vector<char>& records = *new std::vector<char>();
  records.clear();
  if (dirStat == nullptr || !dirahead::Take(*dirStat, &records)) {
    const dossys::Fd dir(dossys::Openat(dirFd, ".", O_RDONLY | O_DIRECTORY));
    if (!dir.Valid() || dirrecords::ReadAll(dir.Get(), dossys::Getdents, &records) != 0) return errno;
  }
  dirrecords::ForEach(records,
                      [names](const dirrecords::Entry& e) { names->push_back(Name{e.name, e.ino}); });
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
  // The names are read again after this, so no table needs telling.
  doschange::Change change(drive, dirFd, doschange::Told::kNever);
  const bool settled = dosjournal::SettleEnded(dirFd);
  if (!doscopy::TidyDirectory(&change, candidates) && !settled) return false;
  change.FreesSpace();
  return true;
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

// Names read in one batch: enough to share between two threads, few enough to keep the
// results small. Smaller directories are read name by name.
constexpr size_t kBatchNames = 1024;
constexpr size_t kBatchAtLeast = 48;

}  // namespace

// What a directory entry's stat st says: attribute, flags, date, time and size. 0 or an errno.
int FillEntry(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
              const std::string& name, struct stat st, Entry* entry, bool* noXattr,
              const entryreader::EntryRead* read) {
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

namespace {

// The names of the directory, in host-name order, after the temporaries of ended runs among them
// were settled. 0 or an errno.
int ReadSortedNames(int drive, int dirFd, const struct stat& dirStat, std::vector<Name>* names) {
  if (const int error = ReadNames(dirFd, &dirStat, names); error != 0) return error;
  if (TidyTemporaries(drive, dirFd, *names)) {
    names->clear();
    if (const int error = ReadNames(dirFd, nullptr, names); error != 0) return error;
  }
  std::sort(names->begin(), names->end());
  return 0;
}

// The entries of a previous table that may be kept as they were: all but the stale names.
using Known = std::unordered_map<std::string_view, const Entry*>;
Known KnownEntries(const Table* previous, const std::vector<std::string>& stale) {
  Known known;
  if (previous == nullptr) return known;
  known.reserve(previous->entries.size());
  for (const Entry& e : previous->entries) {
    if ((e.flags & kProgram) == 0) known.emplace(e.host, &e);
  }
  for (const std::string& name : stale) known.erase(name);
  return known;
}

// What is known from before of a name, when its inode is still the one listed; null when none.
const Entry* KnownAs(const Known& known, const Name& name) {
  const auto same = known.find(name.host);
  return same != known.end() && same->second->ino == name.ino ? same->second : nullptr;
}

// The entries of a directory read from the host: the names not known from before in batches,
// each with one host call (a batch too small is read name by name), the DOS names worked out
// meanwhile on this thread.
class EntryReading {
 public:
  EntryReading(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
               std::vector<Name>* names, const Known& known)
      : drive_(drive), dirFd_(dirFd), dirStat_(dirStat), dirHost_(dirHost), names_(*names), known_(known),
        noXattr_(StoredUnreadNow()) {
    work_.names = names;
  }

  // Every name into table: known entries as they were, the others read. 0 or an errno.
  int Fill(Table* table) {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (const Entry* same = KnownAs(known_, names_[i]); same != nullptr) {
        table->entries.push_back(*same);
        continue;
      }
      if (i >= next_) ReadBatchFrom(i);
      Entry entry;
      if (const int error = Read(i, &entry); error != 0) {
        if (error == ENOENT) continue;  // gone since getdents
        return error;
      }
      table->entries.push_back(std::move(entry));
    }
    return 0;
  }

  // The aliases worked out beforehand, when they were.
  [[nodiscard]] const NameWork& Work() const { return work_; }

 private:
  void ReadBatchFrom(size_t first) {
    batch_.clear();
    for (next_ = first; next_ < names_.size() && batch_.size() < kBatchNames; ++next_) {
      if (KnownAs(known_, names_[next_]) == nullptr) batch_.push_back(names_[next_].host.c_str());
    }
    reads_.resize(batch_.size());
    read_ = 0;
    if (batch_.size() < kBatchAtLeast) {
      reads_.clear();
    } else {
      entryreader::ReadAll(dirFd_, batch_.data(), batch_.size(),
                           noXattr_ ? nullptr : dosattr::StoredKey(dirStat_.st_dev),
                           reads_.data(), work_.done ? nullptr : WorkOutNames, &work_);
    }
  }

  int Read(size_t i, Entry* entry) {
    Name& named = names_[i];
    int error = 0;
    if (read_ < reads_.size()) {
      const entryreader::EntryRead& r = reads_[read_++];
      error = r.statError != 0 ? r.statError
                               : FillEntry(drive_, dirFd_, dirStat_, dirHost_, named.host, r.st, entry, &noXattr_, &r);
    } else {
      error = ReadEntry(drive_, dirFd_, dirStat_, dirHost_, named.host, entry, &noXattr_);
    }
    if (error != 0) return error;
    entry->ino = named.ino;
    if (work_.done) {
      entry->longName = std::move(work_.longNames[i]);
      entry->exact = work_.exact[i] != 0;
    } else {
      entry->longName = dosnames::HostToDos(named.host, &entry->exact);
    }
    entry->host = std::move(named.host);
    return 0;
  }

  int drive_;
  int dirFd_;
  const struct stat& dirStat_;
  const std::string& dirHost_;
  std::vector<Name>& names_;
  const Known& known_;
  NameWork work_;
  bool noXattr_;  // no stored attribute is read (none kept here, or none asked for)
  std::vector<const char*> batch_;
  std::vector<entryreader::EntryRead> reads_;
  size_t next_ = 0;  // the first name not yet in a batch
  size_t read_ = 0;  // the next result of the batch
};

// The program file also answers to its DOS name: its entry added last (a real file of that name
// comes first). Its host name in programHost; false when the directory does not hold it.
bool AddProgramEntry(const struct stat& dirStat, Table* table, std::string* programHost) {
  std::string programDos;
  if (!dosdrive::ProgramIn(dirStat.st_dev, dirStat.st_ino, programHost, &programDos)) return false;
  for (const Entry& e : table->entries) {
    if (e.host == *programHost && !(e.flags & (kLink | kSpecial)) && !(e.attribute & dos::kAttrDirectory)) {
      Entry program = e;
      program.flags |= kProgram;
      program.longName = programDos;
      program.exact = true;
      table->entries.push_back(std::move(program));
      break;
    }
  }
  return true;
}

// Every entry's 8.3 alias: those worked out beforehand where the table holds exactly the names
// they were worked out for, else worked out now; then the aliases shown before kept.
void GiveAliases(const NameWork& work, size_t namesRead, const Table* before, Table* table) {
  if (work.done && table->entries.size() == namesRead) {  // no name went missing, no program entry
    for (size_t i = 0; i < work.aliases.size(); ++i) table->entries[i].alias = work.aliases[i];
  } else {
    std::vector<dosnames::AliasName> longNames;
    longNames.reserve(table->entries.size());
    for (const Entry& e : table->entries) longNames.push_back({e.longName, e.exact});
    std::vector<dosnames::Alias> aliases;
    dosnames::AssignAliases(longNames, &aliases);
    for (size_t i = 0; i < aliases.size(); ++i) table->entries[i].alias = aliases[i];
  }
  KeepAliases(before, table);
}

// A synthetic program entry that lost its name to a real file, or a name no tail was left for,
// is not listed. Where the program entry kept its name, the executable is listed once, under that
// name, where its host name sorts (so lookups by host find it).
void DropUnnamed(const std::string& programHost, Table* table) {
  std::erase_if(table->entries, [](const Entry& e) {
    return e.alias[0] == '\0' || ((e.flags & kProgram) && dosnames::Upper(e.longName) != e.alias.data());
  });
  const bool programListed = std::any_of(table->entries.begin(), table->entries.end(),
                                         [](const Entry& e) { return (e.flags & kProgram) != 0; });
  if (!programListed) return;
  std::erase_if(table->entries, [&programHost](const Entry& e) {
    return (e.flags & kProgram) == 0 && e.host == programHost;
  });
  auto& all = table->entries;
  const auto at = std::lower_bound(all.begin(), all.end() - 1, programHost, HostBefore);
  std::rotate(at, all.end() - 1, all.end());
}

}  // namespace

// Builds the table of a directory. With a previous table, an entry whose name and inode are
// unchanged and that is not among the stale names keeps what was read about it before, so a
// directory that changes one file at a time costs one stat a change, not one per entry.
int Build(int drive, int dirFd, const struct stat& dirStat, const std::string& dirHost,
          const Table* previous, const std::vector<std::string>& stale, const Table* before,
          std::shared_ptr<Table>* out) {
  std::vector<Name> names;
  if (const int error = ReadSortedNames(drive, dirFd, dirStat, &names); error != 0) return error;
  const Known known = KnownEntries(previous, stale);
  auto table = std::make_shared<Table>();
  table->dev = dirStat.st_dev;
  table->ino = dirStat.st_ino;
  table->drive = drive;
  table->storedRead = !StoredUnreadNow();
  EntryReading reading(drive, dirFd, dirStat, dirHost, &names, known);
  if (const int error = reading.Fill(table.get()); error != 0) return error;
  // Aliases worked out beforehand hold while no name went missing since getdents.
  const size_t namesRead = reading.Work().done && table->entries.size() == names.size() ? names.size() : SIZE_MAX;
  std::string programHost;
  (void)AddProgramEntry(dirStat, table.get(), &programHost);
  GiveAliases(reading.Work(), namesRead, before, table.get());
  DropUnnamed(programHost, table.get());
  *out = std::move(table);
  return 0;
}

}  // namespace dosdir

// Find-first/next/close, 8.3 and long-name, over the directory tables. A search holds its
// directory's table, so re-opening a directory and skipping what was consumed costs no
// directory read while the directory is unchanged.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/dos_state.h"
#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"
#include "platform/machine/machine.h"

namespace dos {
namespace {

constexpr int kShortSearches = 64;
constexpr int kLongSearches = 16;
constexpr uint8_t kShownOnlyIfAsked = kAttrHidden | kAttrSystem | kAttrDirectory;
constexpr uint8_t kStoredShown = kAttrHidden | kAttrSystem;  // the stored bits that hide an entry
bool gSizesAndNames = false;  // ListSizesAndNames

struct Search {
  bool used = false;
  uint32_t serial = 0;
  uint64_t lastUse = 0;
  dosdir::TablePtr table;
  int stage = 0;  // 0: ".", 1: "..", 2: the entries, 3: done
  size_t position = 0;
  bool longNames = false;
  bool exact = false;  // no wildcards: only the entry at index
  int index = -1;
  std::array<char, 11> form{};
  std::string pattern;
  uint8_t attributes = 0;
  uint16_t allowed = 0;
  uint16_t required = 0;
  uint16_t dotDate = 0;
  uint16_t dotTime = 0;
  dospath::DirRef dir;  // for the date of "." and "..", read when they are handed out
  // To follow changes made meanwhile through the file services: the pattern, the host name of
  // the entry handed out last, and the services' count of changes when the table was taken.
  std::string where;
  std::string lastHost;
  uint64_t generation = 0;
};

std::array<Search, kShortSearches> gShort;
std::array<Search, kLongSearches> gLong;
uint32_t gSerial = 0;
uint64_t gClock = 0;

// A free slot, or the one used least recently: searches left open are recycled.
template <size_t N>
int TakeSlot(std::array<Search, N>* slots) {
  size_t pick = 0;
  for (size_t i = 0; i < N; ++i) {
    if (!(*slots)[i].used) {
      pick = i;
      break;
    }
    if ((*slots)[i].lastUse < (*slots)[pick].lastUse) pick = i;
  }
  (*slots)[pick] = Search();
  (*slots)[pick].used = true;
  (*slots)[pick].serial = ++gSerial;
  (*slots)[pick].lastUse = ++gClock;
  return static_cast<int>(pick);
}

// The shared part of both find-firsts: the directory, its table, the pattern.
int Begin(const char* pattern, Search* s, bool* root) {
  dospath::Resolved r;
  s->generation = dosdir::Generation();
  if (const int error = dospath::Resolve(pattern, true, &r); error != kOk) return error;
  *root = r.dosDir.empty();
  s->table = r.table;
  s->where = pattern;
  std::string last = r.last.empty() ? std::string("*.*") : r.last;
  if (!dosnames::HasWildcards(last)) {
    if (r.index < 0) return kErrFileNotFound;
    s->exact = true;
    s->index = r.index;
  }
  s->pattern = last;
  if (!s->longNames && !s->exact && !dosnames::ToSearchForm(last, &s->form)) return kErrFileNotFound;
  s->stage = *root || s->exact ? 2 : 0;
  if (s->stage < 2) s->dir = r.dir;
  return kOk;
}

// The directory's date, which "." and ".." show, read once they are to be handed out.
void DotDate(Search* s) {
  if (!s->dir.Valid()) return;
  // A walk opens every directory it enters again after each subdirectory: within a burst the
  // time its trusted table holds is the directory's own.
  struct timespec known {};
  struct stat st {};
  if (s->table != nullptr &&
      dosdir::TrustedTime(s->table->drive, dosdir::DirId{s->table->dev, s->table->ino}, &known)) {
    dosattr::ToDos(known.tv_sec, &s->dotDate, &s->dotTime);
  } else if (dossys::Fstat(s->dir.Get(), &st) == 0) {
    dosattr::ToDos(st.st_mtime, &s->dotDate, &s->dotTime);
  }
  s->dir = dospath::DirRef();
}

bool ShortWanted(const Search& s, const char* name, uint8_t attribute) {
  if (attribute & kShownOnlyIfAsked & ~s.attributes) return false;
  return s.exact || dosnames::MatchShort(s.form, name);
}

bool LongWanted(const Search& s, const dosdir::Entry& e) {
  const uint8_t attribute = e.attribute;
  if (attribute & ~s.allowed & kShownOnlyIfAsked) return false;
  if ((attribute & s.required) != s.required) return false;
  return s.exact || dosnames::MatchLong(s.pattern, e.longName) ||
         dosnames::MatchLong(s.pattern, e.alias.data());
}

// The next wanted entry of the search's table, from where it stands.
bool NextListed(Search* s, bool longNames, const dosdir::Entry** entry) {
  const auto& entries = s->table->entries;
  if (s->exact) {
    s->stage = 3;
    const dosdir::Entry& e = entries[static_cast<size_t>(s->index)];
    if (longNames ? LongWanted(*s, e) : ShortWanted(*s, e.alias.data(), e.attribute)) {
      *entry = &e;
      return true;
    }
    return false;
  }
  while (s->position < entries.size()) {
    const dosdir::Entry& e = entries[s->position++];
    if (longNames ? LongWanted(*s, e) : ShortWanted(*s, e.alias.data(), e.attribute)) {
      *entry = &e;
      s->table->Listed(s->position - 1);
      s->lastHost = e.host;
      return true;
    }
  }
  s->stage = 3;
  return false;
}

// The next entry of a search; false when there is none. name is "." or ".." for those.
bool Next(Search* s, bool longNames, const dosdir::Entry** entry, const char** dots) {
  *entry = nullptr;
  *dots = nullptr;
  s->lastUse = ++gClock;
  while (s->stage < 2) {
    const char* name = s->stage == 0 ? "." : "..";
    ++s->stage;
    const bool wanted = longNames
        ? (kAttrDirectory & ~s->allowed) == 0 && (kAttrDirectory & s->required) == s->required &&
              dosnames::MatchLong(s->pattern, name)
        : ShortWanted(*s, name, kAttrDirectory);
    if (wanted) {
      DotDate(s);
      *dots = name;
      return true;
    }
  }
  s->dir = dospath::DirRef();  // past "." and ".."
  if (s->stage > 2) return false;
  if (!s->exact && s->generation != dosdir::Generation()) {
    // Names changed through the services since the table was taken. Elsewhere (a copy's
    // target): the table in force for this directory is still this one, and the search goes on.
    // Here (a move or a delete walking it): go on in the table as it is now, after the entry
    // handed out last, so that the names handed out are the ones that find their entries now.
    s->generation = dosdir::Generation();
    dosdir::TablePtr inForce;
    const dosdir::DirId id{s->table->dev, s->table->ino};
    if (!dosdir::Trusted(s->table->drive, id, &inForce) || inForce != s->table) {
      dospath::Resolved r;
      if (dospath::Resolve(s->where.c_str(), true, &r) != kOk) {
        s->stage = 3;
        return false;
      }
      s->table = r.table;
      const auto& now = s->table->entries;
      s->position = static_cast<size_t>(
          std::upper_bound(now.begin(), now.end(), s->lastHost,
                           [](const std::string& host, const dosdir::Entry& e) { return host < e.host; }) -
          now.begin());
    }
  }
  return NextListed(s, longNames, entry);
}

// What both kinds of search answer alike: an entry's attribute, time, date and size, or those of
// "." and ".." (e null).
template <typename Data>
void FillCommon(const Search& s, const dosdir::Entry* e, Data* data) {
  data->attribute = e != nullptr ? e->attribute : static_cast<uint8_t>(kAttrDirectory);
  data->time = e != nullptr ? e->time : s.dotTime;
  data->date = e != nullptr ? e->date : s.dotDate;
  data->size = e != nullptr ? e->size : 0;
}

void FillShort(const Search& s, const dosdir::Entry* e, const char* dots, FindData* data) {
  FillCommon(s, e, data);
  if (e != nullptr) {
    std::memcpy(data->name, e->alias.data(), sizeof data->name);
    data->link = (e->flags & (dosdir::kLink | dosdir::kMount)) != 0;
  } else {
    std::snprintf(data->name, sizeof data->name, "%s", dots);
    data->link = false;
  }
}

void FillLong(const Search& s, const dosdir::Entry* e, const char* dots, LfnFindData* data) {
  FillCommon(s, e, data);
  if (e != nullptr) {
    std::snprintf(data->longName, sizeof data->longName, "%s", e->longName.c_str());
    std::memcpy(data->shortName, e->alias.data(), sizeof e->alias);
  } else {
    std::snprintf(data->longName, sizeof data->longName, "%s", dots);
    std::snprintf(data->shortName, sizeof data->shortName, "%s", dots);
  }
}

void Stamp(int slot, uint32_t serial, FindData* data) {
  const uint16_t index = static_cast<uint16_t>(slot + 1);
  std::memcpy(data->reserved, &index, sizeof index);
  std::memcpy(data->reserved + sizeof index, &serial, sizeof serial);
}

Search* FromStamp(const FindData* data) {
  uint16_t index = 0;
  uint32_t serial = 0;
  std::memcpy(&index, data->reserved, sizeof index);
  std::memcpy(&serial, data->reserved + sizeof index, sizeof serial);
  if (index == 0 || index > kShortSearches) return nullptr;
  Search* s = &gShort[index - 1u];
  return s->used && s->serial == serial ? s : nullptr;
}

// The volume label as find-first shows it: "LONGLABE.L1X".
bool FindLabel(const char* pattern, FindData* data) {
  const int drive = pattern[0] != '\0' && pattern[1] == ':'
                        ? dosnames::Upper(static_cast<uint8_t>(pattern[0])) - 'A'
                        : dosdrive::Current();
  std::string label;
  if (!dosdrive::VolumeLabel(drive, &label)) return false;
  std::string name = label.substr(0, 8);
  if (label.size() > 8) name.append(".").append(label, 8, std::string::npos);
  std::snprintf(data->name, sizeof data->name, "%s", name.c_str());
  data->attribute = kAttrVolume;
  dossys::Fd root;
  struct stat st {};
  if (dospath::OpenRoot(drive, &root) == kOk && dossys::Fstat(root.Get(), &st) == 0) {
    dosattr::ToDos(st.st_mtime, &data->date, &data->time);
  }
  return true;
}

// The first entry of a search just begun: kOk, or kErrFileNotFound (a name without wildcards)
// or kErrNoMoreFiles with the search ended.
int First(Search* s, bool longNames, const dosdir::Entry** entry, const char** dots) {
  if (Next(s, longNames, entry, dots)) return kOk;
  const bool exact = s->exact;
  *s = Search();
  return exact ? kErrFileNotFound : kErrNoMoreFiles;
}

}  // namespace

int FindFirst(const char* pattern, uint8_t attributes, FindData* data) noexcept {
  *data = FindData{};
  const int slot = TakeSlot(&gShort);
  Search& s = gShort[static_cast<size_t>(slot)];
  s.attributes = attributes;
  bool root = false;
  // Which entries are listed then depends on no stored bit: hidden and system ones are asked for.
  const dosdir::StoredUnread unread(gSizesAndNames && (attributes & kStoredShown) == kStoredShown);
  if (const int error = Begin(pattern, &s, &root); error != kOk) {
    s = Search();
    return error;
  }
  if (attributes == kAttrVolume) {
    s = Search();
    return root && FindLabel(pattern, data) ? kOk : kErrNoMoreFiles;
  }
  const dosdir::Entry* e = nullptr;
  const char* dots = nullptr;
  if (const int error = First(&s, false, &e, &dots); error != kOk) return error;
  FillShort(s, e, dots, data);
  Stamp(slot, s.serial, data);
  return kOk;
}

int FindNext(FindData* data) noexcept {
  Search* s = FromStamp(data);
  FindData keep = *data;
  *data = FindData{};
  std::memcpy(data->reserved, keep.reserved, sizeof data->reserved);
  if (s == nullptr) return kErrNoMoreFiles;
  const dosdir::Entry* e = nullptr;
  const char* dots = nullptr;
  if (!Next(s, false, &e, &dots)) return kErrNoMoreFiles;
  FillShort(*s, e, dots, data);
  return kOk;
}

void ListSizesAndNames(bool on) noexcept { gSizesAndNames = on; }

void FindClose(FindData* data) noexcept {
  if (Search* s = FromStamp(data); s != nullptr) *s = Search();
  std::memset(data->reserved, 0, sizeof data->reserved);
}

int LfnFindFirst(const char* pattern, uint16_t allowed, uint16_t required, LfnFindData* data,
                 int* handle) noexcept {
  *data = LfnFindData{};
  *handle = -1;
  if (machine::Config().lfn == 0) return kErrInvalidFunction;
  const int slot = TakeSlot(&gLong);
  Search& s = gLong[static_cast<size_t>(slot)];
  s.longNames = true;
  s.allowed = allowed;
  s.required = required;
  bool root = false;
  if (const int error = Begin(pattern, &s, &root); error != kOk) {
    s = Search();
    return error;
  }
  const dosdir::Entry* e = nullptr;
  const char* dots = nullptr;
  if (const int error = First(&s, true, &e, &dots); error != kOk) return error;
  FillLong(s, e, dots, data);
  *handle = slot + 1;
  return kOk;
}

int LfnFindNext(int handle, LfnFindData* data) noexcept {
  *data = LfnFindData{};
  if (machine::Config().lfn == 0) return kErrInvalidFunction;
  if (handle < 1 || handle > kLongSearches || !gLong[static_cast<size_t>(handle - 1)].used) {
    return kErrInvalidHandle;
  }
  Search& s = gLong[static_cast<size_t>(handle - 1)];
  const dosdir::Entry* e = nullptr;
  const char* dots = nullptr;
  if (!Next(&s, true, &e, &dots)) return kErrNoMoreFiles;
  FillLong(s, e, dots, data);
  return kOk;
}

int LfnFindClose(int handle) noexcept {
  if (machine::Config().lfn == 0) return kErrInvalidFunction;
  if (handle < 1 || handle > kLongSearches || !gLong[static_cast<size_t>(handle - 1)].used) {
    return kErrInvalidHandle;
  }
  gLong[static_cast<size_t>(handle - 1)] = Search();
  return kOk;
}

}  // namespace dos

namespace dosstate {

void ForgetSearches() {
  dos::gShort.fill(dos::Search());
  dos::gLong.fill(dos::Search());
}

}  // namespace dosstate

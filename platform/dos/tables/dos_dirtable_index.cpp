// A directory table's lookups (by host name, by DOS name, through its name maps) and its edits
// in place.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_dirtable_build.h"
#include "platform/dos/tables/dos_names.h"

namespace dosdir {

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

}  // namespace dosdir

// The paths resolved lately, remembered for the next calls of a burst.
#include "platform/dos/tables/dos_path_memory.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/dos/tables/dos_names.h"

namespace dospath {
namespace {

// Paths resolved since the layer last changed or read again anything a resolution rests on: a
// command names one path several times in a row (a copy's source: its look, its open, its
// attributes, its bits, its placing), and within a burst of calls the host's side is not
// looked at again anyway. Keyed by the path as given and the current directory it may start
// from. A path whose own directory changed keeps its directory and looks its last name up
// again at its next use: a copy's target fills up while it is named for every file.
struct Remembered {
  std::string path;
  size_t dirLength = 0;  // the path's text up to its last separator, the drive's letter with it;
                         // 0 when the path names no name in that directory
  bool wildcards = false;
  std::string current;
  Resolved resolved;
  bool refind = false;  // its directory's names changed: the table and index are looked up anew
  // Every directory the resolution went through, the root first: a change to any of them above
  // the last forgets it, a change elsewhere (a copy's source while its target fills) does not.
  std::array<dosdir::DirId, kRememberedLevels> levels{};
  size_t levelCount = 0;
};
constexpr size_t kRemembered = 6;
// Fixed slots used over and over: a slot let go keeps the room of its strings for the next path.
// gOrder names the slots in use, the least recently used first; moving a path in it moves only
// its number.
std::array<Remembered, kRemembered> gRemembered;
std::array<uint8_t, kRemembered> gOrder = [] {
  std::array<uint8_t, kRemembered> order{};
  for (size_t i = 0; i < kRemembered; ++i) order[i] = static_cast<uint8_t>(i);
  return order;
}();
size_t gRememberedCount = 0;

Remembered& Slot(size_t i) { return gRemembered[gOrder[i]]; }

// The i-th path in use becomes the most recently used.
void Used(size_t i) {
  std::rotate(gOrder.begin() + static_cast<std::ptrdiff_t>(i), gOrder.begin() + static_cast<std::ptrdiff_t>(i) + 1,
              gOrder.begin() + static_cast<std::ptrdiff_t>(gRememberedCount));
}

// Lets go of the i-th path in use; its slot goes after the ones still in use.
void Forget(size_t i) {
  Remembered& m = Slot(i);
  m.resolved.dir = DirRef();  // what it holds open goes at once
  m.resolved.table.reset();
  Used(i);
  --gRememberedCount;
}

// The length of a path's text up to and with its last separator; 0 when it has none.
size_t DirLength(std::string_view path) {
  size_t n = path.size();
  while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
  return n;
}

// The name a path's text ends in after its directory part, as a component is taken; empty when
// it ends in a separator, "." or "..", which name another directory than the text ends in.
std::string_view LastName(std::string_view path, size_t dirLength) {
  const std::string_view last = dosnames::StripComponent(path.substr(dirLength));
  return last == "." || last == ".." ? std::string_view() : last;
}

}  // namespace

void RememberResolved(const char* path, bool wildcards, const std::string& current, const Resolved& resolved,
              const dosdir::DirId* levels, size_t levelCount) {
  if (levelCount == 0 || levelCount > kRememberedLevels) return;
  if (gRememberedCount == kRemembered) Forget(0);
  Remembered& m = Slot(gRememberedCount++);
  m.path.assign(path);
  m.dirLength = DirLength(m.path);
  if (LastName(m.path, m.dirLength).empty()) m.dirLength = 0;  // it stands for no sibling
  m.wildcards = wildcards;
  m.current = current;
  m.resolved = resolved;
  m.refind = false;
  m.levelCount = levelCount;
  std::copy(levels, levels + levelCount, m.levels.begin());
}

// The entry of a last name in table; -1 for none, a pattern or the root itself.
int FindLast(const dosdir::Table& table, const std::string& last) {
  return last.empty() || dosnames::HasWildcards(last) ? -1 : table.Find(last);
}

// A path resolved lately, or one in the same directory, answered from what was remembered of
// it: true with out filled. Only while the directory's table is still trusted in this burst.
bool FromRemembered(const char* path, size_t length, bool wildcards, int drive, const dosdrive::Drive& d,
                    Resolved* out) {
  const std::string_view given(path, length);
  const size_t dirLength = DirLength(given);
  size_t sameDir = gRememberedCount;
  for (size_t i = gRememberedCount; i-- > 0;) {
    Remembered& m = Slot(i);
    if (m.resolved.drive != drive || m.current != d.current) continue;
    if (m.wildcards == wildcards && m.path == given) {
      dosdir::TablePtr now;
      if (!dosdir::Trusted(drive, m.levels[m.levelCount - 1], &now)) return false;
      if (m.refind) {
        m.resolved.table = std::move(now);
        m.resolved.index = FindLast(*m.resolved.table, m.resolved.last);
        m.refind = false;
      } else if (now != m.resolved.table) {
        return false;
      }
      *out = m.resolved;
      Used(i);
      return true;
    }
    // The same directory named the same way: only the last name is new. Not in a drive's root,
    // where a name may stand for one of the program's own files kept elsewhere.
    if (sameDir == gRememberedCount && dirLength > 0 && m.dirLength == dirLength &&
        !m.resolved.dosDir.empty() && given.compare(0, dirLength, m.path, 0, dirLength) == 0) {
      sameDir = i;
    }
  }
  if (sameDir == gRememberedCount) return false;
  const std::string_view last = LastName(given, dirLength);
  if (last.empty() || (!wildcards && dosnames::HasWildcards(last))) return false;
  const Remembered& m = Slot(sameDir);
  dosdir::TablePtr now;
  if (!dosdir::Trusted(drive, m.levels[m.levelCount - 1], &now)) return false;
  if (!m.refind && now != m.resolved.table) return false;
  out->drive = drive;
  out->dir = m.resolved.dir;
  out->dirHost = m.resolved.dirHost;
  out->dosDir = m.resolved.dosDir;
  out->table = std::move(now);
  out->last.assign(last);
  out->index = FindLast(*out->table, out->last);
  const std::array<dosdir::DirId, kRememberedLevels> levels = m.levels;
  const size_t levelCount = m.levelCount;
  RememberResolved(path, wildcards, d.current, *out, levels.data(), levelCount);
  return true;
}

void ForgetResolved() {
  while (gRememberedCount > 0) Forget(gRememberedCount - 1);
}

void ForgetResolved(dosdir::DirId changed) {
  for (size_t i = gRememberedCount; i-- > 0;) {
    Remembered& m = Slot(i);
    const auto same = [changed](const dosdir::DirId& id) { return id.dev == changed.dev && id.ino == changed.ino; };
    const auto last = m.levels.begin() + static_cast<std::ptrdiff_t>(m.levelCount) - 1;
    if (std::any_of(m.levels.begin(), last, same)) {
      Forget(i);
    } else if (same(*last)) {
      // Its directory stays where it was; the table is let go so the change can be made in it.
      m.resolved.table.reset();
      m.resolved.index = -1;
      m.refind = true;
    }
  }
}


void ForgetResolvedThrough(dosdir::DirId gone) {
  for (size_t i = gRememberedCount; i-- > 0;) {
    const Remembered& m = Slot(i);
    if (std::any_of(m.levels.begin(), m.levels.begin() + static_cast<std::ptrdiff_t>(m.levelCount),
                    [&](const dosdir::DirId& id) { return id.dev == gone.dev && id.ino == gone.ino; })) {
      Forget(i);
    }
  }
}

}  // namespace dospath

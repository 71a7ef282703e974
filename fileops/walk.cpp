// The directory walk with one listing open at a time.
#include "fileops/walk.h"

#include <cstring>

#include "panels/panel.h"

namespace fileops {
namespace {

constexpr uint8_t kEveryEntry = 0x37;  // files of every kind and subdirectories, no label

bool IsDots(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The one open listing.
struct Listing {
  dos::FindData data;
  bool open = false;

  // True when the listing could be opened (an empty one included).
  bool Open(const char* path) {
    char pattern[kPathBytes];
    if (!CopyText(pattern, sizeof pattern, path) || !JoinPath(pattern, sizeof pattern, "*.*")) {
      return false;
    }
    const int result = dos::FindFirst(pattern, kEveryEntry, &data);
    open = result == dos::kOk;
    pending = open;
    return result == dos::kOk || result == dos::kErrNoMoreFiles || result == dos::kErrFileNotFound;
  }
  // The next real entry ("." and ".." are passed over by name); false at the end.
  bool Next() {
    for (;;) {
      if (!pending) {
        if (!open || dos::FindNext(&data) != dos::kOk) {
          Close();
          return false;
        }
      }
      pending = false;
      if (!IsDots(data.name)) return true;
    }
  }
  void Close() {
    if (open) dos::FindClose(&data);
    open = false;
  }

 private:
  bool pending = false;  // FindFirst's entry not yet handed out
};

// Descends: both paths get the name. False (paths unchanged) when it does not fit.
bool Down(WalkState& w, const char* name) {
  char source[kPathBytes];
  std::memcpy(source, w.source, sizeof source);
  if (!JoinPath(source, sizeof source, name)) return false;
  if (w.mirror) {
    char target[kPathBytes];
    std::memcpy(target, w.target, sizeof target);
    if (!JoinPath(target, sizeof target, name)) return false;
    std::memcpy(w.target, target, sizeof target);
  }
  std::memcpy(w.source, source, sizeof source);
  return true;
}

// Whether the DOS paths of the entries of the subdirectory name (any 8.3 name, and the pattern a
// listing adds) stay within what DOS can name, in the source and, when mirrored, in the target.
bool NameableBelow(const WalkState& w, const char* name) {
  constexpr size_t kLongestEntry = sizeof "\\12345678.123" - 1;
  const size_t below = 1 + std::strlen(name) + kLongestEntry;
  const auto fits = [&](const char* path) { return std::strlen(path) + below < static_cast<size_t>(dos::kMaxPath); };
  return fits(w.source) && (!w.mirror || fits(w.target));
}

void Up(WalkState& w) {
  ParentPath(w.source);
  if (w.mirror) ParentPath(w.target);
}

// Goes back up to depth 0 after a stop, so the paths name the panel directories again.
WalkEnd Unwind(WalkState& w, WalkEnd end) {
  while (w.depth > 0) {
    Up(w);
    --w.depth;
  }
  return end;
}

}  // namespace

bool WalkDirectory(WalkState& w, const char* name, const WalkSteps& steps, CommandState* state) {
  switch (DirectoryWalk(w, name, steps)) {
    case kWalkDone: return true;
    case kWalkNoListing: *state = CommandState::kNoListing; break;
    case kWalkTooDeep: *state = CommandState::kTreeTooDeep; break;
    case kWalkTooLong: *state = CommandState::kPathTooLong; break;
    case kWalkAborted: *state = CommandState::kAbortedByUser; break;
    case kWalkStopped: break;
  }
  return false;
}

bool StartWalk(WalkState& w, const char* source, const char* target, bool mirror) {
  std::memset(&w, 0, sizeof w);
  w.mirror = mirror;
  if (!CopyText(w.source, sizeof w.source, source)) return false;
  if (mirror && !CopyText(w.target, sizeof w.target, target)) return false;
  return true;
}

WalkEnd DirectoryWalk(WalkState& w, const char* name, const WalkSteps& s) {
  w.dirTotal = 0;
  if (!Down(w, name)) return kWalkTooLong;
  w.depth = 1;
  w.skip[1] = 0;
  Listing listing;
  for (;;) {
    // Enter (or enter again).
    if (s.beforeOpen != nullptr && s.beforeOpen(w, s.context) != 0) return Unwind(w, kWalkStopped);
    if (!listing.Open(w.source)) return Unwind(w, kWalkNoListing);
    if (s.afterOpen != nullptr && s.afterOpen(w, s.context) != 0) {
      listing.Close();
      return Unwind(w, kWalkStopped);
    }
    // Skip what this directory has already given and still holds.
    bool more = true;
    for (int32_t i = 0; i < w.skip[w.depth] && more; ++i) more = listing.Next();
    if (s.afterSkip != nullptr && s.afterSkip(w, s.context) != 0) {
      listing.Close();
      return Unwind(w, kWalkStopped);
    }
    bool descended = false;
    while (!descended) {
      if (PollEscape()) {
        listing.Close();
        return Unwind(w, kWalkAborted);
      }
      if (s.beforeEntry != nullptr && s.beforeEntry(w, s.context) != 0) {
        listing.Close();
        return Unwind(w, kWalkStopped);
      }
      if (!more || !listing.Next()) {
        // The listing has ended: leave this directory.
        listing.Close();
        bool gone = false;
        if (s.leave != nullptr && s.leave(w, &gone, s.context) != 0) return Unwind(w, kWalkStopped);
        Up(w);
        --w.depth;
        if (w.depth == 0) return kWalkDone;
        if (!gone) ++w.skip[w.depth];
        break;  // the parent is opened again
      }
      const dos::FindData& entry = listing.data;
      const bool directory = (entry.attribute & dos::kAttrDirectory) != 0 && !entry.link;
      if (directory) {
        if (w.depth + 1 >= kMaxDepth) {
          listing.Close();
          return Unwind(w, kWalkTooDeep);
        }
        if (!NameableBelow(w, entry.name)) {
          // Out of DOS's reach: passed over, named by the command, or the walk ends here.
          if (s.unreachable == nullptr || s.unreachable(w, entry, s.context) != 0) {
            listing.Close();
            return Unwind(w, s.unreachable == nullptr ? kWalkTooLong : kWalkStopped);
          }
          ++w.skip[w.depth];
          continue;
        }
        char child[13];
        std::memcpy(child, entry.name, sizeof child);
        if (s.descend != nullptr && s.descend(w, entry, s.context) != 0) {
          listing.Close();
          return Unwind(w, kWalkStopped);
        }
        listing.Close();
        if (!Down(w, child)) return Unwind(w, kWalkTooLong);
        ++w.depth;
        w.skip[w.depth] = 0;
        descended = true;
      } else {
        bool gone = false;
        if (s.file != nullptr && s.file(w, entry, &gone, s.context) != 0) {
          listing.Close();
          return Unwind(w, kWalkStopped);
        }
        if (!gone) ++w.skip[w.depth];
      }
    }
  }
}

SelectionEnd SelectionWalk(const char* sourceDir, const RowSteps& steps) {
  const panel::Panel& p = panel::Get(panel::Active());
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    char name[panel::kNameWidth];
    panel::RowName(p.entries[row], name);
    if (PollEscape()) return kSelectionAborted;
    bool going = true;
    if (kind == panel::kSelectedDirectory && !IsLinkEntry(sourceDir, name)) {
      going = steps.directory(row, name);
    } else if (kind == panel::kSelectedDirectory || kind == panel::kSelectedFile) {
      going = steps.file(row, name);
    }
    if (!going) return kSelectionStopped;
  }
  return kSelectionDone;
}

}  // namespace fileops

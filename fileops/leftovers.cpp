// The table of temporary files still to be cleaned up.
#include "fileops/leftovers.h"

#include "fileops/framework.h"
#include "platform/dos.h"

namespace fileops {
namespace {

struct Leftover {
  bool used;
  bool longName;
  char path[kPathBytes];
  char restoreTo[kPathBytes];  // "" to remove path
};

Leftover gLeftovers[kLeftoversKept];

bool Gone(int result) { return result == dos::kErrFileNotFound || result == dos::kErrPathNotFound; }

// One attempt; true when the entry is done with.
bool Settle(const Leftover& l) {
  if (l.restoreTo[0] == '\0') {
    (void)dos::SetAttributes(l.path, 0);  // an old target set aside may be read-only
    const int result = dos::Delete(l.path);
    return result == dos::kOk || Gone(result);
  }
  uint8_t attribute = 0;
  const int here = dos::GetAttributes(l.path, &attribute);
  if (Gone(here)) return true;
  if (here != dos::kOk) return false;
  const int taken = dos::GetAttributes(l.restoreTo, &attribute);
  if (taken == dos::kOk) return true;  // the name is someone else's now: the file stays as it is
  if (!Gone(taken)) return false;
  const int moved = RenameTo(l.path, l.restoreTo, l.longName);
  return moved == dos::kOk;
}

}  // namespace

bool RememberLeftover(const char* path, const char* restoreTo, bool longName) {
  for (Leftover& l : gLeftovers) {
    if (l.used) continue;
    if (!CopyText(l.path, sizeof l.path, path) ||
        !CopyText(l.restoreTo, sizeof l.restoreTo, restoreTo != nullptr ? restoreTo : "")) {
      return false;
    }
    l.longName = longName;
    l.used = true;
    return true;
  }
  return false;
}

void RetryLeftovers() {
  for (Leftover& l : gLeftovers) {
    if (l.used && Settle(l)) l.used = false;
  }
}

int32_t LeftoverCount() {
  int32_t n = 0;
  for (const Leftover& l : gLeftovers) n += l.used ? 1 : 0;
  return n;
}

}  // namespace fileops

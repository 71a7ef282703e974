// The time rule and the trust predicate of a burst's directory tables.
#include "platform/dos/tables/dos_burst.h"

namespace dosburst {

bool Young(const TableState& table, uint64_t burst, std::chrono::steady_clock::time_point now) {
  return table.checked == burst || now - table.built < kMaxAge;
}

bool MayTrust(const TableState& table, Use use, uint64_t burst, std::chrono::steady_clock::time_point now) {
  if (table.staleNames) return false;
  if (table.touchedEntries && use != Use::kNamesKept) return false;
  if (!table.settled && use != Use::kPassingThrough) return false;
  if (use == Use::kWithoutLooking || use == Use::kPassingThrough) return table.checked == burst;
  return Young(table, burst, now);
}

}  // namespace dosburst

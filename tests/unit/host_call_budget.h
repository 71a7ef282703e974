#pragma once
// The host-call budgets of the DOS layer's tests, in one table: the most calls of some kinds a
// scenario may make. A better schedule (more read ahead, more kept for the burst) may spend
// less; a test fails only when a scenario spends more. What the user gets is checked beside
// each, in the test itself.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/host/dos_faults.h"
#include "platform/host/dos_sys.h"

namespace budget {

struct Budget {
  std::string_view scenario;
  std::vector<dossys::Call> calls;  // counted together
  int most;
};

using C = dossys::Call;
// The looks at a name or a directory: a stat, a listing, a stored attribute.
inline const std::vector<dossys::Call> kLookups{C::kFstatat, C::kFstat, C::kGetdents, C::kGetxattr};

inline const Budget kBudgets[] = {
    // A walk lists T, then A, SUB, B and C: A, SUB and B come from the listings read ahead; C
    // changed after it was read ahead and is read again (a getdents with its names, one at the
    // end).
    {"the rest of a walk read ahead, one directory changed since", {C::kGetdents}, 2},
    // Within a burst, what was read is used again, the layer's own changes included.
    {"a path named again within a burst", kLookups, 0},
    {"free space asked again within a burst", {C::kStatvfs}, 0},
    {"a directory listed again within a burst", kLookups, 0},
    {"a directory named again within a burst however lately it changed", {C::kGetdents}, 0},
    {"a change of the layer's own, kept in place", {C::kGetdents}, 0},
    {"a search opened again and again on one directory", {C::kGetdents}, 0},
    // The drive root, looked up by its path on each of the 20 re-opens.
    {"a search opened again and again on one directory", {C::kFstatat}, 20},
    // The level itself (O_PATH), then once more to read its names.
    {"a walk into a subdirectory", {C::kOpenat}, 2},
    // 300 files, 5 directories, 12 long names, 2 links: one stat each, and one for each link's
    // target; the directory and its parents besides.
    {"a large directory listed", {C::kFstatat}, 319 + 2 + 10},
    // Sizes and names alone: no stored attribute is read.
    {"a listing of sizes and names", {C::kGetxattr}, 0},
};

// The budget of scenario for its kinds of call.
inline int Most(std::string_view scenario, const std::vector<dossys::Call>& calls) {
  for (const Budget& b : kBudgets) {
    if (b.scenario == scenario && b.calls == calls) return b.most;
  }
  ADD_FAILURE() << "no budget for " << scenario;
  return -1;
}

// The calls of some kinds made since it was made, checked against a scenario's budget.
class Spend {
 public:
  Spend(std::string_view scenario, std::vector<dossys::Call> calls)
      : scenario_(scenario), calls_(std::move(calls)), from_(Count()) {}
  [[nodiscard]] int Spent() const { return Count() - from_; }
  // True when within the budget; the figures go to the test's log either way.
  [[nodiscard]] ::testing::AssertionResult WithinBudget() const {
    const int most = Most(scenario_, calls_);
    const int spent = Spent();
    if (spent <= most) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << scenario_ << ": " << spent << " calls, budget " << most;
  }

 private:
  [[nodiscard]] int Count() const {
    int n = 0;
    for (const dossys::Call c : calls_) n += dosfaults::CallCount(c);
    return n;
  }
  std::string_view scenario_;
  std::vector<dossys::Call> calls_;
  int from_;
};

}  // namespace budget

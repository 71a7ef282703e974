// The window's refresh pacing: every refresh while things happen, batches when idle, frames that
// follow the wall clock, input that ends the idle pacing at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/machine/machine.h"

namespace {

constexpr int64_t kPeriod = machine::kRefreshMicroseconds;

// The window's loop without input events until `until`: wakes when asked, hands out
// what is due, reports `activity`. Returns the refreshes handed out; *wakeUps counts the wake-ups.
int Simulate(machine::Pacer* p, int64_t until, bool activity, int* wakeUps) {
  int handed = 0;
  for (;;) {
    const int64_t wake = machine::PacerWakeAt(*p);
    if (wake > until) return handed;
    const int due = machine::PacerDue(p, wake);
    EXPECT_GT(due, 0) << "a wake-up with nothing due";
    handed += due;
    ++*wakeUps;
    machine::PacerAfter(p, due, activity);
  }
}

// A window started at 0 where nothing happened for two seconds.
machine::Pacer QuietForTwoSeconds() {
  machine::Pacer p;
  machine::PacerStart(&p, 0);
  int wakeUps = 0;
  (void)Simulate(&p, 120 * kPeriod, false, &wakeUps);
  return p;
}

TEST(PacerTest, BusyWindowWakesEveryRefreshWithOneEach) {
  machine::Pacer p;
  machine::PacerStart(&p, 0);
  int wakeUps = 0;
  const int handed = Simulate(&p, 60 * kPeriod, true, &wakeUps);
  EXPECT_EQ(handed, 60);
  EXPECT_EQ(wakeUps, 60);
  EXPECT_FALSE(machine::PacerIdle(p));
}

TEST(PacerTest, QuietWindowSlowsDownButHandsOutEveryRefresh) {
  machine::Pacer p;
  machine::PacerStart(&p, 0);
  int wakeUps = 0;
  // Ten seconds with nothing happening: 600 refreshes, all of them reach the program.
  const int handed = Simulate(&p, 600 * kPeriod, false, &wakeUps);
  EXPECT_EQ(handed, 600);
  EXPECT_TRUE(machine::PacerIdle(p));
  // The first half second at every refresh, then one wake-up a batch.
  const int batched = (600 - machine::kQuietToIdle) / machine::kIdleBatch;
  EXPECT_EQ(wakeUps, machine::kQuietToIdle + batched);
}

TEST(PacerTest, InputToAnIdleWindowHandsOverWhatPassedAtOnce) {
  machine::Pacer p = QuietForTwoSeconds();
  ASSERT_TRUE(machine::PacerIdle(p));
  const int64_t last = p.next - kPeriod;  // the latest refresh handed out
  // Input two and a half refreshes later: the two that began are due now, not at the batch's end.
  const int64_t input = last + 5 * kPeriod / 2;
  ASSERT_GT(machine::PacerWakeAt(p), input);
  machine::PacerInput(&p);
  EXPECT_LE(machine::PacerWakeAt(p), input);
  EXPECT_EQ(machine::PacerDue(&p, input), 2);
  machine::PacerAfter(&p, 2, true);
  // From then on every refresh, the next one on the grid.
  EXPECT_FALSE(machine::PacerIdle(p));
  EXPECT_EQ(machine::PacerWakeAt(p), last + 3 * kPeriod);
  EXPECT_EQ(machine::PacerDue(&p, input), 0);
}

TEST(PacerTest, InputRightAfterAHandOutWaitsForTheNextRefresh) {
  machine::Pacer p = QuietForTwoSeconds();
  const int64_t last = p.next - kPeriod;
  machine::PacerInput(&p);
  EXPECT_EQ(machine::PacerDue(&p, last + 10), 0);
  EXPECT_EQ(machine::PacerWakeAt(p), last + kPeriod);
}

TEST(PacerTest, AClockFarBehindSkipsRatherThanCatchingUp) {
  machine::Pacer p;
  machine::PacerStart(&p, 0);
  // The process stopped for a second: one batch at most, and the grid moves past now.
  const int64_t now = 60 * kPeriod + kPeriod / 3;
  EXPECT_EQ(machine::PacerDue(&p, now), machine::kIdleBatch);
  EXPECT_GT(machine::PacerWakeAt(p), now);
  EXPECT_LE(machine::PacerWakeAt(p), now + kPeriod);
  EXPECT_EQ(machine::PacerDue(&p, now), 0);
}

TEST(PacerTest, ActivityEndsTheIdlePacing) {
  machine::Pacer p = QuietForTwoSeconds();
  ASSERT_TRUE(machine::PacerIdle(p));
  // A batch during which the picture changed (output of a program, a timer's message).
  const int due = machine::PacerDue(&p, machine::PacerWakeAt(p));
  machine::PacerAfter(&p, due, true);
  EXPECT_FALSE(machine::PacerIdle(p));
  EXPECT_EQ(machine::PacerWakeAt(p) - p.next, 0);
  // Quiet again: idle once kQuietToIdle refreshes have passed, not before.
  for (int i = 0; i + 1 < machine::kQuietToIdle; ++i) {
    ASSERT_EQ(machine::PacerDue(&p, machine::PacerWakeAt(p)), 1);
    machine::PacerAfter(&p, 1, false);
    ASSERT_FALSE(machine::PacerIdle(p)) << i;
  }
  ASSERT_EQ(machine::PacerDue(&p, machine::PacerWakeAt(p)), 1);
  machine::PacerAfter(&p, 1, false);
  EXPECT_TRUE(machine::PacerIdle(p));
}

}  // namespace

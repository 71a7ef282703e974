// The helper thread's queue: jobs are served in their order, a job posted while its last piece
// runs is asked again, and the helper then sleeps.
#include "platform/dos/helper/dos_helper_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

std::mutex gMutex;
std::string gOrder;                                 // the pieces done, a letter each
std::atomic<bool> gHold{false};                     // the first listing piece waits while it is set
std::atomic<bool> gHeld{false};                     // the first listing piece is waiting
int gEntries = 0, gTemporaries = 0, gListings = 0;  // pieces left of each job

bool Piece(int* left, char letter) {
  const std::lock_guard<std::mutex> lock(gMutex);
  if (*left == 0) return false;
  --*left;
  gOrder += letter;
  return true;
}
bool Entries() { return Piece(&gEntries, 'e'); }
bool Temporaries() { return Piece(&gTemporaries, 't'); }
bool Listings() {
  if (gHold.load()) {
    gHeld = true;
    gHeld.notify_all();
    while (gHold.load()) gHold.wait(true);
  }
  return Piece(&gListings, 'l');
}

TEST(DosHelperThread, JobsAreServedInTheirOrderAndNoneIsLost) {
  doshelper::WaitIdle();
  gHold = true;
  gListings = 2;
  doshelper::Post(doshelper::Job::kListings, Listings);
  gHeld.wait(false);  // the helper is inside a listing piece
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    gTemporaries = 2;
    gEntries = 2;
  }
  doshelper::Post(doshelper::Job::kTemporaries, Temporaries);
  doshelper::Post(doshelper::Job::kEntries, Entries);
  gHold = false;
  gHold.notify_all();
  doshelper::WaitIdle();
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    // The listing under way ends; then the entries, the temporaries, the last listing.
    EXPECT_EQ(gOrder, "leettl");
    gOrder.clear();
    gTemporaries = 3;
  }
  // Work posted again after a job ran out is asked for again.
  doshelper::Post(doshelper::Job::kTemporaries, Temporaries);
  doshelper::WaitIdle();
  const std::lock_guard<std::mutex> lock(gMutex);
  EXPECT_EQ(gOrder, "ttt");
}

}  // namespace

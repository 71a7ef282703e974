// A walk's next directories are listed ahead on the helper thread: a listing read ahead stands for
// reading the directory only while the directory's times are those it was read under, and none
// outlives the burst it was read in.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/dos/helper/dir_readahead.h"
#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/host/dos_sys.h"
#include "tests/unit/dos_fixture.h"
#include "tests/unit/host_call_budget.h"

namespace {

class DirAhead : public DosFixture {
 protected:
  // Writes a tree whose directories a walk from C:\T passes: A (with SUB), B and C.
  void WriteTree() {
    Write("t/a/x.txt", "x");
    Write("t/a/sub/w.txt", "w");
    Write("t/b/y.txt", "y");
    Write("t/c/z.txt", "z");
  }
  // Waits until the helper has done what it was asked for.
  static void WaitForHelper() { doshelper::WaitIdle(); }
  static bool Has(const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

TEST_F(DirAhead, AWalksNextDirectoriesAreListedAheadAndOutsideChangesStillShow) {
  WriteTree();
  // Times settled 10 ms after a change are trusted; the tree is older than that.
  dosdir::SetSettleTime(10'000'000);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Mount();
  // A walk from C:\T: A, B and C are listed ahead, and SUB, found in A, with them.
  ASSERT_EQ(List("C:\\T\\*.*").size(), 5u);  // ".", "..", A, B, C
  WaitForHelper();
  Write("t/c/new.txt", "new");  // after C was listed ahead
  const budget::Spend reads("the rest of a walk read ahead, one directory changed since",
                            {dossys::Call::kGetdents});
  EXPECT_EQ(List("C:\\T\\A\\*.*"), (std::vector<std::string>{".", "..", "SUB", "X.TXT"}));
  EXPECT_EQ(List("C:\\T\\A\\SUB\\*.*"), (std::vector<std::string>{".", "..", "W.TXT"}));
  EXPECT_EQ(List("C:\\T\\B\\*.*"), (std::vector<std::string>{".", "..", "Y.TXT"}));
  // Its listing ahead was made before the change: read again.
  EXPECT_EQ(List("C:\\T\\C\\*.*"), (std::vector<std::string>{".", "..", "NEW.TXT", "Z.TXT"}));
  if (doshelper::Available()) {
    EXPECT_TRUE(reads.WithinBudget());
  }
}

TEST_F(DirAhead, NoListingOutlivesItsBurst) {
  WriteTree();
  dosdir::SetSettleTime(10'000'000);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Mount();
  (void)List("C:\\T\\*.*");
  WaitForHelper();
  doshost::Idle();  // the machine waits for the user: nothing read ahead is held meanwhile
  EXPECT_EQ(dirahead::Kept(), 0u);
  std::filesystem::remove(Host("t/b/y.txt"));
  EXPECT_FALSE(Has(List("C:\\T\\B\\*.*"), "Y.TXT"));
}

// A directory changed too lately for its times to show a further change is not listed ahead,
// and a walk whose hints fail lists every directory all the same.
TEST_F(DirAhead, OnlySettledDirectoriesAreKeptAndHintsMayFail) {
  WriteTree();
  Mount();  // the tree was written just now; the default settle time holds
  (void)List("C:\\T\\*.*");
  (void)List("C:\\T\\A\\*.*");
  WaitForHelper();
  EXPECT_EQ(dirahead::Kept(), 0u);

  doshost::Idle();
  dosfaults::FailFrom(dossys::Call::kFcntl, 1, EMFILE);  // no directory can be held for the helper
  dosdir::SetSettleTime(0);
  (void)List("C:\\T\\*.*");
  EXPECT_TRUE(Has(List("C:\\T\\A\\*.*"), "X.TXT"));
  EXPECT_TRUE(Has(List("C:\\T\\B\\*.*"), "Y.TXT"));
  EXPECT_TRUE(Has(List("C:\\T\\C\\*.*"), "Z.TXT"));
  WaitForHelper();
  EXPECT_EQ(dirahead::Kept(), 0u);
}

// However many directories a walk asks for, only a few directory descriptors are held for them.
TEST_F(DirAhead, FewDirectoriesAreHeldOpenHoweverManyAreAskedFor) {
  for (int i = 0; i < 200; ++i) Write("d" + std::to_string(i) + "/s/f.txt", "f");
  const auto openDescriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
  };
  const auto idle = openDescriptors();
  const char* const names[] = {"s"};
  for (int i = 0; i < 200; ++i) {
    const int dir = ::open(Host("d" + std::to_string(i)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    ASSERT_EQ(dirahead::Queue(dir, names, 1, 0), 0);
    ::close(dir);
  }
  EXPECT_LE(openDescriptors() - idle, 12);  // eight held, the helper's own, the count's own
  WaitForHelper();
  dirahead::Drop();
  EXPECT_EQ(openDescriptors(), idle);
}

}  // namespace

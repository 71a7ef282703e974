// Liveness locks: which locks stand beside which, that any other open of the file sees a lock
// held, and that a process killed outright holds nothing any more.
#include "platform/host/run_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using runlock::Kind;

class RunLock : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zeph_lock_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/run.lock";
    const int made = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    close(made);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A new open of the lock file: a holder of its own.
  int Open(int flags = O_RDWR) const { return open(path_.c_str(), flags | O_CLOEXEC); }

  static bool Held(int fd) {
    bool held = true;
    EXPECT_EQ(runlock::HeldByOther(fd, &held), 0);
    return held;
  }

  std::string dir_, path_;
};

TEST_F(RunLock, SharedLocksStandTogetherAndAnExclusiveOneAlone) {
  struct Case {
    const char* name;
    Kind first;
    Kind second;
    int result;
  };
  const Case cases[] = {
      {"shared beside shared", Kind::kShared, Kind::kShared, 0},
      {"exclusive after shared", Kind::kShared, Kind::kExclusive, EAGAIN},
      {"shared after exclusive", Kind::kExclusive, Kind::kShared, EAGAIN},
      {"exclusive after exclusive", Kind::kExclusive, Kind::kExclusive, EAGAIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int a = Open();
    const int b = Open();
    ASSERT_EQ(runlock::Take(a, c.first), 0);
    EXPECT_EQ(runlock::Take(b, c.second), c.result);
    close(a);
    // The first holder gone, the lock is free.
    EXPECT_EQ(runlock::Take(b, c.second), 0);
    close(b);
  }
}

TEST_F(RunLock, AnyOtherOpenSeesTheLockButNotItsOwn) {
  const int holder = Open();
  const int reader = Open(O_RDONLY);  // asking needs no write access
  EXPECT_FALSE(Held(reader));
  ASSERT_EQ(runlock::Take(holder, Kind::kShared), 0);
  EXPECT_TRUE(Held(reader));
  EXPECT_FALSE(Held(holder));  // its own lock is in nobody's way
  // A second descriptor of the same open is the same holder: closing one keeps the lock.
  const int same = dup(holder);
  close(holder);
  EXPECT_TRUE(Held(reader));
  close(same);
  EXPECT_FALSE(Held(reader));
  close(reader);
}

TEST_F(RunLock, AnExclusiveLockNeedsAnOpenForWriting) {
  const int reader = Open(O_RDONLY);
  EXPECT_EQ(runlock::Take(reader, Kind::kExclusive), EBADF);
  EXPECT_EQ(runlock::Take(reader, Kind::kShared), 0);
  close(reader);
  bool held = true;
  EXPECT_EQ(runlock::HeldByOther(-1, &held), EBADF);
  EXPECT_FALSE(held);
}

// A process killed with SIGKILL (no clean-up of any kind) holds its lock no more.
TEST_F(RunLock, AKilledProcessHoldsNothing) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = open(path_.c_str(), O_RDWR);
    const char taken = fd >= 0 && runlock::Take(fd, Kind::kShared) == 0 ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  close(ready[0]);
  ASSERT_EQ(taken, 'y');
  const int mine = Open();
  EXPECT_TRUE(Held(mine));
  EXPECT_EQ(runlock::Take(mine, Kind::kExclusive), EAGAIN);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(Held(mine));
  EXPECT_EQ(runlock::Take(mine, Kind::kExclusive), 0);
  close(mine);
}

}  // namespace

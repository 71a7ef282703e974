// Nameless files made ahead for a copy: each is made in the directory and with the mode asked
// for, none is ever seen under a name, and none is kept while the user is waited for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/dos/helper/temp_ahead.h"
#include "tests/unit/dos_fixture.h"

namespace {

// The text of the i'th file of a copy.
std::string Text(int i) { return std::string(static_cast<size_t>(i) * 100, static_cast<char>('a' + i % 26)); }

class TempAhead : public DosFixture {
 protected:
  void TearDown() override {
    tempahead::Drop();
    DosFixture::TearDown();
  }
  struct Dir {
    int fd = -1;
    struct stat st {};
  };
  Dir OpenDir(const std::string& name) {
    std::filesystem::create_directories(Host(name));
    Dir d;
    d.fd = ::open(Host(name).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(d.fd, 0);
    EXPECT_EQ(::fstat(d.fd, &d.st), 0);
    return d;
  }
  static int Make(const Dir& d, mode_t mode) { return tempahead::Make(d.fd, d.st.st_dev, d.st.st_ino, mode); }
  // Waits for the helper to have made what it was asked for; true when a file is waiting.
  // Where there is no helper, there is never one: the copies are made as they are asked for.
  static bool WaitReady() {
    doshelper::WaitIdle();
    return tempahead::Ready() > 0 || !doshelper::Available();
  }
  // The directory a nameless file was made in, as the kernel names it.
  static std::string MadeIn(int fd) {
    char link[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    if (n < 0) return "";
    const std::string path(link, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/'));
  }
  static mode_t Mode(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

TEST_F(TempAhead, EachFileIsMadeWhereAndAsItWasAskedFor) {
  const Dir a = OpenDir("a");
  const Dir b = OpenDir("b");
  const mode_t plain = 0644 & ~[] { const mode_t m = ::umask(0); ::umask(m); return m; }();
  int first = Make(a, plain);
  ASSERT_GE(first, 0);
  ASSERT_TRUE(WaitReady());
  int second = Make(a, plain);  // the one made ahead (and the next is asked for at once)
  ASSERT_TRUE(WaitReady());
  const int other = Make(b, plain);  // another directory: made there, not the one made ahead for a
  ASSERT_TRUE(WaitReady());
  const int narrower = Make(b, 0600);  // another mode
  for (int fd : {first, second}) {
    EXPECT_EQ(MadeIn(fd), Host("a"));
    EXPECT_EQ(Mode(fd), plain);
  }
  EXPECT_EQ(MadeIn(other), Host("b"));
  EXPECT_EQ(MadeIn(narrower), Host("b"));
  EXPECT_EQ(Mode(narrower), 0600u);
  for (int fd : {first, second, other, narrower}) ::close(fd);
  // Nothing made, used or not, is left under a name.
  EXPECT_TRUE(std::filesystem::is_empty(Host("a")));
  EXPECT_TRUE(std::filesystem::is_empty(Host("b")));
  ::close(a.fd);
  ::close(b.fd);
}

TEST_F(TempAhead, NothingIsKeptWhileTheUserIsWaitedFor) {
  Mount();
  const Dir a = OpenDir("a");
  ::close(Make(a, 0600));
  ASSERT_TRUE(WaitReady());
  doshost::Idle();
  EXPECT_EQ(tempahead::Ready(), 0u);
  ::close(a.fd);
}

// Copies of many files into one directory through the DOS services: every copy lands whole
// under its own name, whichever file was made ahead.
TEST_F(TempAhead, CopiesTakeTheFilesMadeAheadAndLandWhole) {
  for (int i = 0; i < 20; ++i) Write("e/f" + std::to_string(i) + ".txt", Text(i));
  std::filesystem::create_directories(Host("f"));
  Mount({"E=%/e", "F=%/f"});
  dos::CopyForgetPlaced();
  for (int i = 0; i < 20; ++i) {
    const std::string name = "E:\\F" + std::to_string(i) + ".TXT";
    const std::string data = ReadDos(name.c_str());
    int handle = -1;
    ASSERT_EQ(dos::CopyBegin("F:\\", &handle), dos::kOk);
    int put = 0;
    ASSERT_EQ(dos::Write(handle, data.data(), static_cast<int>(data.size()), &put), dos::kOk);
    char alias[13];
    ASSERT_EQ(dos::CopyPlace(handle, name.c_str(), "F:\\", true, true, alias), dos::kOk);
    if (i % 5 == 0) WaitReady();  // now and then the next one is surely made ahead
  }
  for (int i = 0; i < 20; ++i) {
    const std::string name = "f/f" + std::to_string(i) + ".txt";
    EXPECT_EQ(ReadHost(name), Text(i)) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("f")), {}), 20);
}

}  // namespace

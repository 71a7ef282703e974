// The entry reader: every name's stat and stored attribute, whichever thread reads it; links are
// not asked for attributes, a file system without them is asked once a thread, and a fault
// injected into the stats lands on its own name.
#include "platform/dos/helper/entry_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/host/dos_faults.h"
#include "platform/host/dos_sys.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::atomic<int> gAsked{0};

// Answers with the name itself as the value.
ssize_t NameAsValue(int, const char* name, const char*, void* value, size_t size) {
  ++gAsked;
  const size_t n = std::min(size, std::strlen(name));
  std::memcpy(value, name, n);
  return static_cast<ssize_t>(n);
}

ssize_t NotSupported(int, const char*, const char*, void*, size_t) {
  ++gAsked;
  errno = ENOTSUP;
  return -1;
}

class EntryReader : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("zeph_entries_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (int i = 0; i < kFiles; ++i) {
      std::ofstream(root_ / ("f" + std::to_string(i))) << std::string(static_cast<size_t>(i), 'x');
      names_.push_back("f" + std::to_string(i));
    }
    fs::create_symlink("f1", root_ / "link");
    names_.push_back("link");
    names_.push_back("gone");
    dir_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir_, 0);
    for (const std::string& n : names_) pointers_.push_back(n.c_str());
    out_.resize(names_.size());
    gAsked = 0;
    dosfaults::Clear();
  }
  void TearDown() override {
    dosfaults::Clear();
    ::close(dir_);
    fs::remove_all(root_);
  }

  static constexpr int kFiles = 500;  // enough for both threads
  fs::path root_;
  int dir_ = -1;
  std::vector<std::string> names_;
  std::vector<const char*> pointers_;
  std::vector<entryreader::EntryRead> out_;
};

TEST_F(EntryReader, EveryNameIsReadWhicheverThreadReadsIt) {
  for (int round = 0; round < 3; ++round) {  // the helper is woken, then found waiting
    gAsked = 0;
    dossys::Calls().getxattr = NameAsValue;
    entryreader::ReadAll(dir_, pointers_.data(), pointers_.size(), "user.key", out_.data());
    for (int i = 0; i < kFiles; ++i) {
      const entryreader::EntryRead& e = out_[static_cast<size_t>(i)];
      ASSERT_EQ(e.statError, 0) << i;
      EXPECT_EQ(e.st.st_size, i);
      ASSERT_EQ(e.stored, static_cast<ssize_t>(names_[static_cast<size_t>(i)].size()));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.value), static_cast<size_t>(e.stored)),
                names_[static_cast<size_t>(i)]);
    }
    const entryreader::EntryRead& link = out_[kFiles];
    EXPECT_EQ(link.statError, 0);
    EXPECT_TRUE(S_ISLNK(link.st.st_mode));
    EXPECT_EQ(link.stored, -1);
    EXPECT_EQ(link.storedError, 0);
    EXPECT_EQ(out_[kFiles + 1].statError, ENOENT);
    EXPECT_EQ(gAsked.load(), kFiles);  // not for the link, not for the missing name
  }
}

TEST_F(EntryReader, AFileSystemWithoutAttributesIsAskedOnceAThread) {
  dossys::Calls().getxattr = NotSupported;
  entryreader::ReadAll(dir_, pointers_.data(), pointers_.size(), "user.key", out_.data());
  EXPECT_LE(gAsked.load(), 2);
  for (int i = 0; i < kFiles; ++i) {
    EXPECT_EQ(out_[static_cast<size_t>(i)].stored, -1);
    EXPECT_EQ(out_[static_cast<size_t>(i)].storedError, ENOTSUP);
  }
  // Without a key nothing is asked at all.
  gAsked = 0;
  entryreader::ReadAll(dir_, pointers_.data(), pointers_.size(), nullptr, out_.data());
  EXPECT_EQ(gAsked.load(), 0);
  EXPECT_EQ(out_[0].statError, 0);
}

// Each stat counts as the host's fstatat on the caller's thread, in the order of the names, so a
// fault injected for the n'th call fails that name's stat, whichever thread reads it.
TEST_F(EntryReader, AnInjectedFaultFailsItsOwnName) {
  for (const int n : {1, 77, kFiles}) {
    dosfaults::Clear();
    const int before = dosfaults::CallCount(dossys::Call::kFstatat);
    dosfaults::FailNth(dossys::Call::kFstatat, n, EIO);
    entryreader::ReadAll(dir_, pointers_.data(), pointers_.size(), nullptr, out_.data());
    EXPECT_EQ(dosfaults::CallCount(dossys::Call::kFstatat) - before, static_cast<int>(names_.size()));
    for (int i = 0; i < kFiles; ++i) {
      EXPECT_EQ(out_[static_cast<size_t>(i)].statError, i == n - 1 ? EIO : 0) << i;
      if (i != n - 1) {
        EXPECT_EQ(out_[static_cast<size_t>(i)].st.st_size, i);
      }
    }
  }
}

}  // namespace

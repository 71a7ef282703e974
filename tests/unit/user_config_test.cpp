// The user's own configuration: its place by the XDG rule, Z:\ZEPHANOR.CFG leading to it while
// it exists, and the first copy of the shipped file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/dos/user_config.h"

namespace {

namespace fs = std::filesystem;

struct PlaceCase {
  const char* xdgConfigHome;
  const char* home;
  int size;
  int result;
  const char* file;
};

class UserConfigPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(UserConfigPlace, FollowsTheXdgRule) {
  const PlaceCase& c = GetParam();
  char out[PATH_MAX] = "stale";
  EXPECT_EQ(userconfig::FileFor(c.xdgConfigHome, c.home, out, c.size), c.result);
  EXPECT_STREQ(out, c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserConfigPlace,
    ::testing::Values(
        PlaceCase{"/x/conf", "/home/u", PATH_MAX, 0, "/x/conf/zephanor/zephanor.cfg"},
        PlaceCase{nullptr, "/home/u", PATH_MAX, 0, "/home/u/.config/zephanor/zephanor.cfg"},
        PlaceCase{"", "/home/u", PATH_MAX, 0, "/home/u/.config/zephanor/zephanor.cfg"},
        // A relative configuration home is no place by the rule: the home's is taken.
        PlaceCase{"conf", "/home/u", PATH_MAX, 0, "/home/u/.config/zephanor/zephanor.cfg"},
        PlaceCase{nullptr, nullptr, PATH_MAX, -1, ""},
        PlaceCase{"", "relative", PATH_MAX, -1, ""},
        // Exactly the path and its zero fit; one byte less does not.
        PlaceCase{"/c", nullptr, 25, 0, "/c/zephanor/zephanor.cfg"},
        PlaceCase{"/c", nullptr, 24, -1, ""}));

class UserConfig : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    Mount();
    Write("bin/zephanor.cfg", "shipped\n");
    file_ = Host("conf/zephanor/zephanor.cfg");
    userconfig::Use(file_.c_str());
  }
  void TearDown() override {
    userconfig::Use(nullptr);
    DosFixture::TearDown();
  }

  static std::string HostPathOf(const char* dosPath) {
    char out[PATH_MAX];
    return dos::HostPath(dosPath, out, sizeof out) == dos::kOk ? out : "<none>";
  }

  std::string file_;
};

TEST_F(UserConfig, ShippedFileUntilTheUserHasOne) {
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.CFG"), "shipped\n");
  EXPECT_EQ(HostPathOf("Z:\\ZEPHANOR.CFG"), Host("bin/zephanor.cfg"));
  Write("conf/zephanor/zephanor.cfg", "mine\n");
  // Any spelling of the name, and the host path a started editor gets.
  EXPECT_EQ(ReadDos("z:\\zephanor.cfg"), "mine\n");
  EXPECT_EQ(HostPathOf("Z:\\ZEPHANOR.CFG"), file_);
  // Only that one name: the same name elsewhere is the file that lies there.
  Write("bin/SUB/zephanor.cfg", "sub\n");
  Write("zephanor.cfg", "home\n");
  EXPECT_EQ(ReadDos("Z:\\SUB\\ZEPHANOR.CFG"), "sub\n");
  EXPECT_EQ(ReadDos("C:\\ZEPHANOR.CFG"), "home\n");
  // Gone again: the shipped file is the configuration once more.
  fs::remove(file_);
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.CFG"), "shipped\n");
}

TEST_F(UserConfig, FirstCopyIsPrivateAndComplete) {
  ASSERT_EQ(userconfig::MakeOwnCopy(), dos::kOk);
  EXPECT_EQ(ReadHost("conf/zephanor/zephanor.cfg"), "shipped\n");
  EXPECT_EQ(ReadHost("bin/zephanor.cfg"), "shipped\n");
  struct stat st {};
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const char* dir : {"conf", "conf/zephanor"}) {
    ASSERT_EQ(stat(Host(dir).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << dir;
  }
  // From now on the name leads to the copy.
  Write("conf/zephanor/zephanor.cfg", "edited\n");
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.CFG"), "edited\n");
}

TEST_F(UserConfig, AnExistingFileIsNeverReplaced) {
  Write("conf/zephanor/zephanor.cfg", "mine\n");
  EXPECT_EQ(userconfig::MakeOwnCopy(), dos::kOk);
  EXPECT_EQ(ReadHost("conf/zephanor/zephanor.cfg"), "mine\n");
  // A file of the user's reached through a link is theirs too, read and left alone.
  Write("dotfiles/zeph.cfg", "linked\n");
  fs::remove(file_);
  fs::create_symlink(Host("dotfiles/zeph.cfg"), file_);
  EXPECT_EQ(userconfig::MakeOwnCopy(), dos::kOk);
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.CFG"), "linked\n");
  EXPECT_EQ(HostPathOf("Z:\\ZEPHANOR.CFG"), Host("dotfiles/zeph.cfg"));
  EXPECT_EQ(ReadHost("dotfiles/zeph.cfg"), "linked\n");
}

TEST_F(UserConfig, AFailedCopyLeavesNothing) {
  // The place is taken by a file where a directory should be.
  Write("conf", "not a directory");
  EXPECT_NE(userconfig::MakeOwnCopy(), dos::kOk);
  EXPECT_EQ(ReadHost("conf"), "not a directory");
  fs::remove(Host("conf"));
  // A write that fails half-way leaves no half copy under the name.
  Write("bin/zephanor.cfg", std::string(40000, 'x'));
  dosfaults::FailNth(dossys::Call::kWrite, 2, ENOSPC);
  EXPECT_NE(userconfig::MakeOwnCopy(), dos::kOk);
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.CFG"), std::string(40000, 'x'));
}

TEST_F(UserConfig, WithoutAPlaceTheShippedFileIsTheOnlyOne) {
  userconfig::Use(nullptr);
  EXPECT_EQ(userconfig::MakeOwnCopy(), dos::kOk);
  EXPECT_FALSE(fs::exists(Host("conf")));
  EXPECT_EQ(HostPathOf("Z:\\ZEPHANOR.CFG"), Host("bin/zephanor.cfg"));
}

}  // namespace

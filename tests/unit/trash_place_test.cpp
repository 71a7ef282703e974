// An old file a copy replaced, placed in the trash under its own name: the record written with
// it, a name the trash holds already (with or without its record) never replaced, and a trash
// whose folders were swapped for links refused, with nothing written through them.
#include "platform/dos/trash_place.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/host/dos_sys.h"
#include "platform/host/host_trash.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class TrashPlace : public ::testing::Test {
 protected:
  // One home for the suite: GLib reads HOME and XDG_DATA_HOME once a process.
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zephanor-trash-place-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    for (int i = 0; i < 2; ++i) {
      const char* was = std::getenv(kKeys[i]);
      saved_[i] = was != nullptr ? std::optional<std::string>(was) : std::nullopt;
    }
    ::setenv("HOME", (root_ + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ + "/home/data").c_str(), 1);
  }
  static void TearDownTestSuite() {
    fs::remove_all(root_);
    for (int i = 0; i < 2; ++i) {
      if (saved_[i]) {
        ::setenv(kKeys[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kKeys[i]);
      }
    }
  }

  void SetUp() override {
    fs::remove_all(root_ + "/home");
    fs::remove_all(root_ + "/dir");
    fs::create_directories(root_ + "/home/data");
    fs::create_directories(root_ + "/dir");
    // A run that asked GLib before keeps its answers: the test then stays away from a real trash.
    if (hosttrash::DataDir() != root_ + "/home/data") GTEST_SKIP() << "GLib asked for the data folder earlier";
    trash_ = root_ + "/home/data/Trash";
    dir_.Reset(::open((root_ + "/dir").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(dir_.Valid());
  }

  // An old file under a temporary name in dir, placed in the trash as name.
  int Place(const std::string& temp, const std::string& content, const std::string& name) {
    Write(root_ + "/dir/" + temp, content);
    doschange::Change change(-1, dir_.Get(), doschange::Told::kAtEnd);
    return trashplace::PlaceOld(&change, root_ + "/dir", temp, name);
  }

  std::string Record(const std::string& trashName) const {
    return Read(trash_ + "/info/" + trashName + ".trashinfo");
  }

  static constexpr const char* kKeys[2] = {"HOME", "XDG_DATA_HOME"};
  static inline std::optional<std::string> saved_[2];
  static inline std::string root_;
  std::string trash_;
  dossys::Fd dir_;
};

TEST_F(TrashPlace, TakesItsOwnNameWithItsRecordAndTheNextFreeOneAfter) {
  ASSERT_EQ(Place("ZK000001.$$$", "first old", "a b%.txt"), 0);
  ASSERT_EQ(Place("ZK000002.$$$", "second old", "a b%.txt"), 0);
  EXPECT_FALSE(fs::exists(root_ + "/dir/ZK000001.$$$"));
  EXPECT_FALSE(fs::exists(root_ + "/dir/ZK000002.$$$"));
  EXPECT_EQ(Read(trash_ + "/files/a b%.txt"), "first old");
  EXPECT_EQ(Read(trash_ + "/files/a b%.txt.2"), "second old");
  const std::string path = "Path=" + root_ + "/dir/a%20b%25.txt\n";
  EXPECT_EQ(Record("a b%.txt").substr(0, 13 + path.size()), "[Trash Info]\n" + path);
  EXPECT_EQ(Record("a b%.txt.2").substr(0, 13 + path.size()), "[Trash Info]\n" + path);
  EXPECT_NE(Record("a b%.txt").find("\nDeletionDate="), std::string::npos);
}

// A file in the trash without its record (another program's half-done step) keeps its name.
TEST_F(TrashPlace, AFileTheTrashHoldsWithoutItsRecordIsNeverReplaced) {
  fs::create_directories(trash_ + "/files");
  fs::create_directories(trash_ + "/info");
  Write(trash_ + "/files/c.txt", "someone's");
  ASSERT_EQ(Place("ZK000003.$$$", "old c", "c.txt"), 0);
  EXPECT_EQ(Read(trash_ + "/files/c.txt"), "someone's");
  EXPECT_FALSE(fs::exists(trash_ + "/info/c.txt.trashinfo"));
  EXPECT_EQ(Read(trash_ + "/files/c.txt.2"), "old c");
}

// The trash's folders are what the user's own trash holds, never links to elsewhere.
TEST_F(TrashPlace, ATrashFolderThatIsALinkIsRefusedAndNothingGoesThroughIt) {
  for (const char* swapped : {"files", "info"}) {
    SCOPED_TRACE(swapped);
    fs::remove_all(trash_);
    fs::create_directories(trash_);
    fs::create_directories(root_ + "/elsewhere");
    fs::create_directory(trash_ + "/" + std::string(swapped == std::string("files") ? "info" : "files"));
    fs::create_directory_symlink(root_ + "/elsewhere", trash_ + "/" + swapped);
    EXPECT_NE(Place("ZK000004.$$$", "old d", "d.txt"), 0);
    EXPECT_EQ(Read(root_ + "/dir/ZK000004.$$$"), "old d");
    EXPECT_TRUE(fs::is_empty(root_ + "/elsewhere"));
    EXPECT_TRUE(fs::is_empty(trash_ + "/" + std::string(swapped == std::string("files") ? "info" : "files")));
  }
}

}  // namespace

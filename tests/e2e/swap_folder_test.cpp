// The swap file's private folder through the real program: made under a per-user folder of the
// temporary directory when the session has no runtime directory, held by descriptor (a folder
// replaced by a link meanwhile is never written through, and nothing of where the link leads is
// removed), cleared after runs that have ended while the folders of live runs stay, and usable
// when C: itself is write-protected.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "grid_buttons.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set (or unset, with no value) for the life of the object.
class EnvSetting {
 public:
  EnvSetting(const char* key, std::optional<std::string> value) : key_(key) {
    if (const char* was = std::getenv(key)) was_ = was;
    if (value) {
      setenv(key, value->c_str(), 1);
    } else {
      unsetenv(key);
    }
  }
  ~EnvSetting() {
    if (was_) {
      setenv(key_, was_->c_str(), 1);
    } else {
      unsetenv(key_);
    }
  }
  EnvSetting(const EnvSetting&) = delete;
  EnvSetting& operator=(const EnvSetting&) = delete;

 private:
  const char* key_;
  std::optional<std::string> was_;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasLine(const std::string& out, const std::string& wanted) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line == wanted) return true;
  }
  return false;
}

// The left panel on E: (the scratch dir's left/), its first row an archive to list.
class SwapFolderE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    left_ = dir_.path() + "/left";
    temp_ = dir_.path() + "/tmp";
    perUser_ = temp_ + "/zephanor-" + std::to_string(geteuid());
    victim_ = dir_.path() + "/victim";
    for (const std::string& d : {left_, temp_, victim_}) fs::create_directories(d);
    dir_.Write("left/data.zip", "x");
    dir_.Write("victim/keep1.txt", "one\n");
    dir_.Write("victim/keep2.txt", "two\n");
  }

  std::vector<std::string> Entries(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A program in Z: (the scratch dir) that runs the shell text, then prints a listing line.
  void Lister(const std::string& body) const {
    const std::string path = dir_.path() + "/LISTER";
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body << "\necho listed member.txt\n";
    fs::permissions(path, fs::perms::owner_all);
  }

  // The program without a session runtime directory, its temporary directory the scratch tmp/.
  e2e::Run Run(const std::string& script, const std::string& args = "") {
    const EnvSetting runtime("XDG_RUNTIME_DIR", std::nullopt);
    const EnvSetting temp("TMPDIR", temp_);
    const std::string program =
        e2e::InstallProgram(dir_, "PKUNZIP=\"Z:\\LISTER\"\n" + std::string(e2e::kQuietConfig));
    const std::string start = "frames 3\nclick 100 25\nframes 2\n" + e2e::OpenDrive('E');
    return e2e::RunScript(dir_, start + script + "quit\n", "--drive E=" + left_ + " " + args,
                          program);
  }

  static std::string ViewerLines(int n) {
    std::string reads;
    for (int row = 0; row < n; ++row) reads += "text 5 " + std::to_string(23 + 12 * row) + " 79\n";
    return reads;
  }

  static constexpr char kSelectFirst[] = "click 50 54\nframes 20\n";
  static constexpr char kFindAll[] = "type *\nkey Enter\nframes 20\n";

  e2e::ScratchDir dir_;
  std::string left_, temp_, perUser_, victim_;
};

// A temporary-file cleaner removes the swap folder while the program runs and someone puts a
// link to another folder of the user's in its place: the archive lister does both while the
// program waits for it. Nothing is written into the linked folder or removed from it: where the
// per-user folder became a link the program says it cannot use it; where only the run's folder
// did, the program makes a new private one.
TEST_F(SwapFolderE2E, ASwapFolderReplacedByALinkIsNeverWrittenThrough) {
  struct Case {
    const char* name;
    std::string replaced;  // a glob of what the cleaner removes and links to the victim
    bool findWorks;
  };
  const Case cases[] = {
      {"the per-user folder", temp_ + "/zephanor-*", false},
      {"the run's folder", temp_ + "/zephanor-*/zephanor-*", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(temp_);
    fs::create_directories(temp_);
    dir_.Write("victim/keep1.txt", "one\n");
    dir_.Write("victim/keep2.txt", "two\n");
    Lister("for d in " + c.replaced + "; do rm -rf \"$d\" && ln -s '" + victim_ + "' \"$d\"; done");
    const e2e::Run run =
        Run(std::string(kSelectFirst) + e2e::kList + "frames 30\nkey Esc\nframes 5\n" + e2e::kFind +
            kFindAll + "status\n" + ViewerLines(3) + "key Esc\nframes 10\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Entries(victim_), (std::vector<std::string>{"keep1.txt", "keep2.txt"}));
    EXPECT_EQ(Slurp(victim_ + "/keep1.txt"), "one\n");
    EXPECT_EQ(Slurp(victim_ + "/keep2.txt"), "two\n");
    if (c.findWorks) {
      EXPECT_TRUE(HasLine(run.out, "E:\\ - data.zip")) << run.out;
      // The new folder is gone with the run; the cleaner's link stays as it was put.
      std::vector<fs::path> there;
      for (const auto& e : fs::directory_iterator(perUser_)) there.push_back(e.path());
      ASSERT_EQ(there.size(), 1u);
      EXPECT_TRUE(fs::is_symlink(there[0]));
    } else {
      EXPECT_TRUE(HasLine(run.out, "status: Error: Can't open swapfile C:\\fswap.tmp!")) << run.out;
      EXPECT_NE(run.err.find(perUser_ + " cannot be used as the private folder"), std::string::npos)
          << run.err;
    }
  }
}

// A start removes the folders of runs that have ended (their lock file held by no process), with
// the regular files in them and never through a link; a folder whose lock a live run holds, and
// one with no lock file yet (a run making it this moment), stay as they are.
TEST_F(SwapFolderE2E, AStartClearsTheFoldersOfEndedRunsAndKeepsLiveOnes) {
  fs::create_directories(perUser_);
  fs::permissions(perUser_, fs::perms::owner_all, fs::perm_options::replace);
  const auto folder = [this](const std::string& name, std::vector<std::string> files) {
    fs::create_directories(perUser_ + "/" + name);
    for (const std::string& f : files) std::ofstream(perUser_ + "/" + name + "/" + f) << "data\n";
  };
  folder("zephanor-Ended1", {"zephanor.lock", "fswap.tmp"});
  folder("zephanor-Ended2", {"zephanor.lock"});
  fs::create_symlink(victim_ + "/keep1.txt", perUser_ + "/zephanor-Ended2/link");
  folder("zephanor-Alive1", {"zephanor.lock", "fswap.tmp"});
  folder("zephanor-Makes1", {});
  // The live run: an open file description of its lock file holding a shared lock.
  const int lock = open((perUser_ + "/zephanor-Alive1/zephanor.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(lock, 0);
  struct flock shared {};
  shared.l_type = F_RDLCK;
  shared.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(lock, F_OFD_SETLK, &shared), 0);

  const e2e::Run run = Run("frames 3\n");
  close(lock);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(perUser_ + "/zephanor-Ended1"));
  // Only the link is left (a link is no regular file), and what it leads to is untouched.
  EXPECT_EQ(Entries(perUser_ + "/zephanor-Ended2"), std::vector<std::string>{"link"});
  EXPECT_EQ(Slurp(victim_ + "/keep1.txt"), "one\n");
  EXPECT_EQ(Slurp(perUser_ + "/zephanor-Alive1/fswap.tmp"), "data\n");
  EXPECT_TRUE(fs::exists(perUser_ + "/zephanor-Alive1/zephanor.lock"));
  EXPECT_TRUE(fs::is_directory(perUser_ + "/zephanor-Makes1"));
}

// Runs that end leaving their folder behind: one killed outright (kill -9: no clean-up of any
// kind; here by the archive lister it runs, once the listing's swap file is made), and one whose
// swap file another program replaced by its host path (a file the run did not make stays at its
// exit). The next start finds the folder's lock held by no process and removes it.
TEST_F(SwapFolderE2E, AFolderAnEndedRunLeftGoesAtTheNextStart) {
  struct Case {
    const char* name;
    std::string lister;
    int status;
  };
  const Case cases[] = {
      {"killed outright", "kill -9 $PPID", 128 + 9},
      {"its swap file replaced",
       "for f in " + perUser_ + "/zephanor-*/fswap.tmp; do rm \"$f\" && echo theirs > \"$f\"; done",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lister(c.lister);
    const e2e::Run ended =
        Run(std::string(kSelectFirst) + e2e::kList + "frames 30\nkey Esc\nframes 5\n");
    ASSERT_EQ(ended.status, c.status) << ended.err;
    const std::vector<std::string> left = Entries(perUser_);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Entries(perUser_ + "/" + left[0]),
              (std::vector<std::string>{"fswap.tmp", "zephanor.lock"}));
    const e2e::Run next = Run("frames 3\n");
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(Entries(perUser_), std::vector<std::string>{});
  }
}

// The swap file lives outside C:, so a write-protected C: does not stop FIND or LIST ARCHIVE.
TEST_F(SwapFolderE2E, FindAndListArchiveWorkWithAWriteProtectedC) {
  fs::create_directories(dir_.path() + "/home");
  Lister("");
  const e2e::Run run = Run(std::string(kSelectFirst) + e2e::kList + "frames 30\nstatus\n" +
                               ViewerLines(2) + "key Esc\nframes 5\n" + e2e::kFind + kFindAll +
                               ViewerLines(3) + "key Esc\nframes 10\nstatus\n",
                           "--drive C=" + dir_.path() + "/home,ro");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "listed member.txt")) << run.out;
  EXPECT_TRUE(HasLine(run.out, "E:\\ - data.zip")) << run.out;
  EXPECT_TRUE(fs::is_empty(dir_.path() + "/home"));
}

}  // namespace

// Another program acts in the middle of a command, at the moment the program's hook gives: a file
// appears under a name the command is about to fill; another run of the program lists the folder
// the command is filling.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"
#include "hook.h"
#include "no_feature.h"
#include "pattern_text.h"
#include "tests/unit/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Short contents as they are, long ones by their size.
std::string Shown(const std::string& content) {
  return content.size() > 40 ? std::to_string(content.size()) + " bytes" : "'" + content + "'";
}

constexpr char kOthers[] = "written by another program meanwhile";

// a.txt, b.txt and c.txt copied or moved from E: to F:, in that order; b.txt is copied in three
// chunks, and while the program reads it another program writes a file under the name of b.txt
// (after the command looked there) or c.txt (before it comes to it).
struct AppearingCase {
  const char* what;
  bool move;
  const char* appears;  // "b.txt" or "c.txt"
  bool oldA;            // F: holds a.txt from the start: its question comes first
  const char* answers;  // the keys typed, one a question
  bool replaced;        // the other program's file ends up replaced by the copy
  const char* status;
};

const AppearingCase kAppearing[] = {
    {"copy, under the name being copied, Skip all", false, "b.txt", false, "s", false,
     "Status: Copied 0 dirs and 2 files = 10 bytes."},
    {"copy, under the name being copied, Skip", false, "b.txt", false, "n", false,
     "Status: Copied 0 dirs and 2 files = 10 bytes."},
    {"copy, under the name being copied, Overwrite", false, "b.txt", false, "y", true,
     "Status: Copied 0 dirs and 3 files = 2500010 bytes."},
    {"copy, under a later name, Skip", false, "c.txt", false, "n", false,
     "Status: Copied 0 dirs and 2 files = 2500005 bytes."},
    {"copy, after Skip all for an earlier file: no question", false, "b.txt", true, "s", false,
     "Status: Copied 0 dirs and 1 files = 5 bytes."},
    {"move, under the name being moved, Skip all", true, "b.txt", false, "s", false,
     "Status: Moved 0 dirs and 2 files = 10 bytes."},
    {"move, under the name being moved, Overwrite", true, "b.txt", false, "y", true,
     "Status: Moved 0 dirs and 3 files = 2500010 bytes."},
    {"move, under a later name, Skip", true, "c.txt", false, "n", false,
     "Status: Moved 0 dirs and 2 files = 2500005 bytes."},
};

constexpr long long kBigSize = 2'500'000;

class FileAppearsMeanwhile : public ::testing::TestWithParam<AppearingCase> {
 protected:
  e2e::ScratchDir dir_;    // the program's directory
  e2e::ScratchDir trees_;  // E: and F:
  e2e::ScratchDir hooks_;  // the other program, and the trace it leaves when it acted
};
void PrintTo(const AppearingCase& c, std::ostream* out) { *out << c.what; }

TEST_P(FileAppearsMeanwhile, IsAskedAboutAndKeptUnlessReplacing) {
  const AppearingCase& c = GetParam();
  const std::string e = trees_.path() + "/e";
  const std::string f = trees_.path() + "/f";
  const std::string big = e2e::PatternText('b', kBigSize);
  WriteFile(e + "/a.txt", "new a");
  WriteFile(e + "/b.txt", big);
  WriteFile(e + "/c.txt", "new c");
  fs::create_directories(f);
  if (c.oldA) WriteFile(f + "/a.txt", "old a");
  const std::string hook =
      e2e::WriteHook(hooks_, "other_program.sh",
                     e2e::UnlessReadingMidway(e + "/b.txt", kBigSize) + "printf '%s' '" + kOthers +
                         "' > " + e2e::ShellQuote(f + "/" + c.appears) + "\n: > " +
                         e2e::ShellQuote(hooks_.path() + "/acted"));
  std::string script = "frames 3\n" + e2e::Drive(2, 'F') + e2e::Drive(1, 'E') + e2e::kSelectAll +
                       (c.move ? e2e::kMove : e2e::kCopy);
  for (const char* key = c.answers; *key != '\0'; ++key)
    script += std::string("key ") + *key + "\nframes 10\n";
  script += "status\nquit\n";
  e2e::InstallProgram(dir_);
  const e2e::Run run =
      e2e::RunScript(dir_, script, "--drive E=" + e + " --drive F=" + f + " " + e2e::HookArgs(hook),
                     dir_.path() + "/zephanor");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("hook"), std::string::npos) << run.err;
  const std::vector<std::string> lines = e2e::ScriptLines(run);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string("status: ") + c.status);

  // What each name must hold afterwards.
  const std::string appeared = c.appears;
  const auto source = [&](const std::string& name) {
    return name == "b.txt" ? big : "new " + name.substr(0, 1);
  };
  treetest::Tree expected;
  for (const std::string name : {"a.txt", "b.txt", "c.txt"}) {
    const bool skipped = (name == appeared && !c.replaced) || (name == "a.txt" && c.oldA);
    if (!c.move || skipped) expected["e/" + name] = source(name);
    expected["f/" + name] = skipped ? (name == appeared ? kOthers : "old a") : source(name);
  }
  expected["e"] = expected["f"] = "<dir>";
  EXPECT_TRUE(fs::exists(hooks_.path() + "/acted")) << "the other program did not act";
  const treetest::Tree found = treetest::Snapshot(trees_.path());
  for (const auto& [path, content] : expected) {
    const auto it = found.find(path);
    if (it == found.end()) {
      ADD_FAILURE() << path << ": missing";
    } else if (it->second != content) {
      ADD_FAILURE() << path << ": holds " << Shown(it->second) << ", expected " << Shown(content);
    }
  }
  for (const auto& [path, content] : found) {
    if (expected.count(path) == 0)
      ADD_FAILURE() << path << ": unexpected (" << content.size() << " bytes)";
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, FileAppearsMeanwhile, ::testing::ValuesIn(kAppearing),
                         [](const ::testing::TestParamInfo<AppearingCase>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

// The names of the copies' temporaries in a folder.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ZK", 0) == 0 && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".$$$") == 0) {
      names.push_back(name);
    }
  }
  return names;
}

// Two runs, each in a PID namespace of its own (as root), where the process ids of one mean
// nothing to the other. The first copies a large file to a folder where files without a name are
// refused, so that its copy grows under a marked temporary name; its hook holds it midway while
// the second run lists that folder; then it goes on. The second run must not take the first for
// ended: the temporary stays, and the copy is completed whole.
TEST(TwoRuns, ARunInAnotherPidNamespaceLeavesTheTemporaryOfARunStillGoing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, for PID namespaces";
  if (std::system("unshare --pid --fork --mount-proc true 2>/dev/null") != 0)
    GTEST_SKIP() << "no PID namespaces here";
  constexpr long long kSize = 24'000'000;  // copied in many chunks
  e2e::ScratchDir first;
  e2e::ScratchDir second;
  e2e::ScratchDir trees;
  const std::string e = trees.path() + "/e";
  const std::string f = trees.path() + "/f";
  const std::string big = e2e::PatternText('L', kSize);
  WriteFile(e + "/big.bin", big);
  fs::create_directories(f);
  // The hook tells it holds the run through one FIFO and waits for the word to go on through
  // another (a minute at most, should the test be gone).
  const std::string reachedFifo = trees.path() + "/reached";
  const std::string goFifo = trees.path() + "/go";
  ASSERT_EQ(mkfifo(reachedFifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(goFifo.c_str(), 0600), 0);
  const std::string hook = e2e::WriteHook(
      trees, "hold.sh",
      e2e::UnlessReadingMidway(e + "/big.bin", kSize) + "echo reached > " +
          e2e::ShellQuote(reachedFifo) + "\ntimeout --foreground 60 sh -c 'read word < \"$0\"' " +
          e2e::ShellQuote(goFifo));
  const int reached = open(reachedFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reached, 0);
  const std::string namespaced = "unshare --pid --fork --mount-proc";

  const std::string program = e2e::InstallProgram(first);
  e2e::BackgroundRun copying(first,
                             "frames 3\n" + e2e::Drive(2, 'F') + e2e::Drive(1, 'E') +
                                 e2e::kSelectAll + e2e::kCopy + "status\nquit\n",
                             "--drive E=" + e + " --drive F=" + f + " " + e2e::HookArgs(hook),
                             program, namespaced + " " + e2e::NoFeature(e2e::kNoTmpfile));
  pollfd waits[2] = {{reached, POLLIN, 0}, {copying.EndFd(), POLLIN, 0}};
  const int ready = poll(waits, 2, 60'000);
  close(reached);
  if (ready <= 0 || (waits[0].revents & POLLIN) == 0) {
    const e2e::Run ended = copying.Wait();
    FAIL() << "the copying run was not held midway (status " << ended.status << "): " << ended.err;
  }
  const std::vector<std::string> held = Temporaries(f);
  ASSERT_EQ(held.size(), 1u) << "the copy midway has no temporary name in " << f;
  struct stat temporary {};
  ASSERT_EQ(lstat((f + "/" + held[0]).c_str(), &temporary), 0);

  const e2e::Run listing =
      e2e::RunScript(second, "frames 3\n" + e2e::Drive(1, 'F') + "frames 5\nquit\n",
                     "--drive F=" + f, "", namespaced);
  EXPECT_EQ(listing.status, 0) << listing.err;
  struct stat after {};
  if (lstat((f + "/" + held[0]).c_str(), &after) != 0) {
    ADD_FAILURE() << "the other run removed " << held[0] << " of the run still copying";
  } else {
    EXPECT_EQ(after.st_ino, temporary.st_ino) << held[0] << " is another file now";
  }

  const int go = open(goFifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  EXPECT_GE(go, 0) << "the hook no longer waits";
  if (go >= 0) {
    EXPECT_EQ(write(go, "go\n", 3), 3);
    close(go);
  }
  const e2e::Run copied = copying.Wait();
  ASSERT_EQ(copied.status, 0) << copied.err;
  const std::vector<std::string> lines = e2e::ScriptLines(copied);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "status: Status: Copied 0 dirs and 1 files = " + std::to_string(kSize) + " bytes.");
  const treetest::Tree target = treetest::Snapshot(f);
  EXPECT_TRUE(target.count("big.bin") != 0 && target.at("big.bin") == big)
      << "the copy is not whole, or missing";
  EXPECT_EQ(target.size(), 1u) << "the target folder holds " << target.size()
                               << " files, not the copy alone";
}

}  // namespace

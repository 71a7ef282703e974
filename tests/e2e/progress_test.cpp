// The figures of a whole copy or move on the status line, read while the command waits at the
// overwrite question for the third of its files: the files and bytes done, with the totals that
// are known without walking the trees first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using e2e::Drive, e2e::Row, e2e::kCopy, e2e::kMove, e2e::kDirSize;

class ProgressE2E : public ::testing::Test {
 protected:
  // E:\ lists TREE (one byte inside), then a.txt to d.txt of 10, 20, 30 and 40 bytes. F:\ holds
  // an older c.txt, so the command stops to ask about it.
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    Write(e_ + "/TREE/t.txt", 1);
    Write(e_ + "/a.txt", 10);
    Write(e_ + "/b.txt", 20);
    Write(e_ + "/c.txt", 30);
    Write(e_ + "/d.txt", 40);
    Write(f_ + "/c.txt", 3);
  }

  static void Write(const std::string& path, int bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(bytes), 'x');
  }

  std::vector<std::string> Run(const std::string& script) {
    e2e::InstallProgram(dir_);
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + Drive(2, 'F') + Drive(1, 'E') + script + "quit\n",
        "--drive E=" + e_ + " --drive F=" + f_, dir_.path() + "/zephanor");
    EXPECT_EQ(run.status, 0) << run.err;
    return e2e::ScriptLines(run);
  }

  e2e::ScratchDir dir_;
  std::string e_;
  std::string f_;
};

TEST_F(ProgressE2E, TheStatusLineCountsFilesAndBytesOfTheWholeCommand) {
  const std::string allFiles = Row(1) + Row(2) + Row(3) + Row(4);
  struct Case {
    const char* name;
    std::string select;   // what is selected, and done, before the command
    std::string command;
    std::string asking;   // the status line while the question waits
    std::string report;   // after the question is answered "skip"
  };
  const std::vector<Case> cases{
      // Files alone: both totals are known.
      {"copy of files", allFiles, kCopy,
       "status: Copying file: c.txt                 2/4 30B/100B Press <ECS> to abort",
       "status: Status: Copied 0 dirs and 3 files = 70 bytes."},
      {"move of files", allFiles, kMove,
       "status: Moving file: c.txt                  2/4 30B/100B Press <ECS> to abort",
       "status: Status: Moved 0 dirs and 3 files = 70 bytes."},
      // A tree: its files are not known beforehand, nor its bytes until DIR SIZE wrote them.
      {"a tree not sized", Row(0) + Row(3), kCopy,
       "status: Copying file: c.txt                         1 1B Press <ECS> to abort",
       "status: Status: Copied 1 dirs and 1 files = 1 bytes."},
      {"a tree sized by DIR SIZE", Row(0) + kDirSize + Row(3), kCopy,
       "status: Copying file: c.txt                     1 1B/31B Press <ECS> to abort",
       "status: Status: Copied 1 dirs and 1 files = 1 bytes."},
  };
  // The figures end one cell before "Press <ECS> to abort", which stays where it always is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(f_);
    fs::remove_all(e_);
    SetUp();
    const auto lines = Run(c.select + c.command + "status\nkey n\nframes 20\nstatus\n");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.asking);
    EXPECT_EQ(lines.back(), c.report);
  }
  // The old c.txt was kept (skipped) by the last command.
  EXPECT_EQ(fs::file_size(f_ + "/c.txt"), 3u);
}

// A question about a file deep in a tree, after files copied too fast for a frame to show their
// names: the status line behind it names that file, with the figures of the files before it.
TEST_F(ProgressE2E, AQuestionInsideATreeShowsItsFileAndTheFiguresBeforeIt) {
  for (int i = 0; i < 40; ++i) Write(e_ + "/MANY/f" + std::to_string(10 + i) + ".txt", 10);
  Write(f_ + "/MANY/f40.txt", 3);
  const auto lines = Run(Row(0) + kCopy + "status\nkey n\nframes 20\nstatus\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("status: Copying file: F40.TXT ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(" 30 300B Press <ECS> to abort"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "status: Status: Copied 0 dirs and 39 files = 390 bytes.");
}

}  // namespace

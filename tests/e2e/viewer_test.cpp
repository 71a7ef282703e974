// The text viewer through the real program: a double click on a text file, the cursor keys, Esc,
// and the view command whose close box ends the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "hit_clicks.h"

namespace {

class ViewerE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fix_ = dir_.path() + "/fix";
    std::filesystem::create_directories(fix_);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    dir_.Write("fix/a.txt", text);
    dir_.Write("fix/b.txt", std::string("\x01\x02\x03", 3));
  }

  // Runs the script after opening E: in the left panel; the lines the script printed.
  e2e::Run RunOnE(const std::string& script) {
    const std::string config = std::string(e2e::kQuietConfig) + "FILETYPES:\ntxt=READ\n#\n";
    const std::string program = e2e::InstallProgram(dir_, config);
    return e2e::RunScript(dir_, "frames 3\n" + e2e::OpenDrive('E') + script,
                          "--drive E=" + fix_, program);
  }

  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  e2e::ScratchDir dir_;
  std::string fix_;
};

TEST_F(ViewerE2E, DoubleClickShowsTheFileAndTheKeysMoveIt) {
  const e2e::Run run = RunOnE(
      "dblclick 50 54\nframes 3\ntext 272 444 22\nstatus\ntext 5 23 20\n"
      "key Down\nframes 3\ntext 272 444 22\ntext 5 23 20\n"
      "key End\nframes 3\ntext 272 444 22\ntext 5 419 20\n"
      "key KP_Up\nframes 3\ntext 272 444 22\n"
      "key Esc\nmouse 600 470\nframes 3\ntext 4 52 12\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 10u);
  const std::vector<std::string> reads(lines.end() - 10, lines.end() - 1);
  EXPECT_EQ(reads, (std::vector<std::string>{
                       "Position: 0/40", "status: File name: a.txt.", "line 0",
                       "Position: 1/40", "line 1",
                       "Position: 6/40", "line 39",
                       "Position: 6/40",
                       "a.txt"}))
      << run.out;
}

TEST_F(ViewerE2E, ViewCommandsCloseBoxEndsTheProgram) {
  // Select a.txt, then READ; the close box of its viewer ends the whole program.
  const e2e::Run run = RunOnE(
      "frames 30\nclick 50 54\nframes 20\n" + e2e::ClickOn(hittable::kRead) + "frames 3\ntext 272 444 22\n"
      "click 5 5\nframes 20\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Position: 0/40");
  EXPECT_EQ(lines.back(), "Thank You for using Korvale Manager.");
}

TEST_F(ViewerE2E, ViewCommandReportsANonTextFile) {
  const e2e::Run run = RunOnE(
      "frames 30\nclick 50 66\nframes 20\n" + e2e::ClickOn(hittable::kRead) + "frames 5\nstatus\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("status: Error: File b.txt is not a text file.\n"), std::string::npos)
      << run.out;
}

}  // namespace

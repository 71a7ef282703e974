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

// A UTF-8 file shows each character: from the screen font, or else from the fallback fonts.
TEST_F(ViewerE2E, Utf8FileShowsItsCharacters) {
  dir_.Write("fix/a.txt",
             "caf\xC3\xA9 \xC3\xB1\x61nd\xC3\xBA \xC3\x9C\x62\x65rgr\xC3\xB6\xC3\x9F\x65\n"
             "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xCE\xA9 \xCF\x80 \xC2\xBD \xC2\xB1\r\n"
             "\xC3\x87" "a \xC5\x91 \xE2\x80\x9Cq\xE2\x80\x9D \xE4\xB8\xAD\xF0\x9F\x98\x80.\n");
  const e2e::Run run = RunOnE("dblclick 50 54\nmouse 620 470\nframes 3\ntext 272 444 22\ntext 5 23 24\n"
                              "text 5 35 24\ntext 5 47 24\nkey Esc\nframes 3\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 5u);  // the last is the program's goodbye
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end() - 1),
            (std::vector<std::string>{
                "Position: 0/3",
                "caf\xC3\xA9 \xC3\xB1\x61nd\xC3\xBA \xC3\x9C\x62\x65rgr\xC3\xB6\xC3\x9F\x65",
                "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xCE\xA9 \xCF\x80 \xC2\xBD \xC2\xB1",
                // C cedilla from the screen font, o double acute and the quotes from Terminus, the
                // CJK character from the wide font in two cells, the emoji (no font has it) as the
                // small square
                "\xC3\x87" "a \xC5\x91 \xE2\x80\x9Cq\xE2\x80\x9D \xE4\xB8\xAD\xE2\x96\xA0.",
            }))
      << run.out;
}

// A line longer than the screen is cut at its 79th cell, which shows the mark; a line that just
// fits does not. A file of bytes keeps showing each byte in its cell, with no mark.
TEST_F(ViewerE2E, CutLinesEndInTheMarkOnlyInUtf8Files) {
  std::string u;
  for (int i = 0; i < 100; ++i) u += "\xC3\xBC";  // u diaeresis
  u += "\n";
  for (int i = 0; i < 79; ++i) u += "\xC3\xA9";  // e acute, exactly the line
  u += "\n\tx\n";
  dir_.Write("fix/a.txt", u);
  // Latin-1: not UTF-8, so shown as bytes: the umlauts as their letters, any other byte as its
  // code page 437 character.
  dir_.Write("fix/b.txt", "R\xC4" "DME \xE4\xF6 caf\xE9 " + std::string(90, 'z') + "\n");
  const std::string read = "mouse 620 470\nframes 3\ntext 5 23 79\ntext 5 35 79\ntext 5 47 6\nkey Esc\nframes 3\n";
  const e2e::Run run = RunOnE("dblclick 50 54\n" + read + "dblclick 50 66\n" + read + "quit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string u78;
  for (int i = 0; i < 78; ++i) u78 += "\xC3\xBC";
  std::string e79;
  for (int i = 0; i < 79; ++i) e79 += "\xC3\xA9";
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end() - 1),
            (std::vector<std::string>{
                u78 + "\xC2\xBB", e79, "    x",
                "R\xC3\x84" "DME \xC3\xA4\xC3\xB6 caf\xCE\x98 " + std::string(65, 'z'), "", ""}))
      << run.out;
}

}  // namespace

// The keyboard alone through the real program: the panels' cursor (its moves, marks, Enter,
// Backspace, quick search, a command on its row, Tab) and the viewer's sideways view and search.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kCursorFrame = 0x79B286;  // the frame's colour on the screen
constexpr uint32_t kHitPaper = 0xF3E7BA;     // the text colour: paper of a hit in the viewer
constexpr char kAway[] = "mouse 600 470\nframes 5\n";
constexpr char kSummary[] = "text 207 357 5\n";  // marked files / directories, left panel
constexpr char kPathBar[] = "text 7 21 5\n";

std::string Times(int times, const std::string& key) {
  std::string script;
  for (int i = 0; i < times; ++i) script += "key " + key + "\nframes 1\n";
  return script;
}

// The text of visible row r of the left panel.
std::string RowText(int r, int cells) {
  return "text 4 " + std::to_string(52 + 12 * r) + " " + std::to_string(cells) + "\n";
}

// E: holds the directories D00 to D29 (one file in D27), the files f00.txt to f09.txt, the
// program go.bat and wide.txt, forty lines a hundred cells wide with "needle" in lines 2 and 40:
// 42 rows. F: holds g00.txt to g09.txt.
class KeyboardE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    for (int i = 0; i < 30; ++i) fs::create_directories(e_ + "/" + Numbered("D", i, ""));
    fs::create_directories(f_);
    dir_.Write("e/D27/inside.txt", "inside");
    for (int i = 0; i < 10; ++i) dir_.Write("e/" + Numbered("f", i, ".txt"), "f");
    for (int i = 0; i < 10; ++i) dir_.Write("f/" + Numbered("g", i, ".txt"), "g");
    dir_.Write("e/go.bat", "#!/bin/sh\ntouch '" + dir_.path() + "/ran'\n");
    fs::permissions(e_ + "/go.bat", fs::perms::owner_all);
    std::string wide;
    for (int i = 1; i <= 40; ++i) {
      std::string line = Numbered("line ", i, ":");
      while (line.size() < 100) line += " " + std::to_string(line.size());
      if (i == 2) line.replace(10, 6, "Needle");
      if (i == 40) line.replace(90, 6, "needle");
      wide += line.substr(0, 100) + "\n";
    }
    dir_.Write("e/wide.txt", wide);
  }

  static std::string Numbered(const std::string& before, int i, const std::string& after) {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", i);
    return before + number + after;
  }

  // Runs the script with E: left and active, F: right; returns what it printed.
  std::vector<std::string> Run(const std::string& script) {
    e2e::InstallProgram(dir_, std::string(e2e::kQuietConfig) + "FILETYPES:\ntxt=READ\n#\n");
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + e2e::Drive(2, 'F') + e2e::Drive(1, 'E') + kAway + script,
        "--drive E=" + e_ + " --drive F=" + f_, dir_.path() + "/zephanor");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    for (std::string line : e2e::ScriptLines(run)) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  std::vector<uint32_t> Shot(const std::string& name) const {
    int w = 0, h = 0;
    return e2e::ReadPng(dir_.path() + "/" + name, &w, &h);
  }

  // The visible row the cursor's frame stands on in panel 1 or 2 of a screenshot, or -1.
  static int CursorRow(const std::vector<uint32_t>& shot, int panel) {
    const int x = panel == 1 ? 3 : 338;
    int found = -1;
    for (int r = 0; r < 25 && !shot.empty(); ++r) {
      if (shot[(52 + 12 * r + 6) * 640 + x] == kCursorFrame) found = found < 0 ? r : -2;
    }
    return found;
  }

  e2e::ScratchDir dir_;
  std::string e_, f_;
};

TEST_F(KeyboardE2E, EnterEntersADirectoryAndRunsAProgram) {
  const auto lines = Run(std::string(kPathBar) + "key Enter\nframes 10\n" + kPathBar +
                         RowText(0, 1) + "key Backspace\nframes 10\n" + kPathBar +
                         "key Alt+g\nframes 3\nkey Enter\nframes 30\nkey Space\nframes 30\n" +
                         kPathBar + kSummary);
  EXPECT_EQ(lines, (std::vector<std::string>{"E:", "E:D00", ".", "E:", "", "", "Press any key...",
                                             "E:", "0/0"}));
  EXPECT_TRUE(fs::exists(dir_.path() + "/ran"));
}

TEST_F(KeyboardE2E, DownInsertAndSpaceMarkRowsAndMoveTheCursor) {
  const auto lines = Run("screenshot start.png\n" + Times(1, "Down") + Times(1, "Insert") +
                         Times(1, "Space") + kSummary + "screenshot marked.png\n" +
                         Times(1, "Up") + Times(1, "Insert") + kSummary + RowText(0, 3));
  EXPECT_EQ(lines, (std::vector<std::string>{"0/2", "0/1", "D00"}));
  EXPECT_EQ(CursorRow(Shot("start.png"), 1), 0);
  EXPECT_EQ(CursorRow(Shot("marked.png"), 1), 3);
  EXPECT_EQ(CursorRow(Shot("marked.png"), 2), -1);  // the other panel shows none
}

TEST_F(KeyboardE2E, QuickSearchJumpsToTheNextRowBeginningWithTheTypedText) {
  const auto lines =
      Run(Times(1, "Alt+f") + Times(1, "Alt+0") + Times(1, "Alt+7") + "status\n" +
          "screenshot found.png\n" + RowText(24, 7) +
          // Ctrl+S takes plain typing, "r" as a letter: "d" goes round to D00, "d1" finds D10,
          // and no row begins with "d1r".
          Times(1, "Ctrl+S") + Times(1, "d") + Times(1, "1") + Times(1, "r") + "status\n" +
          "screenshot typed.png\n" + RowText(10, 3) +
          // Ctrl+S again: the next row beginning with "d1".
          Times(1, "Ctrl+S") + "screenshot next.png\nkey Esc\nframes 3\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"status: Quick search: f07", "f07.txt",
                                             "status: Quick search: d1 (no r)", "D10"}));
  EXPECT_EQ(CursorRow(Shot("found.png"), 1), 24);
  EXPECT_EQ(CursorRow(Shot("typed.png"), 1), 10);
  EXPECT_EQ(CursorRow(Shot("next.png"), 1), 11);
}

TEST_F(KeyboardE2E, ACommandKeyWithNothingMarkedActsOnTheCursorsRow) {
  const auto lines = Run(Times(1, "Alt+f") + Times(1, "Alt+0") + Times(1, "Alt+3") +
                         "key F5\nframes 30\n" + kSummary);
  // The row was marked for the command only.
  EXPECT_EQ(lines, (std::vector<std::string>{"0/0"}));
  EXPECT_TRUE(fs::exists(f_ + "/f03.txt"));
  EXPECT_FALSE(fs::exists(f_ + "/f02.txt"));
  EXPECT_FALSE(fs::exists(f_ + "/f04.txt"));
  EXPECT_FALSE(fs::exists(f_ + "/D00"));
}

TEST_F(KeyboardE2E, BackspaceLandsOnTheDirectoryItCameFrom) {
  const auto lines = Run(Times(1, "Alt+d") + Times(1, "Alt+2") + Times(1, "Alt+7") +
                         "key Enter\nframes 10\n" + kPathBar + RowText(2, 10) +
                         "key Backspace\nframes 10\n" + kPathBar + "screenshot back.png\n" +
                         RowText(24, 3));
  EXPECT_EQ(lines, (std::vector<std::string>{"E:D27", "inside.txt", "E:", "D27"}));
  EXPECT_EQ(CursorRow(Shot("back.png"), 1), 24);
}

TEST_F(KeyboardE2E, TabKeepsEachPanelsCursor) {
  (void)Run(Times(3, "Down") + Times(1, "Tab") + Times(5, "Down") + "screenshot right.png\n" +
            Times(1, "Tab") + "screenshot left.png\n" + Times(1, "Tab") +
            "screenshot again.png\n");
  const auto right = Shot("right.png");
  const auto left = Shot("left.png");
  const auto again = Shot("again.png");
  EXPECT_EQ(CursorRow(right, 1), -1);
  EXPECT_EQ(CursorRow(right, 2), 5);
  EXPECT_EQ(CursorRow(left, 1), 3);
  EXPECT_EQ(CursorRow(left, 2), -1);
  EXPECT_EQ(CursorRow(again, 2), 5);
}

// --- The viewer -----------------------------------------------------------------------------

constexpr char kOpenWide[] = "key Alt+w\nframes 3\nkey Enter\nframes 10\n";
constexpr char kFirstLine[] = "text 5 23 16\n";

TEST_F(KeyboardE2E, TheViewerScrollsSidewaysEightColumnsAKey) {
  const auto lines = Run(std::string(kOpenWide) + kFirstLine + Times(1, "Right") + kFirstLine +
                         Times(5, "Right") + kFirstLine + Times(1, "Right") + kFirstLine +
                         Times(9, "Left") + kFirstLine + "key Esc\nframes 5\n");
  // The lines are 100 cells: the view goes on while a line reaches past its right edge (at
  // column 24 the 79 cells shown reach past the end).
  EXPECT_EQ(lines, (std::vector<std::string>{"line 01: 8 10 13", " 8 10 13 16 19 2",
                                             "2 25 28 31 34 37", "2 25 28 31 34 37",
                                             "line 01: 8 10 13"}));
}

TEST_F(KeyboardE2E, TheViewerSearchMovesToTheLineAndMarksTheHit) {
  const auto lines = Run(std::string(kOpenWide) + "key /\ntype needle\nkey Enter\nframes 5\n" +
                         "status\ntext 272 444 14\nkey n\nframes 5\nstatus\n" +
                         "text 272 444 14\nscreenshot hit.png\n" + "text 533 419 6\n" +
                         "key n\nframes 5\nstatus\nkey F7\ntype zzz\nkey Enter\nframes 5\n" +
                         "status\nkey Esc\nframes 5\n");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "status: Found \"needle\" in line 2", "Position: 0/40",
                       "status: Found \"needle\" in line 40", "Position: 6/40", "needle",
                       "status: No more \"needle\" below this one",
                       "status: Not found: \"zzz\""}));
  // Line 40 is the page's last; its hit, cells 90 to 95, shows from column 24 on (the view
  // starts at 24, where they fit), inverted.
  const auto hit = Shot("hit.png");
  ASSERT_EQ(hit.size(), 640u * 480u);
  const int y = 23 + 12 * 33;
  EXPECT_EQ(hit[y * 640 + 5 + 8 * (90 - 24)], kHitPaper);
  EXPECT_EQ(hit[y * 640 + 5 + 8 * (95 - 24) + 7], kHitPaper);
  EXPECT_NE(hit[y * 640 + 5 + 8 * (96 - 24) + 7], kHitPaper);
}

}  // namespace

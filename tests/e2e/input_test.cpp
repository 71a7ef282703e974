// The mouse wheel and the main screen's keys through the real program: the wheel in the panels,
// the viewer and the drive dialog; each key runs its button's command, and nothing when the
// button's gate is closed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"
#include "screen/atlas.h"

namespace {

namespace fs = std::filesystem;

using e2e::Drive, e2e::Row;

constexpr char kFarewell[] = "Thank You for using Korvale Manager.";
constexpr char kAway[] = "mouse 600 470\nframes 5\n";  // the pointer off every list
constexpr char kTopRow[] = "text 4 52 7\n";            // the left panel's first row
constexpr char kSummary[] = "text 207 357 5\n";        // selected files / directories, left

// A key pressed times times, a frame after each (the key buffer holds 16).
std::string Times(int times, const std::string& key) {
  std::string script;
  for (int i = 0; i < times; ++i) script += "key " + key + "\nframes 1\n";
  return script;
}

std::string Name(char letter, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%c%02d.txt", letter, i);
  return name;
}

// E: holds SUB (with one file) and f00.txt to f59.txt, f00.txt forty lines long: 61 rows, so
// the top runs from 0 to 36. F: holds g00.txt to g29.txt; G: is empty.
class InputE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    g_ = dir_.path() + "/g";
    fs::create_directories(e_ + "/SUB");
    fs::create_directories(f_);
    fs::create_directories(g_);
    dir_.Write("e/SUB/inner.txt", "inner");
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    dir_.Write("e/f00.txt", text);
    for (int i = 1; i < 60; ++i) dir_.Write("e/" + Name('f', i), "f");
    for (int i = 0; i < 30; ++i) dir_.Write("f/" + Name('g', i), "g");
    // The text editor records that it ran, and with which file.
    const std::string edit = dir_.path() + "/edit";
    std::ofstream(edit) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << dir_.path() << "/edit.args'\n";
    fs::permissions(edit, fs::perms::owner_all);
  }

  // Runs the script with F: in the right panel and E: in the left one, the left active. No quit
  // follows: the farewell shows only when the program ended by itself. Returns the lines the
  // script printed, and the farewell.
  std::vector<std::string> Run(const std::string& script) {
    // A helper's first line counts: the recording editor goes before the quiet configuration.
    e2e::InstallProgram(dir_, "TEXT_EDIT=\"Z:\\EDIT\"\n" + std::string(e2e::kQuietConfig) +
                                  "FILETYPES:\ntxt=READ\n#\n");
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + Drive(2, 'F') + Drive(1, 'E') + "frames 30\n" + script,
        "--drive E=" + e_ + " --drive F=" + f_ + " --drive G=" + g_, dir_.path() + "/zephanor");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      if (line == "Initializing...") {
        lines.clear();
      } else {
        lines.push_back(line);
      }
    }
    return lines;
  }

  e2e::ScratchDir dir_;
  std::string e_, f_, g_;
};

// --- The wheel ------------------------------------------------------------------------------

TEST_F(InputE2E, TheWheelScrollsThePanelUnderThePointerThreeRowsANotch) {
  const auto lines = Run(std::string("mouse 100 200\nwheel 1\nframes 3\n") + kTopRow +
                         "wheel 20\nframes 3\n" + kTopRow +       // held at the last page
                         "wheel -2\nframes 3\n" + kTopRow +
                         "mouse 300 200\nwheel -1\nframes 3\n" + kTopRow +  // over its bar
                         "mouse 400 200\nwheel 2\nframes 3\n" + kTopRow +   // the right one, to its end
                         "text 339 52 7\n" +
                         "mouse 400 440\nwheel 5\nframes 3\ntext 339 52 7\n" +  // the grid
                         "mouse 100 200\nwheel -30\nframes 3\n" + kTopRow);
  EXPECT_EQ(lines, (std::vector<std::string>{"f02.txt", "f35.txt", "f29.txt", "f26.txt",
                                             "f26.txt", "g05.txt", "g05.txt", "SUB"}));
}

// The wheel at the last page and the jump-to-end button leave list and bar alike, pixel for
// pixel; so do the End key and the button (the End key's cursor, on the last row, brought up to
// the first row shown, where the others show it).
TEST_F(InputE2E, TheWheelAndTheEndKeyDrawWhatTheJumpButtonDraws) {
  fs::create_directory(dir_.path() + "/shots");
  (void)Run(std::string("mouse 100 200\nwheel 40\nframes 3\n") + kAway + "screenshot shots/wheel.png\n" +
            "key Home\nframes 5\nkey End\nframes 1\n" + Times(24, "Up") + kAway +
            "screenshot shots/key.png\n" +
            "key Home\nframes 5\n" + e2e::ClickOn(hittable::kLeftEnd) + kAway +
            "screenshot shots/button.png\n");
  int w = 0, h = 0;
  const auto wheel = e2e::ReadPng(dir_.path() + "/shots/wheel.png", &w, &h);
  const auto key = e2e::ReadPng(dir_.path() + "/shots/key.png", &w, &h);
  const auto button = e2e::ReadPng(dir_.path() + "/shots/button.png", &w, &h);
  ASSERT_EQ(wheel.size(), 640u * 480u);
  ASSERT_EQ(key.size(), wheel.size());
  ASSERT_EQ(button.size(), wheel.size());
  int differing = 0;
  for (int y = 37; y < 356; ++y) {
    for (int x = 0; x < 306; ++x) {
      differing += wheel[y * 640 + x] != button[y * 640 + x];
      differing += key[y * 640 + x] != button[y * 640 + x];
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(InputE2E, TheWheelMovesTheViewerThreeLinesANotch) {
  const auto lines = Run(
      "dblclick 50 66\nframes 3\nwheel 1\nframes 3\ntext 272 444 22\ntext 5 23 20\n"
      "wheel 4\nframes 3\ntext 272 444 22\n"   // held at the last page
      "wheel -1\nframes 3\ntext 272 444 22\n"
      "wheel -5\nframes 3\ntext 272 444 22\ntext 5 23 20\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"Position: 3/40", "line 3", "Position: 6/40",
                                             "Position: 3/40", "Position: 0/40", "line 0"}));
}

TEST_F(InputE2E, TheWheelMovesDownTheDriveDialogsListADriveANotch) {
  // The drives are A: to G: and Z:; the dialog opens on E:. Down, towards the user, is the
  // next drive of the list; up the one before.
  const skin::Rect field = atlas::kDriveField;
  const std::string read =
      "text " + std::to_string(field.x) + " " + std::to_string(field.y) + " 2\n";
  const skin::Rect accept = atlas::kDriveAccept;
  const std::string ok = "click " + std::to_string(accept.x + accept.w / 2) + " " +
                         std::to_string(accept.y + accept.h / 2) + "\nframes 10\n";
  const auto lines = Run(e2e::ClickOn(hittable::kChangeDriveMiddle) + "frames 5\n" + read +
                         "wheel -1\nframes 3\n" + read + "wheel -9\nframes 3\n" + read +
                         "wheel 2\nframes 3\n" + read + "wheel 20\nframes 3\n" + read +
                         "wheel -4\nframes 3\n" + ok + kAway + "text 7 21 3\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"E:", "D:", "A:", "C:", "Z:", "D:"}));
}

// A double click that opens a file leaves its mark as it was before: unmarked stays unmarked,
// marked stays marked, so the next command takes only what the user marked.
TEST_F(InputE2E, ADoubleClickThatOpensAFileLeavesItsMarkAsItWas) {
  const std::string open = "dblclick 50 66\nframes 5\ntext 272 444 22\nkey Esc\nframes 30\n";
  const auto lines = Run(open + kSummary + "click 50 66\nframes 30\n" + kSummary + open + kSummary);
  EXPECT_EQ(lines, (std::vector<std::string>{"Position: 0/40", "0/0", "1/0", "Position: 0/40",
                                             "1/0"}));
}

// --- The keys -------------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  std::string script;
  std::vector<std::string> reads;
  std::vector<std::string> present;  // host paths (below the scratch dir) there afterwards
  std::vector<std::string> absent;   // and not there
};

// A failing case is named by its key.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class Keys : public InputE2E, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Keys, EachKeyRunsItsButtonsCommand) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Run(c.script), c.reads) << c.name;
  for (const std::string& path : c.present) EXPECT_TRUE(fs::exists(dir_.path() + path)) << path;
  for (const std::string& path : c.absent) EXPECT_FALSE(fs::exists(dir_.path() + path)) << path;
}

const std::string kF00 = Row(1);  // selects f00.txt
const std::string kTop = kTopRow;
const std::string kSum = kSummary;

INSTANTIATE_TEST_SUITE_P(
    Main, Keys,
    ::testing::Values(
        // The cursor moves; the list scrolls once it would leave the rows shown.
        KeyCase{"Down", Times(24, "Down") + kTop + Times(1, "Down") + kTop, {"SUB", "f00.txt"}, {},
                {}},
        KeyCase{"Up", "key End\nframes 5\n" + Times(24, "Up") + kTop + Times(1, "Up") + kTop,
                {"f35.txt", "f34.txt"}, {}, {}},
        KeyCase{"PgDn", "key PgDn\nframes 5\n" + kTop + "key PgDn\nframes 5\n" + kTop,
                {"f24.txt", "f35.txt"}, {}, {}},
        KeyCase{"PgUp", "key End\nframes 5\nkey PgUp\nframes 5\n" + kTop, {"f10.txt"}, {}, {}},
        KeyCase{"Home and End", "key End\nframes 5\n" + kTop + "key Home\nframes 5\n" + kTop,
                {"f35.txt", "SUB"}, {}, {}},
        // The other panel becomes active: the keys then scroll it, and Tab comes back.
        KeyCase{"Tab", "key Tab\nframes 5\nkey PgDn\nframes 5\n" + kTop + "text 339 52 7\n" +
                           "key Tab\nframes 5\nkey PgDn\nframes 5\n" + kTop,
                {"SUB", "g05.txt", "f24.txt"}, {}, {}},
        KeyCase{"Backspace", "dblclick 50 54\nframes 10\ntext 7 21 5\nkey Backspace\n" +
                                 std::string(kAway) + "text 7 21 5\n" + kTop,
                {"E:SUB", "E:", "SUB"}, {}, {}},
        KeyCase{"F3", kF00 + "key F3\nframes 5\ntext 272 444 22\nkey Esc\nframes 5\n",
                {"Position: 0/40"}, {}, {}},
        KeyCase{"F4", kF00 + "key F4\nframes 30\n", {}, {"/edit.args"}, {}},
        KeyCase{"F5", kF00 + "key F5\nframes 20\n", {}, {"/f/f00.txt", "/e/f00.txt"}, {}},
        KeyCase{"F6", kF00 + "key F6\nframes 20\n", {}, {"/f/f00.txt"}, {"/e/f00.txt"}},
        KeyCase{"F7", "key F7\nframes 5\ntype NEWDIR\nkey Enter\nframes 30\n", {}, {"/e/NEWDIR"},
                {}},
        KeyCase{"F8", kF00 + "key F8\nframes 10\n" + e2e::kAccept + "frames 10\n", {}, {},
                {"/e/f00.txt"}},
        KeyCase{"F8 answered no", kF00 + "key F8\nframes 10\nkey Esc\nframes 10\n", {},
                {"/e/f00.txt"}, {}},
        KeyCase{"F10", "key F10\nframes 10\n", {kFarewell}, {}, {}},
        KeyCase{"Ctrl+R", kF00 + "key Down\nframes 5\n" + kSum + "key Ctrl+R\nframes 10\n" +
                              kSum + kTop,
                {"1/0", "0/0", "SUB"}, {}, {}},
        KeyCase{"+ and -", "key +\nframes 5\n" + kSum + "key -\nframes 5\n" + kSum,
                {"60/1", "0/0"}, {}, {}},
        KeyCase{"*", kF00 + "key *\nframes 5\n" + kSum, {"59/1"}, {}, {}},
        KeyCase{"/", "key /\nframes 5\ntype f0*\nkey Enter\nframes 10\n" + kSum, {"10/0"},
                {}, {}}),
    [](const auto& param) {
      std::string name;
      for (const char ch : std::string(param.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      }
      return name.empty() ? "Key" + std::to_string(param.index) : name + std::to_string(param.index);
    });

// E:\SUB entered, the cursor on its "." row, which no mark takes.
const std::string kOnDot = "dblclick 50 54\nframes 10\n" + std::string(kAway);

// A key does nothing where its button would do nothing: commands on the selection with nothing
// selected (and the cursor on a row no mark takes), commands of a panel without rows, and the
// parent of a root.
INSTANTIATE_TEST_SUITE_P(
    GatesClosed, Keys,
    ::testing::Values(
        KeyCase{"F3 without a selection", kOnDot + "key F3\nframes 10\n" + kTop, {"."}, {}, {}},
        KeyCase{"F5 without a selection", kOnDot + "key F5\nframes 20\n", {}, {},
                {"/f/inner.txt", "/f/SUB"}},
        KeyCase{"F6 without a selection", kOnDot + "key F6\nframes 20\n", {},
                {"/e/SUB/inner.txt"}, {"/f/inner.txt", "/f/SUB"}},
        KeyCase{"F8 without a selection",
                kOnDot + "key F8\nframes 10\n" + e2e::kAccept + "frames 10\n", {},
                {"/e/f00.txt", "/e/SUB/inner.txt"}, {}},
        KeyCase{"F7 in a panel without rows",
                Drive(1, 'G') + "key F7\nframes 5\ntype NEWDIR\nkey Enter\nframes 30\n", {}, {},
                {"/g/NEWDIR"}},
        // The right panel shows E:\SUB, which the left one then deletes; the target is tested
        // again after the panels have been activated.
        KeyCase{"F5 without a target",
                Drive(2, 'E') + "dblclick 400 54\nframes 10\n" + Drive(1, 'E') + Row(0) +
                    "key F8\nframes 10\n" + e2e::kAccept + "frames 20\n" + Row(0) +
                    "key Tab\nframes 5\nkey Tab\nframes 5\nkey F5\nframes 20\nstatus\n",
                {"status:"}, {"/e/f00.txt"}, {"/e/SUB"}},
        KeyCase{"F4 in a panel without rows", Drive(1, 'G') + "key F4\nframes 30\n", {}, {},
                {"/edit.args"}},
        KeyCase{"Backspace in a root", "key Backspace\nframes 10\ntext 7 21 5\n" + kTop,
                {"E:", "SUB"}, {}, {}}),
    [](const auto& param) { return "Gate" + std::to_string(param.index); });

}  // namespace

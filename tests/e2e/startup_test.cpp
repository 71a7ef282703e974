// Start-up, the fatal errors and shutdown, through the real executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "harness.h"
#include "screen/atlas.h"
#include "screen/colours.h"

namespace {

constexpr char kFarewell[] = "Thank You for using Korvale Manager.\n";

struct FatalCase {
  const char* machine;
  int code;
  const char* lines;
};

class FatalCodes : public ::testing::TestWithParam<FatalCase> {};

// The line printed on a normal end; the tests look for it to tell an orderly shutdown from a fatal
// one, and the close-box test expects it twice in a row.
TEST_P(FatalCodes, PrintTheirLinesOnAClearedScreenAndEnd) {
  const FatalCase c = GetParam();
  e2e::ScratchDir dir;
  // Only five frames and a console dump: a fatal case must end on its own before the script runs
  // out, with no quit command.
  const e2e::Run run = e2e::RunScript(dir, "frames 5\nconsole\n", std::string("--machine ") + c.machine);
  EXPECT_EQ(run.status, 1) << run.err;
  // The lines come on the host's output after "Initializing...", and the text screen shows only
  // them: loading the skins cleared it.
  EXPECT_NE(run.out.find(std::string("Initializing...\n") + c.lines), std::string::npos) << run.out;
  // A fatal end must never reach the farewell, which is the difference between this status 1 and
  // an ordinary exit.
  EXPECT_EQ(run.out.find(kFarewell), std::string::npos);
  // The console listing drops trailing blanks.
  std::string shown = c.lines;
  // Drops one blank before a line end per pass, searching from the start each time, so "memory)
  // \n" becomes "memory)\n"; a run of several blanks is removed over several passes.
  for (size_t at = shown.find(" \n"); at != std::string::npos; at = shown.find(" \n")) shown.erase(at, 1);
  // Everything after the first copy of the lines on the host output is taken as the console
  // listing, and rfind(shown, 0) == 0 checks that the listing begins with the trimmed lines.
  const std::string screen = run.out.substr(run.out.find(c.lines) + std::strlen(c.lines));
  EXPECT_EQ(screen.rfind(shown, 0), 0u) << screen;
}

// Two machine settings yield the same message; the lambda names each instance by its index, so the
// test names stay valid whatever the setting text holds.
INSTANTIATE_TEST_SUITE_P(
    Machines, FatalCodes,
    ::testing::Values(
        FatalCase{"vbe=0", 4,
                  "VESA v1.2 compatible SVGA card required. (Min. 512KB video memory) \n"
                  "If you have some older VGA card you may have VESA drivers in disk?\n"
                  "If so, run them and try again...\n"},
        FatalCase{"vram=256", 4,
                  "VESA v1.2 compatible SVGA card required. (Min. 512KB video memory) \n"
                  "If you have some older VGA card you may have VESA drivers in disk?\n"
                  "If so, run them and try again...\n"},
        FatalCase{"mode101=0", 6, "VESA mode 640x480 with 256 colors not supported.\n"},
        FatalCase{"mouse=0", 5,
                  "Mouse required! If your mouse is connected, run it's mouse drivers.\n"}),
    [](const auto& param) { return std::to_string(param.index); });

// The other side of the vram=256 case: with 512 the program starts and ends normally, status 0
// with the farewell.
TEST(Startup, HalfAMegabyteOfVideoMemoryIsEnough) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir, "frames 3\nquit\n", "--machine vram=512");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kFarewell), std::string::npos) << run.out;
}

TEST(Startup, ExecutableUnderAnotherNameCannotFindItsSkins) {
  e2e::ScratchDir dir;
  // The program installed under a file name other than the usual one must end with status 1 and
  // report its data files missing.
  const std::string renamed = e2e::InstallProgram(dir, e2e::kQuietConfig, "zeph2");
  const e2e::Run run = e2e::RunScript(dir, "frames 3\n", "", renamed);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("Required data file not found!\n"
                         "All data files should be in the same directory with EXE.\n"),
            std::string::npos)
      << run.out;
}

TEST(Startup, ShowsTheMainSkinWithTheHiddenAreasCovered) {
  e2e::ScratchDir dir;
  // The pointer sits in a corner of the status line; the panels list the few files of the
  // scratch directory, so the lower part of each list shows only what covers the hidden pictures.
  const e2e::Run run = e2e::RunScript(dir, "mouse 560 2\nframes 3\nscreenshot start.png\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  int w = 0, h = 0;
  const std::vector<uint32_t> shot = e2e::ReadPng(dir.path() + "/start.png", &w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  const std::vector<uint32_t> expected = e2e::MainSkinOnScreen();
  ASSERT_EQ(expected.size(), shot.size());
  // What the program draws over the skin at start-up: the status line, the path bars, both
  // lists with their scroll bars, the info areas and the exchange button's left-active face.
  const skin::Rect drawn[] = {{18, 1, 575, 15}, {0, 17, 640, 20}, {2, 49, 301, 306},
                              {337, 49, 301, 306}, {0, 355, 640, 29}, {305, 167, 30, 77},
                              {560, 2, 16, 16}};
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool skip = false;
      // Rectangles are half-open: the status line {18, 1, 575, 15} covers x 18 to 592 and y 1 to
      // 15; a pixel in any rectangle is skipped.
      for (const skin::Rect& r : drawn) skip = skip || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      if (!skip && shot[y * 640 + x] != expected[y * 640 + x]) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  // The hidden pictures are painted over: below the few rows, each list is one plain colour.
  for (const skin::Rect& list : {atlas::kLeftList, atlas::kRightList}) {
    // The list's bottom-left pixel gives the background colour, since the scratch directory's few
    // files only fill the top rows.
    const uint32_t background = shot[(list.y + list.h - 1) * 640 + list.x];
    int spots = 0, pictures = 0;
    // Starts 144 pixels, twelve rows of 12, below the list's top, past any row the few files can
    // occupy.
    for (int y = list.y + 12 * 12; y < list.y + list.h; ++y) {
      for (int x = list.x; x < list.x + list.w; ++x) {
        spots += shot[y * 640 + x] != background;
        pictures += expected[y * 640 + x] != background;
      }
    }
    EXPECT_EQ(spots, 0) << "list at x = " << list.x;
    // Proves the check is not empty: if the skin were plain there too, no spots would prove
    // nothing about covering.
    EXPECT_GT(pictures, 0) << "the skin holds hidden pictures there";
  }
}

struct WelcomeCase {
  const char* config;
  const char* args;
  const char* startLines;
  const char* status;
};

class Welcome : public ::testing::TestWithParam<WelcomeCase> {};

// Each case adds its config line to the quiet settings and its arguments; the fourth has an empty
// status, so the search is for "status: \n", a blank status line.
TEST_P(Welcome, LineNamesTheRunMode) {
  const WelcomeCase c = GetParam();
  e2e::ScratchDir dir;
  const std::string program = e2e::InstallProgram(dir, std::string(e2e::kQuietConfig) + c.config);
  const e2e::Run run = e2e::RunScript(dir, "frames 2\nstatus\n", c.args, program);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(c.startLines), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(std::string("status: ") + c.status + "\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Welcome,
    ::testing::Values(
        WelcomeCase{"", "", "Long filenames supported.\nInitializing...\n",
                    "Welcome to Korvale Manager v1.0!                       Run mode: Win95"},
        WelcomeCase{"win_long_names=0;\n", "", "No support for long filenames.\nInitializing...\n",
                    "Welcome to Korvale Manager v1.0!                      Run mode: MS-Dos"},
        WelcomeCase{"", "--machine lfn=0", "No support for long filenames.\nInitializing...\n",
                    "Welcome to Korvale Manager v1.0!                      Run mode: MS-Dos"},
        // Neither 0 nor 1: no welcome line at all, and the start-up line says no long names.
        WelcomeCase{"win_long_names=2;\n", "", "No support for long filenames.\nInitializing...\n", ""}),
    [](const auto& param) { return std::to_string(param.index); });

// The user's own configuration, when there is one, is read instead of the shipped file (not on
// top of it).
struct OwnConfigCase {
  const char* shipped;
  const char* own;  // nullptr: the user has none
  const char* startLine;
};

class OwnConfig : public ::testing::TestWithParam<OwnConfigCase> {};

TEST_P(OwnConfig, IsReadAtStart) {
  const OwnConfigCase& c = GetParam();
  e2e::ScratchDir dir;
  const std::string program = e2e::InstallProgram(dir, std::string(e2e::kQuietConfig) + c.shipped);
  // A null own means no file at all, unlike the third case's empty string, which writes a file
  // holding just the quiet settings; that case shows long names back on although the shipped file
  // turns them off.
  if (c.own != nullptr) {
    std::filesystem::create_directories(dir.path() + "/.config/zephanor");
    dir.Write(".config/zephanor/zephanor.cfg", std::string(e2e::kQuietConfig) + c.own);
  }
  const e2e::Run run = e2e::RunScript(dir, "frames 2\n", "", program);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(c.startLine), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnConfig,
    ::testing::Values(OwnConfigCase{"win_long_names=0;\n", nullptr, "No support for long filenames.\n"},
                      OwnConfigCase{"", "win_long_names=0;\n", "No support for long filenames.\n"},
                      OwnConfigCase{"win_long_names=0;\n", "", "Long filenames supported.\n"}),
    [](const auto& param) { return std::to_string(param.index); });

// With --scale N a screenshot is the picture a window of that scale shows: each pixel N x N.
TEST(Startup, ScreenshotsFollowTheScale) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir, "frames 3\nscreenshot one.png\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Both runs share the directory, so the second run's panels list one.png; only the grid rows can
  // be compared.
  const e2e::Run twice = e2e::RunScript(dir, "frames 3\nscreenshot two.png\nquit\n", "--scale 2");
  ASSERT_EQ(twice.status, 0) << twice.err;
  int w = 0, h = 0, w2 = 0, h2 = 0;
  const std::vector<uint32_t> one = e2e::ReadPng(dir.path() + "/one.png", &w, &h);
  const std::vector<uint32_t> two = e2e::ReadPng(dir.path() + "/two.png", &w2, &h2);
  ASSERT_EQ(w2, 2 * w);
  ASSERT_EQ(h2, 2 * h);
  // The command grid: the same in both runs (the panels list the first run's picture).
  int differing = 0;
  // Starts at 2 * 384 = 768, row 384 of the one-scale picture; each scaled pixel maps to (x / 2, y
  // / 2), e.g. (1279, 959) to (639, 479).
  for (int y = 2 * 384; y < h2; ++y) {
    for (int x = 0; x < w2; ++x) differing += two[y * w2 + x] != one[(y / 2) * w + x / 2];
  }
  EXPECT_EQ(differing, 0);
}

TEST(Startup, StatusLineClearsAndSaysReadyAfterTheDelay) {
  e2e::ScratchDir dir;
  const std::string program =
      e2e::InstallProgram(dir, std::string(e2e::kQuietConfig) + "status_delay=30;\n");
  // The timer counts passes: cleared at 30, "Status: Ready" at 80.
  const e2e::Run run = e2e::RunScript(dir,
                                      "frames 25\nstatus\nframes 10\nstatus\nframes 50\nstatus\n",
                                      "", program);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("status: Welcome to Korvale Manager v1.0!"), std::string::npos) << run.out;
  // The blank status and "Ready" must come as consecutive reads in that order.
  EXPECT_NE(run.out.find("status: \nstatus: Status: Ready\n"), std::string::npos) << run.out;
}

TEST(Shutdown, CloseBoxStaysPressedUntilReleaseThenSaysFarewell) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir,
                                      "mouse 8 8\nframes 2\npress left\nframes 10\n"
                                      "screenshot held.png\nrelease\nframes 3\nconsole\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kFarewell), std::string::npos) << run.out;
  // After the end the text screen holds the farewell line at its top.
  EXPECT_NE(run.out.find(std::string(kFarewell) + std::string(kFarewell)), std::string::npos) << run.out;
  int w = 0, h = 0;
  const std::vector<uint32_t> held = e2e::ReadPng(dir.path() + "/held.png", &w, &h);
  const std::vector<uint32_t> skinPixels = e2e::MainSkinOnScreen();
  ASSERT_EQ(held.size(), skinPixels.size());
  // The pressed face (outside the pointer, which covers from (8, 8)).
  const skin::Rect pressed = atlas::kClosePressed;
  int differing = 0;
  for (int y = 0; y < pressed.h; ++y) {
    for (int x = 0; x < pressed.w; ++x) {
      // Skips the quarter from (8, 8) on, where the pointer image covers the face; the rest is
      // compared with the pressed face's place in the skin at kClosePressed, drawn at the screen's
      // origin.
      if (x >= 8 && y >= 8) continue;
      differing += held[y * 640 + x] != skinPixels[(pressed.y + y) * 640 + pressed.x + x];
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(Shutdown, RightClickOnTheCloseBoxDoesNothing) {
  e2e::ScratchDir dir;
  // The script ends without quit; the missing farewell shows the right click did not close the
  // program.
  const e2e::Run run = e2e::RunScript(dir, "click 8 8 right\nframes 5\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find(kFarewell), std::string::npos) << run.out;
}

TEST(Shutdown, QuitEndsLikeClosingTheWindow) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir, "frames 5\nquit\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kFarewell), std::string::npos) << run.out;
}

struct UsageCase {
  const char* args;
  const char* script;
  const char* message;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, GiveOneLineAndExitTwo) {
  e2e::ScratchDir dir;
  const UsageCase c = GetParam();
  const e2e::Run run = e2e::RunScript(dir, c.script, c.args);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UsageErrors,
    ::testing::Values(UsageCase{"--colour", "frames 1\n", "unknown option '--colour'"},
                      UsageCase{"--machine vram=x", "frames 1\n", "vram takes a number"},
                      UsageCase{"--machine speed=9", "frames 1\n", "unknown --machine key 'speed'"},
                      UsageCase{"--machine crash_at=-1", "frames 1\n", "crash_at takes a number from 0"},
                      UsageCase{"", "frames 1\njump 3\n", "script.txt:2: unknown command 'jump'"},
                      UsageCase{"", "key Hyper\n", "unknown key 'Hyper'"},
                      UsageCase{"", "mouse 1\n", "mouse needs X Y"},
                      UsageCase{"", "wheel up\n", "wheel needs a count of notches"},
                      UsageCase{"", "key Ctrl+r\n", "unknown key 'Ctrl+r'"},
                      UsageCase{"--machine hook_at=0 --machine hook=/bin/true", "frames 1\n",
                                "hook_at takes a number from 1"},
                      UsageCase{"--machine hook_at=3", "frames 1\n",
                                "hook_at=N and hook=PATH go together"},
                      UsageCase{"--machine hook=", "frames 1\n", "hook needs a program"}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(Script, FailedExpectationStopsWithThree) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir, "frames 2\nexpect-status Something else\n");
  // Status 3 sets a failed expectation apart from usage errors (2) and fatal start-up (1).
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("expected status 'Something else'"), std::string::npos) << run.err;
}

}  // namespace

// The main loop through the real executable: ending, the About box, the full redraw, the status
// line and the gates of a pass.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness.h"
#include "hit_clicks.h"
#include "screen/atlas.h"

namespace {

constexpr char kFarewell[] = "Thank You for using Korvale Manager.\n";

struct EndCase {
  std::string script;
  bool ends;
};

class Ending : public ::testing::TestWithParam<EndCase> {};

TEST_P(Ending, OnlyALeftClickOnCloseOrExitEndsTheProgram) {
  const EndCase c = GetParam();
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir, std::string(c.script) + "frames 10\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.find(kFarewell) != std::string::npos, c.ends) << c.script << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, Ending,
    ::testing::Values(EndCase{"click 8 8\n", true},                     // the close box
                      EndCase{e2e::ClickOn(hittable::kExit), true},       // EXIT
                      EndCase{"click 8 8 right\n", false},              // right button
                      EndCase{"mouse 8 8\npress both\nframes 5\nrelease\n", false},  // both
                      EndCase{"click 20 8\n", false}),                  // beside the close box
    [](const auto& param) { return std::to_string(param.index); });

TEST(MainLoop, ExitShowsThePressedCloseBoxUntilRelease) {
  e2e::ScratchDir dir;
  const e2e::Run run =
      e2e::RunScript(dir, "mouse 60 468\npress left\nframes 5\nscreenshot held.png\nrelease\nframes 5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(kFarewell), std::string::npos);
  int w = 0, h = 0;
  const auto shot = e2e::ReadPng(dir.path() + "/held.png", &w, &h);
  const auto skinPixels = e2e::MainSkinOnScreen();
  const skin::Rect closed = atlas::kClosePressed;
  EXPECT_EQ(e2e::DifferingPixels(shot, skinPixels, closed.x, closed.y, closed.w, closed.h, 0, 0), 0);
}

TEST(MainLoop, AboutBoxOpensAndTheScreenComesBack) {
  e2e::ScratchDir dir;
  const e2e::Run run = e2e::RunScript(dir,
                                      "mouse 100 440\nframes 3\nscreenshot before.png\n"
                                      "click 610 8\nmouse 100 440\nframes 3\nscreenshot about.png\n"
                                      "key x\nframes 5\nscreenshot after.png\n");
  ASSERT_EQ(run.status, 0) << run.err;
  int w = 0, h = 0;
  const auto before = e2e::ReadPng(dir.path() + "/before.png", &w, &h);
  const auto about = e2e::ReadPng(dir.path() + "/about.png", &w, &h);
  const auto after = e2e::ReadPng(dir.path() + "/after.png", &w, &h);
  const skin::Rect picture = atlas::kAboutPicture;
  EXPECT_EQ(e2e::DifferingPixels(about, e2e::DialogSkinOnScreen(), picture.x, picture.y, picture.w,
                                 picture.h, 196, 142),
            0);
  const skin::Rect pressed = atlas::kAboutPressed;
  EXPECT_EQ(e2e::DifferingPixels(about, e2e::MainSkinOnScreen(), pressed.x, pressed.y, pressed.w,
                                 pressed.h, 594, 0),
            0);
  // A key closed it: everything is as before, the About button in its normal face; only the
  // status line was cleared by the click.
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool statusLine = y >= 1 && y < 16 && x >= 18 && x < 593;
      if (!statusLine) differing += before[y * 640 + x] != after[y * 640 + x];
    }
  }
  EXPECT_EQ(differing, 0);
}

// (Insert marks the cursor's row: the keyboard cursor took it from the redraw.)
TEST(MainLoop, RedrawKeepsTheActivePanel) {
  for (const char* key : {"r", "R"}) {
    e2e::ScratchDir dir;
    // The screenshots go to a folder of their own, so the listed directory does not change.
    std::filesystem::create_directory(dir.path() + "/shots");
    // Panel 2 becomes active from its path bar; the status line is cleared by that click.
    const e2e::Run run = e2e::RunScript(dir, std::string("click 400 25\nmouse 100 440\nframes 3\n"
                                                         "screenshot shots/before.png\nkey ") +
                                                 key + "\nframes 5\nscreenshot shots/after.png\n");
    ASSERT_EQ(run.status, 0) << run.err;
    int w = 0, h = 0;
    const auto before = e2e::ReadPng(dir.path() + "/shots/before.png", &w, &h);
    const auto after = e2e::ReadPng(dir.path() + "/shots/after.png", &w, &h);
    ASSERT_EQ(before.size(), after.size());
    // The whole screen but the status line, the path fields (free bytes move with the disk) and
    // the pointer (back at the top left after a redraw).
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool statusLine = y >= 1 && y < 16 && x >= 18 && x < 593;
        const bool pathFields = y >= 19 && y < 35;
        const bool pointers = (x < 16 && y < 16) || (x >= 100 && x < 116 && y >= 440 && y < 456);
        if (!statusLine && !pathFields && !pointers) differing += before[y * 640 + x] != after[y * 640 + x];
      }
    }
    EXPECT_EQ(differing, 0) << key;
    const skin::Rect bar = atlas::kPathBarActive;
    EXPECT_EQ(e2e::DifferingPixels(after, e2e::MainSkinOnScreen(), bar.x, bar.y, bar.w, 2, 335, 17), 0)
        << key;
  }
}

TEST(MainLoop, AClickClearsTheWelcomeLineAtOnce) {
  e2e::ScratchDir dir;
  const e2e::Run run =
      e2e::RunScript(dir, "frames 10\nstatus\nclick 450 8\nmouse 100 440\nframes 2\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("status: Welcome to Korvale Manager v1.0!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Win95\nstatus: \n"), std::string::npos) << run.out;
}

TEST(MainLoop, BothButtonsKeepTheTimerRunning) {
  e2e::ScratchDir dir;
  const std::string program =
      e2e::InstallProgram(dir, std::string(e2e::kQuietConfig) + "status_delay=20;\n");
  // Held both buttons for the whole delay: no pass counts as a click, so the line still clears
  // after 20 frames and "Status: Ready" follows 50 later.
  const e2e::Run run = e2e::RunScript(dir, "mouse 450 8\npress both\nmouse 100 440\nframes 80\nstatus\nrelease\n", "",
                                      program);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("status: Status: Ready\n"), std::string::npos) << run.out;
}

}  // namespace

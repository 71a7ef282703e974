// The program's pointer: position from the driver's mickeys, and the saved-background pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "platform/machine/video.h"
#include "screen/atlas.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Configure(machine::Settings{});
    video::Reset();
    ASSERT_EQ(mousedrv::Reset(), -1);
    mouse::ResetInput();
  }
  void TearDown() override { mousedrv::SetCaptured(false); }
};

// The host's button changes and the program's reads (function 0003h) in turn: a change undone
// before the next read is still reported once.
TEST_F(MouseTest, ButtonChangesBetweenTwoReadsAreNotLost) {
  constexpr int kRead = -1;
  struct Step {
    int host;  // the host's buttons, or kRead
    int read;  // what the read reports
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"a held press", {{1, 0}, {kRead, 1}, {kRead, 1}, {0, 0}, {kRead, 0}}},
      {"a tap between reads", {{1, 0}, {0, 0}, {kRead, 1}, {kRead, 0}, {kRead, 0}}},
      {"a release and a new press between reads", {{1, 0}, {kRead, 1}, {0, 0}, {1, 0}, {kRead, 0}, {kRead, 1}}},
      {"a right tap while the left is held", {{1, 0}, {kRead, 1}, {3, 0}, {1, 0}, {kRead, 3}, {kRead, 1}}},
      {"nothing pressed", {{kRead, 0}, {0, 0}, {kRead, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mousedrv::HostButtons(0);
    (void)mousedrv::Buttons();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      if (c.steps[i].host == kRead) {
        EXPECT_EQ(mousedrv::Buttons(), c.steps[i].read) << "step " << i;
      } else {
        mousedrv::HostButtons(c.steps[i].host);
      }
    }
  }
}

TEST_F(MouseTest, TwoMickeysAPollNeverMoveThePointer) {
  mousedrv::SetCaptured(true);
  mousedrv::SetSensitivity(50, 50, 50);  // one mickey a count
  for (int i = 0; i < 20; ++i) {
    mousedrv::HostMotion(2, -2);
    mouse::PollMouse();
  }
  EXPECT_EQ(mouse::State().x, 0);
  EXPECT_EQ(mouse::State().y, 0);
  mouse::MovePointerTo(100, 100);
  mousedrv::HostMotion(7, -7);  // 7 / 3 = 2 and -7 / 3 = -2: truncated toward zero
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().x, 102);
  EXPECT_EQ(mouse::State().y, 98);
}

TEST_F(MouseTest, PositionIsClampedToTheScreen) {
  mousedrv::SetCaptured(true);
  mousedrv::SetSensitivity(50, 50, 50);
  mouse::MovePointerTo(630, 470);
  mousedrv::HostMotion(300, 300);
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().x, 639);
  EXPECT_EQ(mouse::State().y, 479);
  mousedrv::HostMotion(-3000, -3000);
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().x, 0);
  EXPECT_EQ(mouse::State().y, 0);
}

TEST_F(MouseTest, SeamlessModeLandsExactlyUnderTheHostPointer) {
  for (const auto& [x, y] : {std::pair{17, 401}, {639, 0}, {0, 479}, {320, 240}, {1, 1}}) {
    mousedrv::HostPointerAt(x, y);
    mouse::PollMouse();
    EXPECT_EQ(mouse::State().x, x);
    EXPECT_EQ(mouse::State().y, y);
  }
}

TEST_F(MouseTest, ButtonsAreTheDriversWord) {
  mousedrv::HostButtons(3);
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().buttons, 3);
  mousedrv::HostButtons(0);
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().buttons, 0);
}

// The wheel count rides in the high byte of the button word once the wheel check has been
// made: notches since the last read, signed, held at the 8-bit limits, cleared by the read.
TEST_F(MouseTest, TheWheelCountIsReportedOnceAfterTheCheck) {
  constexpr int kRead = 1000;
  struct Case {
    const char* name;
    std::vector<int> steps;  // host notches, or kRead
    std::vector<int> reads;  // the wheel count of each read
  };
  const Case cases[] = {
      {"nothing turned", {kRead}, {0}},
      {"one notch down, read twice", {1, kRead, kRead}, {1, 0}},
      {"notches up and down add up", {-3, 1, kRead}, {-2}},
      {"held at the limits", {100, 100, kRead, -100, -100, kRead}, {127, -128}},
      {"one huge turn", {-100000, kRead}, {-128}},
  };
  EXPECT_EQ(mousedrv::CheckWheel(), mousedrv::kWheelSignature);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)mousedrv::Buttons();
    mousedrv::HostButtons(1);
    std::vector<int> reads;
    for (int step : c.steps) {
      if (step != kRead) {
        mousedrv::HostWheel(step);
        continue;
      }
      const int bx = mousedrv::Buttons();
      EXPECT_EQ(mousedrv::ButtonBits(bx), 1);  // the buttons are untouched by the count
      reads.push_back(mousedrv::WheelCount(bx));
    }
    EXPECT_EQ(reads, c.reads);
    mousedrv::HostButtons(0);
  }
}

TEST_F(MouseTest, WithoutTheCheckTheHighByteStaysClear) {
  mousedrv::HostWheel(-2);
  EXPECT_EQ(mousedrv::Buttons(), 0);
  // A reset turns the count off again and forgets what was waiting.
  ASSERT_EQ(mousedrv::CheckWheel(), mousedrv::kWheelSignature);
  mousedrv::HostWheel(5);
  ASSERT_EQ(mousedrv::Reset(), -1);
  mousedrv::HostWheel(1);
  EXPECT_EQ(mousedrv::Buttons(), 0);
  EXPECT_EQ(mousedrv::CheckWheel(), mousedrv::kWheelSignature);
  EXPECT_EQ(mousedrv::Buttons(), 0);
}

TEST_F(MouseTest, APollTakesTheNotchesOnceSetupHasTurnedTheWheelOn) {
  mouse::SetupMouse(50, 50);
  mousedrv::HostWheel(-2);
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().wheel, -2);
  EXPECT_EQ(mouse::State().buttons, 0);
  mouse::PollMouse();
  EXPECT_EQ(mouse::State().wheel, 0);
}

TEST_F(MouseTest, SetupAndRestoreGiveTheDriverItsSettings) {
  mouse::KeepDriverSensitivity(40, 45);
  mouse::SetupMouse(102, 90);
  mousedrv::Snapshot s = mousedrv::State();
  EXPECT_EQ(s.sensHorizontal, 102);
  EXPECT_EQ(s.sensVertical, 90);
  EXPECT_EQ(s.ratioHorizontal, 16);
  EXPECT_EQ(s.xMax, 639);
  EXPECT_EQ(s.yMax, 479);
  mouse::RestoreMouse();
  s = mousedrv::State();
  EXPECT_EQ(s.sensHorizontal, 40);
  EXPECT_EQ(s.sensVertical, 45);
  EXPECT_EQ(s.ratioHorizontal, 8);
  EXPECT_EQ(s.ratioVertical, 16);
}

// The pointer picture and a patterned screen, to see what is drawn and what comes back.
class CursorTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    ASSERT_TRUE(skin::AllocateImage(skin::kMain));
    ASSERT_TRUE(mouse::AllocateCursorSave());
    uint8_t* image = skin::Image(skin::kMain);
    std::memset(image, 0, skin::kImageBytes);
    const skin::Rect p = atlas::kPointer;
    for (int y = 0; y < p.h; ++y) {
      for (int x = 0; x <= y && x < p.w; ++x) image[(p.y + y) * 640 + p.x + x] = 200;  // a triangle
    }
    ASSERT_EQ(vesa::QueryVesaMode(), 0);
    vesa::SetVesaMode(0x101);
    for (int y = 0; y < 480; ++y) vesa::FillRect(0, y, 640, 1, static_cast<uint8_t>(y % 100 + 1));
    mouse::ResetCursor();
  }
  void TearDown() override {
    mouse::ReleaseCursorSave();
    skin::ReleaseImage(skin::kMain);
    MouseTest::TearDown();
  }
  static uint8_t At(int x, int y) { return hostdisplay::VideoMemory()[y * 640 + x]; }
};

TEST_F(CursorTest, PointerInTheCornerIsClippedAndItsBackgroundComesBack) {
  mouse::MovePointerTo(630, 470);
  mouse::UpdateCursor();
  EXPECT_EQ(At(630, 470), 200);  // the tip
  EXPECT_EQ(At(639, 479), 200);  // the diagonal, clipped at the corner
  EXPECT_EQ(At(639, 470), 471 % 100);  // transparent part: the screen shows through
  mouse::MovePointerTo(100, 100);
  mouse::UpdateCursor();
  for (int y = 470; y < 480; ++y) {
    for (int x = 630; x < 640; ++x) ASSERT_EQ(At(x, y), y % 100 + 1) << x << "," << y;
  }
  EXPECT_EQ(At(100, 100), 200);
}

TEST_F(CursorTest, HidingTwiceRestoresOnlyOnce) {
  mouse::MovePointerTo(50, 60);
  mouse::UpdateCursor();
  mouse::HideCursor();
  EXPECT_EQ(At(50, 60), 61);
  vesa::FillRect(40, 50, 40, 40, 222);  // drawn while the pointer is off
  mouse::HideCursor();
  EXPECT_EQ(At(50, 60), 222);
  EXPECT_EQ(At(55, 70), 222);
}

// Whether the drawn pointer covers a rectangle: its 16 x 16 square where it was drawn last,
// nothing while it is off the screen.
TEST_F(CursorTest, CursorOverTellsWhereThePointerIsDrawn) {
  EXPECT_FALSE(mouse::CursorOver(0, 0, 640, 480));  // not drawn yet
  mouse::MovePointerTo(50, 10);
  mouse::UpdateCursor();
  EXPECT_TRUE(mouse::CursorOver(18, 1, 575, 15));   // the status line
  EXPECT_TRUE(mouse::CursorOver(65, 25, 10, 10));   // its last pixel
  EXPECT_FALSE(mouse::CursorOver(66, 10, 10, 10));  // just right of it
  mouse::MovePointerTo(50, 100);                    // moved, not drawn again yet
  EXPECT_TRUE(mouse::CursorOver(18, 1, 575, 15));
  mouse::HideCursor();
  EXPECT_FALSE(mouse::CursorOver(18, 1, 575, 15));
}

}  // namespace

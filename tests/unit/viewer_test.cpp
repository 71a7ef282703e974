// The text viewer and the view command, driven frame by frame: keys and mouse input arrive at
// chosen frames, and what the screen shows is read back from the pixels.
#include "swap_host.h"
#include "ui/viewer.h"

#include <map>
#include <string>
#include <vector>

#include "base/status_line.h"
#include "tests/unit/panel_fixture.h"

namespace {

using paneltest::CurrentScript;

constexpr uint16_t kUp = 0x48E0, kDown = 0x50E0, kPgUp = 0x49E0, kPgDn = 0x51E0;
constexpr uint16_t kHome = 0x47E0, kEnd = 0x4FE0, kEsc = 0x011B, kKeypadDown = 0x5000;

// What the viewer shows at a frame: the position text, the first and the last text line.
struct Seen {
  std::string position, first, last, status;
};

class ViewerTest : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    Mount();
  }

  static std::string Numbered(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
    return text;
  }

  // Records what the screen shows at each of the frames.
  void Watch(std::vector<int64_t> frames) {
    for (int64_t f : frames) seen_[f] = Seen{};
    CurrentScript().watch = [this](int64_t frame) {
      auto it = seen_.find(frame);
      if (it == seen_.end()) return;
      it->second = Seen{Cells(272, 444, 22), Cells(5, 23, 79), Cells(5, 23 + 33 * 12, 79), Status()};
    };
  }

  int32_t View(const char* name) {
    const int32_t result = viewer::TextViewer(name);
    endFrame_ = CurrentScript().frame;
    return result;
  }

  std::vector<uint8_t> Screen() const {
    const uint8_t* v = hostdisplay::VideoMemory();
    return std::vector<uint8_t>(v, v + 640 * 480);
  }

  std::map<int64_t, Seen> seen_;
  int64_t endFrame_ = 0;
};

TEST_F(ViewerTest, ThirtyFourLinesShowWholeAndNeverScroll) {
  Write("a.txt", Numbered(34));
  Key(3, kDown);
  Key(6, kPgDn);
  Key(9, kEnd);
  Key(12, kEsc);
  Watch({2, 11});
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  for (int64_t f : {2, 11}) {
    EXPECT_EQ(seen_[f].position, "Position: 0/34") << f;
    EXPECT_EQ(seen_[f].first, "line 0") << f;
    EXPECT_EQ(seen_[f].last, "line 33") << f;
  }
}

TEST_F(ViewerTest, ThirtyFiveLinesScrollOnceAndPageDownStopsAtOne) {
  Write("a.txt", Numbered(35));
  Key(3, kDown);
  Key(8, kDown);    // already at the last top line: nothing moves
  Key(13, kHome);
  Key(18, kPgDn);   // to 1, not 34
  Key(23, kHome);
  Key(28, kEnd);
  Key(33, kHome);
  Key(38, kKeypadDown);  // the keypad's arrows do nothing
  Key(43, kEsc);
  Watch({7, 12, 17, 22, 32, 42});
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[7].position, "Position: 1/35");
  EXPECT_EQ(seen_[7].first, "line 1");
  EXPECT_EQ(seen_[7].last, "line 34");
  EXPECT_EQ(seen_[12].position, "Position: 1/35");
  EXPECT_EQ(seen_[17].first, "line 0");
  EXPECT_EQ(seen_[22].position, "Position: 1/35");
  EXPECT_EQ(seen_[32].first, "line 1");
  EXPECT_EQ(seen_[32].last, "line 34");
  EXPECT_EQ(seen_[42].position, "Position: 0/35");
  EXPECT_EQ(seen_[42].first, "line 0");
}

TEST_F(ViewerTest, PageMovesStopAtTheLimits) {
  Write("a.txt", Numbered(100));
  int64_t frame = 3;
  for (int i = 0; i < 20; ++i, frame += 4) Key(frame, kDown);  // top 20
  Key(frame, kPgUp);  // to 0, not below
  const int64_t afterUp = frame + 3;
  Key(frame + 5, kEnd);  // 66
  Key(frame + 10, kUp);  // 65
  Key(frame + 15, kPgDn);  // stops at 66
  const int64_t afterDown = frame + 18;
  Key(frame + 20, kHome);  // a shorter number leaves nothing of the longer one
  Key(frame + 25, kEsc);
  Watch({frame - 1, afterUp, afterDown, frame + 23});
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[frame - 1].position, "Position: 20/100");
  EXPECT_EQ(seen_[afterUp].position, "Position: 0/100");
  EXPECT_EQ(seen_[afterDown].position, "Position: 66/100");
  EXPECT_EQ(seen_[afterDown].last, "line 99");
  EXPECT_EQ(seen_[frame + 23].position, "Position: 0/100");
}

TEST_F(ViewerTest, TextTestLooksAtTheFirst999Characters) {
  Write("nul999.txt", std::string(998, 'a') + '\0' + "tail\n");
  Write("nul1000.txt", std::string(999, 'a') + '\0' + "tail\n");
  Write("bell.txt", "text\x07more\n");
  Write("tabs.txt", "a\tb\r\nc\x1b\n");
  statusline::PutStatusText(23, "before");
  EXPECT_EQ(View("nul999.txt"), viewer::kNotText);
  EXPECT_EQ(Status(), "");  // only the status line was cleared
  EXPECT_EQ(View("bell.txt"), viewer::kNotText);
  Key(CurrentScript().frame + 3, kEsc);
  EXPECT_EQ(View("nul1000.txt"), viewer::kClosedByEsc);
  Key(CurrentScript().frame + 3, kEsc);
  EXPECT_EQ(View("tabs.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(View("missing.txt"), viewer::kCannotOpen);
}

TEST_F(ViewerTest, LastLineWithoutLineFeedAndCarriageReturns) {
  Write("a.txt", "one\r\ntwo\r\nthe last line has no line feed");
  Key(3, kEsc);
  std::string rows[3];
  CurrentScript().watch = [&](int64_t frame) {
    if (frame != 2) return;
    for (int i = 0; i < 3; ++i) rows[i] = Cells(5, 23 + 12 * i, 79);
    seen_[2].position = Cells(272, 444, 22);
  };
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[2].position, "Position: 0/3");
  EXPECT_EQ(rows[0], "one");
  EXPECT_EQ(rows[1], "two");
  EXPECT_EQ(rows[2], "the last line has no line feed");
}

TEST_F(ViewerTest, LinesShowCutAt79Characters) {
  Write("a.txt", std::string(120, 'x') + "\n" + "short\n" + "one\rcarriage\n");
  Key(3, kEsc);
  std::string second, third;
  CurrentScript().watch = [&](int64_t frame) {
    if (frame != 2) return;
    second = Cells(5, 35, 79);
    third = Cells(5, 47, 79);
    seen_[2].first = Cells(5, 23, 80);
  };
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[2].first, std::string(79, 'x'));
  EXPECT_EQ(second, "short");
  EXPECT_EQ(third, "one carriage");  // a lone carriage return stays, shown as a blank
}

TEST_F(ViewerTest, EscExitAndCloseBoxGiveTheScreenBackByteForByte) {
  Write("a.txt", Numbered(50));
  statusline::ClearStatusLine();  // the viewer clears it before it keeps the screen
  const std::vector<uint8_t> before = Screen();

  Key(3, kEsc);
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_TRUE(Screen() == before);

  // The exit button acts on release, not on the press.
  const int64_t start = CurrentScript().frame;
  At(start + 3, 10, 460, 1);
  At(start + 20, 10, 460, 0);
  EXPECT_EQ(View("a.txt"), viewer::kClosedByExit);
  EXPECT_GE(endFrame_, start + 20);
  EXPECT_TRUE(Screen() == before);

  const int64_t next = CurrentScript().frame;
  At(next + 3, 5, 5, 1);
  At(next + 10, 5, 5, 0);
  EXPECT_EQ(View("a.txt"), viewer::kClosedByCloseBox);
  EXPECT_GE(endFrame_, next + 10);
  EXPECT_TRUE(Screen() == before);
}

TEST_F(ViewerTest, RightButtonRepeatsPagesAndLeftMovesOnePage) {
  Write("a.txt", Numbered(200));
  At(3, 170, 465, 2);   // page down, right button held: a page every pass, up to the end
  At(20, 170, 465, 0);
  At(25, 170, 445, 1);  // page up, left button held: one page only
  At(40, 170, 445, 0);
  Key(45, kEsc);
  Watch({19, 39, 43});
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[19].position, "Position: 166/200");
  // The page is drawn at once, its position once the button is let go.
  EXPECT_EQ(seen_[39].first, "line 132");
  EXPECT_EQ(seen_[43].position, "Position: 132/200");
}

TEST_F(ViewerTest, LineButtonHeldScrollsToTheEnd) {
  Write("a.txt", Numbered(50));
  At(3, 135, 465, 1);
  At(60, 135, 465, 0);
  Key(65, kEsc);
  Watch({59});
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[59].position, "Position: 16/50");
  EXPECT_EQ(seen_[59].last, "line 49");
}

TEST_F(ViewerTest, EmptyFileShowsNothingAndNothingMoves) {
  Write("empty.txt", "");
  Key(3, kDown);
  Key(6, kEnd);
  Key(9, kEsc);
  Watch({8});
  EXPECT_EQ(View("empty.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[8].position, "Position: 0/0");
  EXPECT_EQ(seen_[8].first, "");
}

TEST_F(ViewerTest, StatusLineShowsTheNameOrKeepsTheCallersTextForTheSwapFile) {
  Write("a.txt", "x\n");
  swaphost::Write("listing\x01with a control character\n");
  Key(3, kEsc);
  Watch({2});
  EXPECT_EQ(View("a.txt"), viewer::kClosedByEsc);
  // Drawn over "Counting lines..." without clearing, as the status line always was.
  EXPECT_EQ(seen_[2].status, "File name: a.txt.");

  statusline::PutStatusText(23, "Listing of data.zip");
  Key(CurrentScript().frame + 3, kEsc);
  seen_.clear();
  Watch({CurrentScript().frame + 2});
  const int64_t at = CurrentScript().frame + 2;
  EXPECT_EQ(View("c:\\fswap.tmp"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[at].status, "Listing of data.zip");
  EXPECT_EQ(seen_[at].first, "listing with a control character");
}

TEST_F(ViewerTest, FileLongerThanTheIndexIsShownUpToItWithANote) {
  std::string text;
  for (int i = 0; i <= viewer::kMaxLines; ++i) text += std::to_string(i) + "\n";
  Write("long.txt", text);
  Key(3, kEnd);
  Key(8, kEsc);
  Watch({2, 7});
  EXPECT_EQ(View("long.txt"), viewer::kClosedByEsc);
  EXPECT_EQ(seen_[2].position, "Position: 0/24298");
  EXPECT_EQ(seen_[2].status, "File too long: only its first 24298 lines are shown.");
  EXPECT_EQ(seen_[7].last, "24297");
}

// The view command over three selected files.
class ViewCommandTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    Write("one.txt", "first file\n");
    Write("two.bin", std::string("\x01\x02\x03", 3));
    Write("three.txt", "third file\n");
    Fill(1, {{'f', "one.txt", 11}, {'F', "skip.txt", 1}, {'f', "two.bin", 3}, {'f', "three.txt", 11}});
    // Every viewer that opens is seen by its first text line.
    CurrentScript().watch = [this](int64_t) {
      const std::string first = Cells(5, 23, 79);
      if (!first.empty() && (opened_.empty() || opened_.back() != first)) opened_.push_back(first);
      prompt_ = Status().find("Press <A>bort") != std::string::npos ? Status() : prompt_;
    };
  }
  // Closes the viewer open at frame f with the exit button.
  static void ExitAt(int64_t f) {
    At(f, 10, 460, 1);
    At(f + 3, 10, 460, 0);
  }
  std::vector<std::string> opened_;
  std::string prompt_;
};

TEST_F(ViewCommandTest, ContinueAfterANonTextFile) {
  ExitAt(5);
  Key(20, 'c');
  ExitAt(30);
  viewer::ViewCommand();
  EXPECT_EQ(opened_, (std::vector<std::string>{"first file", "third file"}));
  EXPECT_EQ(prompt_, "Error: File two.bin is not a text file. Press <A>bort/<C>ontinue.");
}

TEST_F(ViewCommandTest, AbortAfterANonTextFile) {
  ExitAt(5);
  Key(20, 'A');
  ExitAt(30);
  viewer::ViewCommand();
  EXPECT_EQ(opened_, (std::vector<std::string>{"first file"}));
  EXPECT_EQ(Status(), "");
}

TEST_F(ViewCommandTest, NonTextFileLastEndsWithItsMessage) {
  Fill(1, {{'f', "one.txt", 11}, {'f', "two.bin", 3}});
  ExitAt(5);
  viewer::ViewCommand();
  EXPECT_EQ(Status(), "Error: File two.bin is not a text file.");
}

TEST_F(ViewCommandTest, EscAndCloseBoxStopTheWalk) {
  Key(5, kEsc);
  viewer::ViewCommand();
  EXPECT_EQ(opened_, (std::vector<std::string>{"first file"}));
  EXPECT_EQ(Status(), "Aborted by user...");

  opened_.clear();
  const int64_t f = CurrentScript().frame;
  At(f + 5, 5, 5, 1);
  At(f + 8, 5, 5, 0);
  viewer::ViewCommand();
  EXPECT_EQ(opened_, (std::vector<std::string>{"first file"}));
  EXPECT_EQ(Status(), "Exit!");
}

}  // namespace

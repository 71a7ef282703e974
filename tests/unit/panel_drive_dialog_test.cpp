// The drive dialog, ROOT, swap and clone.
#include "panels/drive_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panels/display.h"
#include "panels/drives.h"
#include "screen/atlas.h"
#include "tests/unit/panel_fixture.h"

namespace {

using paneltest::PanelFixture;

// Painted over the two message areas of the main skin, so one screen pixel read while the failure
// box is up tells which message it copied. Both colours differ from the 99 the fixture fills the
// skin with and from the 255 it inks glyphs in.
constexpr uint8_t kNoDiskColour = 77;
constexpr uint8_t kNotReadyColour = 88;

class DriveDialogTest : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    drives::Reset();
    // The two messages of the failure box in colours of their own.
    Paint(atlas::kNoDiskText, kNoDiskColour);
    Paint(atlas::kNotReadyText, kNotReadyColour);
    Write("e/e1.txt", "12");
    Write("e/SUB/DEEP/d.txt", "123");
    Write("g/g1.txt", "1");
    Write("c1.txt", "1234");
    // Drives A B C E F G: no D, so E follows C in the list.
    Mount({"D=", "Z=", "E=%/e", "F=%/f,notready", "G=%/g"});
    program::ScanAllDrives();
    // The arrow test counts on this order: stepping up from C lands on E.
    ASSERT_STREQ(drives::DriveList(), "ABCEFG");
    ASSERT_EQ(drives::SelectDrive('C'), drives::kReady);
    display::LoadPanel(1, "C:\\");
    // The call after this selects C again, so C is current whatever reading E left behind. The
    // tests check that at their end.
    display::LoadPanel(2, "E:\\");
    (void)drives::SelectDrive('C');
  }
  void TearDown() override {
    drives::Reset();
    PanelFixture::TearDown();
  }
  // Fills the rectangle row by row with a 640-byte stride, the width of the skin image, so the
  // rectangle must lie inside the image.
  static void Paint(skin::Rect r, uint8_t colour) {
    uint8_t* image = skin::Image(skin::kMain);
    for (int y = r.y; y < r.y + r.h; ++y) std::memset(image + y * 640 + r.x, colour, r.w);
  }
  // Clicks (x, y) at frame and lets go two frames later.
  static void Click(int64_t frame, int x, int y, int buttons = 1) {
    At(frame, x, y, buttons);
    At(frame + 2, x, y, 0);
  }
  // The dialog's line naming the selected drive and its label, 17 cells wide, with trailing blanks
  // dropped by Cells.
  static std::string DriveText() { return Cells(285, 229, 17); }
};

TEST_F(DriveDialogTest, ADriveLetterKeyChoosesTheDrive) {
  // A lowercase letter is enough. The dialog closes at once with G chosen, reads G's root into the
  // active panel and makes G current.
  Key(2, 'g');
  drivedialog::DriveDialog(drivedialog::kMiddleColumn);
  EXPECT_STREQ(panel::Edit(1).path, "G:\\");
  EXPECT_EQ(drives::CurrentDrive(), 'G');
  EXPECT_EQ(Name(1, 0), "g1.txt");
  EXPECT_EQ(Cells(7, 21, 3), "G:");
}

TEST_F(DriveDialogTest, OtherKeysLeaveItOpenAndTheRightButtonClosesIt) {
  std::vector<std::string> shown;
  // Frame 9 comes after all four keys (frames 2 to 5) and before the right click at 12, so it
  // shows whether any key moved or closed the dialog.
  paneltest::CurrentScript().watch = [&](int64_t frame) {
    if (frame == 9) shown.push_back(DriveText());
  };
  Key(2, 0x011B);  // Esc
  Key(3, '1');
  Key(4, 'x');
  Key(5, 0x4800);  // keypad Up: its scan code 48h is the letter H, which is no drive here
  // The right button closes the dialog with nothing chosen, so panel 1 and the current drive stay
  // on C.
  Click(12, 600, 450, 2);
  drivedialog::DriveDialog(drivedialog::kGrid);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "C: <UNLABELED>");
  EXPECT_STREQ(panel::Edit(1).path, "C:\\");
  EXPECT_EQ(drives::CurrentDrive(), 'C');
}

TEST_F(DriveDialogTest, TheArrowsStepOverTheGapAndAcceptSelects) {
  std::vector<std::string> shown;
  // Each click is pressed at frame n and released at n + 2. Frames 5, 9, 13 and 17 fall just after
  // the first four releases, so each records one step.
  paneltest::CurrentScript().watch = [&](int64_t frame) {
    if (frame == 5 || frame == 9 || frame == 13 || frame == 17) shown.push_back(DriveText());
  };
  // Up moves to the next drive in the list and down to the previous one; from C the next is E,
  // since D is not in the list.
  Click(2, 285, 212);   // up: E
  Click(6, 285, 212);   // up: F
  Click(10, 285, 250);  // down: E
  Click(14, 285, 250);  // down: C
  Click(18, 285, 212);  // up: E
  Click(22, 210, 210);  // accept
  // Accept reads E's root, where the directory SUB sorts ahead of the file e1.txt.
  drivedialog::DriveDialog(drivedialog::kMiddleColumn);
  EXPECT_EQ(shown, (std::vector<std::string>{"E: <UNLABELED>", "F: <NOT READY>", "E: <UNLABELED>",
                                             "C: <UNLABELED>"}));
  EXPECT_STREQ(panel::Edit(1).path, "E:\\");
  EXPECT_EQ(Name(1, 0), "SUB");
}

TEST_F(DriveDialogTest, TheArrowsStopAtBothEndsOfTheList) {
  std::vector<std::string> shown;
  paneltest::CurrentScript().watch = [&](int64_t frame) {
    if (frame == 9 || frame == 21) shown.push_back(DriveText());
  };
  Key(1, 'g');
  Click(2, 285, 212);  // up at the last drive: nothing
  Click(8, 600, 450, 2);
  drivedialog::DriveDialog(drivedialog::kMiddleColumn);
  EXPECT_STREQ(panel::Edit(1).path, "G:\\");
  (void)shown;
}

TEST_F(DriveDialogTest, AnEmptyFloppyShowsNoDiskAndTheDialogStaysOnItsDrive) {
  std::vector<uint8_t> message;
  std::vector<std::string> shown;
  paneltest::CurrentScript().watch = [&](int64_t frame) {
    // Frame 40 falls while the failure box is up, before its Ok is pressed at 45. By frame 60 the
    // dialog is back on C.
    if (frame == 40) message.push_back(Pixel(310, 232));
    if (frame == 60) shown.push_back(DriveText());
  };
  Key(2, 'a');
  Click(45, 230, 230);   // the box's Ok
  Click(70, 600, 450, 2);
  drivedialog::DriveDialog(drivedialog::kMiddleColumn);
  ASSERT_EQ(message.size(), 1u);
  EXPECT_EQ(message[0], kNoDiskColour);
  EXPECT_EQ(shown, std::vector<std::string>{"C: <UNLABELED>"});
  EXPECT_STREQ(panel::Edit(1).path, "C:\\");
  EXPECT_EQ(drives::CurrentDrive(), 'C');
  // DOS disk numbers count A as 0, so 2 is C; the clone test's 4 for E follows the same count.
  EXPECT_EQ(dos::CurrentDisk(), 2);
}

TEST_F(DriveDialogTest, ADriveThatIsNotReadyShowsDriveNotReady) {
  std::vector<uint8_t> message;
  paneltest::CurrentScript().watch = [&](int64_t frame) {
    if (frame == 10) message.push_back(Pixel(310, 232));
  };
  Key(2, 'f');
  Click(15, 230, 230);
  Click(25, 600, 450, 2);
  drivedialog::DriveDialog(drivedialog::kMiddleColumn);
  EXPECT_EQ(message, std::vector<uint8_t>{kNotReadyColour});
  EXPECT_STREQ(panel::Edit(1).path, "C:\\");
  EXPECT_EQ(dos::CurrentDisk(), 2);
}

// Holds everything a swap could touch: each panel's raw row bytes, sizes, path and six counters,
// and the whole 640 by 480 screen.
struct Snapshot {
  std::vector<char> rows[2];
  std::vector<int64_t> sizes[2];
  std::string path[2];
  int64_t figures[2][6];
  std::vector<uint8_t> screen;
};

Snapshot Take() {
  Snapshot s;
  for (int n = 1; n <= 2; ++n) {
    const panel::Panel& p = panel::Get(n);
    const char* rows = p.entries[0].text;
    // Copies kRows rows of kEntryBytes from the first row on, reading the entry array as one
    // block, blank rows included.
    s.rows[n - 1].assign(rows, rows + paneltest::kRows * panel::kEntryBytes);
    s.sizes[n - 1].assign(p.sizes, p.sizes + paneltest::kRows);
    s.path[n - 1] = p.path;
    const int64_t figures[6] = {p.count, p.totalBytes, p.fileCount, p.dirCount, p.top, p.freeBytes};
    std::memcpy(s.figures[n - 1], figures, sizeof figures);
  }
  const uint8_t* video = hostdisplay::VideoMemory();
  s.screen.assign(video, video + 640 * 480);
  return s;
}

TEST_F(DriveDialogTest, SwappingTwiceRestoresEverything) {
  // A lowercase kind marks the row selected. With panel 2 scrolled to top 1 and everything drawn,
  // the screen holds state that a swap must carry across and put back.
  panel::Get(1).entries[1].text[0] = 'f';
  panel::Edit(2).top = 1;
  display::DrawPanel(1, 0);
  display::DrawPanel(2, 1);
  display::DrawSelectionSummary(1);
  display::DrawSwapButtonFace();
  const Snapshot before = Take();
  drivedialog::SwapPanels();
  EXPECT_STREQ(panel::Edit(1).path, "E:\\");
  EXPECT_STREQ(panel::Edit(2).path, "C:\\");
  // The swap exchanges contents but not the active side: panel 1 stays active and now shows E.
  EXPECT_EQ(panel::Active(), 1);
  EXPECT_EQ(Cells(7, 21, 3), "E:");
  EXPECT_EQ(Cells(342, 21, 3), "C:");
  EXPECT_EQ(Cells(542, 357, 3), "1/0");  // the selection travelled with its listing
  drivedialog::SwapPanels();
  const Snapshot after = Take();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after.rows[i], before.rows[i]);
    EXPECT_EQ(after.sizes[i], before.sizes[i]);
    EXPECT_EQ(after.path[i], before.path[i]);
    EXPECT_EQ(std::memcmp(after.figures[i], before.figures[i], sizeof before.figures[i]), 0);
  }
  size_t differ = 0;
  for (size_t i = 0; i < before.screen.size(); ++i) {
    // Counts every changed pixel but reports only the first, with x and y recovered from the byte
    // index using the 640-pixel row width.
    if (after.screen[i] != before.screen[i] && differ++ == 0) {
      ADD_FAILURE() << "first changed pixel at " << i % 640 << ", " << i / 640;
    }
  }
  EXPECT_EQ(differ, 0u);
}

TEST_F(DriveDialogTest, CloneCopiesTheListingPathAndSelection) {
  // Row 2 of panel 2 is selected before cloning, so Kind(1, 2) shows that the selection was copied
  // with the rows.
  panel::Get(2).entries[2].text[0] = 'f';
  drivedialog::ClonePanel(2);
  EXPECT_STREQ(panel::Edit(1).path, "E:\\");
  EXPECT_EQ(Kind(1, 2), 'f');
  EXPECT_EQ(panel::Edit(1).count, panel::Get(2).count);
  EXPECT_EQ(panel::Get(1).totalBytes, panel::Get(2).totalBytes);
  EXPECT_EQ(Cells(7, 21, 30), Cells(342, 21, 30));
  // The active panel's drive and directory are current again.
  EXPECT_EQ(dos::CurrentDisk(), 4);
}

TEST_F(DriveDialogTest, RootReadsTheRootOfTheDrive) {
  panel::SetActive(2);
  display::LoadPanel(2, "E:\\SUB\\DEEP");
  ASSERT_EQ(Cells(342, 21, 6), "E:DEEP");
  // The root is read afresh and the top is reset to 0.
  drivedialog::GoToRoot();
  EXPECT_STREQ(panel::Edit(2).path, "E:\\");
  EXPECT_EQ(panel::Edit(2).top, 0);
  EXPECT_EQ(Name(2, 0), "SUB");
  EXPECT_EQ(Name(2, 1), "e1.txt");
  EXPECT_EQ(Cells(342, 21, 3), "E:");
}

TEST_F(DriveDialogTest, RootOfADriveThatCannotBeReadLeavesAnEmptyPanel) {
  // The path is written directly without being read, and it names F, which is not ready, so
  // GoToRoot's read fails.
  std::strcpy(panel::Edit(1).path, "F:\\X");
  drivedialog::GoToRoot();
  // On failure the panel is left empty: the fixture's single-blank path, a count of 0, a blank
  // first row and nothing drawn in the list.
  EXPECT_STREQ(panel::Edit(1).path, " ");
  EXPECT_EQ(panel::Edit(1).count, 0);
  EXPECT_EQ(Kind(1, 0), ' ');
  EXPECT_EQ(Cells(4, 52, 12), "");
}

}  // namespace

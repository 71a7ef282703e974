// Long names: the status-line text and the right-button lookup of a row's long name.
#include "panels/long_names.h"

#include <gtest/gtest.h>

#include <string>

#include "base/status_line.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "platform/text/code_page.h"
#include "tests/unit/panel_fixture.h"

namespace {

using paneltest::PanelFixture;

// Eleven characters of prefix come first, then the whole name up to 60 characters. At 61 only the
// first 55 are kept and "..." follows.
TEST(LongNameLine, SixtyCharactersWholeSixtyOneCut) {
  char line[longnames::kLongNameLineBytes];
  const std::string sixty(60, 'x');
  longnames::LongNameLine(sixty.c_str(), line);
  EXPECT_EQ(std::string(line), "File name: " + sixty);
  const std::string sixtyOne = std::string(55, 'y') + "123456";
  longnames::LongNameLine(sixtyOne.c_str(), line);
  EXPECT_EQ(std::string(line), "File name: " + std::string(55, 'y') + "...");
  longnames::LongNameLine("", line);
  EXPECT_EQ(std::string(line), "File name: ");
  // Characters outside the code page count one each and are never cut in two.
  char zhe[codepage::kForeignBytes];
  ASSERT_TRUE(codepage::EncodeForeign(0x416, zhe));
  std::string cyrillic;
  for (int i = 0; i < 60; ++i) cyrillic.append(zhe, sizeof zhe);
  longnames::LongNameLine(cyrillic.c_str(), line);
  EXPECT_EQ(std::string(line), "File name: " + cyrillic);
  longnames::LongNameLine((cyrillic + "x").c_str(), line);
  EXPECT_EQ(std::string(line), "File name: " + cyrillic.substr(0, 55 * sizeof zhe) + "...");
}

class LongNameTest : public PanelFixture {
 protected:
  // Panel 1 lists C:\DIR, made current first, where one file has a long name and the other a short
  // one.
  void SetUp() override {
    PanelFixture::SetUp();
    drives::Reset();
    Write("dir/A very long file name indeed.txt", "x");
    Write("dir/short.txt", "x");
    Mount();
    program::ScanAllDrives();
    ASSERT_EQ(dos::ChangeDirectory("C:\\DIR"), dos::kOk);
    display::LoadPanel(1, "C:\\DIR");
  }
  void TearDown() override {
    drives::Reset();
    PanelFixture::TearDown();
  }
  // The row of the entry whose short name begins with prefix.
  static int RowOf(const std::string& prefix) {
    for (int i = 0; i < panel::Get(1).count; ++i) {
      if (Name(1, i).rfind(prefix, 0) == 0) return i;
    }
    return -1;
  }
};

TEST_F(LongNameTest, TheRightButtonShowsTheRowsLongName) {
  const int row = RowOf("avery");
  ASSERT_GE(row, 0);
  statusline::ClearStatusLine();
  // Rows are 12 pixels tall from y 52, so adding 4 puts the pointer inside the row. Button 2 is
  // the right button.
  Now(50, 52 + 12 * row + 4, 2);
  longnames::ShowLongName(100);
  EXPECT_EQ(Status(), "File name: A very long file name indeed.txt");
  // The line is not drawn again while it stands, but another row's is drawn at once.
  statusline::ClearStatusLine();
  statusline::PutStatusText(23, "other");
  // Same row as before, so the hand-written text stays.
  longnames::ShowLongName(1);
  EXPECT_EQ(Status(), "other");
  Now(50, 52 + 12 * RowOf("short") + 4, 2);
  longnames::ShowLongName(1);
  EXPECT_EQ(Status(), "File name: short.txt");
}

TEST_F(LongNameTest, DotRowsBlankRowsAndShortModeShowNothing) {
  statusline::ClearStatusLine();
  statusline::PutStatusText(23, "as before");
  // Row 1 is "..". Neither it, a point below the listing, nor a real row with long names switched
  // off changes the status line.
  Now(50, 52 + 12 * 1 + 4, 2);  // ".."
  longnames::ShowLongName(100);
  Now(50, 52 + 12 * 20, 2);  // below the listing
  longnames::ShowLongName(100);
  config::settings.win_long_names = 0;
  Now(50, 52 + 12 * RowOf("avery") + 4, 2);
  longnames::ShowLongName(100);
  EXPECT_EQ(Status(), "as before");
}

TEST_F(LongNameTest, TheServicesMakeFindAndRenameByLongName) {
  EXPECT_EQ(longnames::LfnMakeDir("A new directory"), 0);
  char longName[longnames::kLongNameBytes] = "untouched";
  char shortName[longnames::kShortNameBytes] = "untouched";
  // A failed find returns -1 and writes neither buffer.
  EXPECT_EQ(longnames::LfnFindFirst("nothing here", longName, shortName), -1);
  EXPECT_STREQ(longName, "untouched");
  EXPECT_STREQ(shortName, "untouched");
  EXPECT_EQ(longnames::LfnRename("A new directory", "Renamed directory"), 0);
  // The renamed directory is found by its short alias, and the find gives back both names; the
  // handle must then be closed.
  const int handle = longnames::LfnFindFirst("RENAME~1", longName, shortName);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(longnames::LfnFindClose(handle), 0);
  EXPECT_STREQ(longName, "Renamed directory");
  EXPECT_STREQ(shortName, "RENAME~1");
  EXPECT_EQ(longnames::LfnRename("no such thing", "x"), -1);
}

}  // namespace

// Directory reading, the listing order and the field texts of a row.
#include "panels/listing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/panel_fixture.h"

namespace {

using paneltest::PanelFixture;

// One attribute byte, the five letters AttributeText should write for it, and its expected return,
// 1 when the directory bit is set.
struct AttributeCase {
  uint8_t attribute;
  const char* text;
  int directory;
};

TEST(AttributeText, ShowsRSHADInOrder) {
  // These are DOS attribute bits: 0x01 read-only, 0x02 hidden, 0x04 system, 0x08 volume label,
  // 0x10 directory, 0x20 archive. The letters come out in R S H A D order whatever the bit order,
  // so 0x07 gives RSH--, and the volume bit has no letter.
  const AttributeCase cases[] = {
      {0x20, "---A-", 0}, {0x10, "----D", 1}, {0x07, "RSH--", 0},
      {0x08, "-----", 0}, {0x3F, "RSHAD", 1}, {0x00, "-----", 0},
  };
  for (const AttributeCase& c : cases) {
    // Five letters and the terminator.
    char text[6];
    EXPECT_EQ(listing::AttributeText(c.attribute, text), c.directory) << int(c.attribute);
    EXPECT_STREQ(text, c.text) << int(c.attribute);
  }
}

// This is the DOS packed date: years since 1980 in bits 9 to 15, month in 5 to 8, day in 0 to 4.
// For example, 5 March 1997 packs as 17 << 9 | 3 << 5 | 5 = 8805.
uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

// Day and month have no leading zero, and the year is the real year's last two digits. 2107, the
// highest the seven-bit field holds, shows as 07, and 2000 shows as 00.
TEST(DateText, DayMonthAndTheRealTwoDigitYear) {
  config::ResetSettings();
  ASSERT_EQ(config::SetDefaults(), 0);
  struct Case {
    uint16_t date;
    char separator;
    const char* text;
  } cases[] = {
      {DosDate(1997, 3, 5), '/', "5/3/97"},   {DosDate(2026, 12, 12), '/', "12/12/26"},
      {DosDate(2005, 1, 1), '/', "1/1/05"},   {DosDate(1980, 1, 1), '/', "1/1/80"},
      {DosDate(2000, 10, 31), '/', "31/10/00"}, {DosDate(2107, 12, 31), '/', "31/12/07"},
      {DosDate(1997, 3, 5), '.', "5.3.97"},   {DosDate(2026, 12, 12), '.', "12.12.26"},
  };
  for (const Case& c : cases) {
    // The separator comes from the settings, so each case sets it before formatting.
    config::settings.date_bchar = c.separator;
    // Eight characters at most, as in 31/12/07, plus the terminator.
    char text[9];
    listing::DateText(c.date, text);
    EXPECT_STREQ(text, c.text);
    EXPECT_LE(std::strlen(text), 8u);
  }
}

// The field always begins with a blank, which parts it from the attributes before it.
TEST(SizeField, DigitsUpToEightAndAShortFormBeyond) {
  // Up to eight digits, the size is right-aligned in nine cells. From 100000000 on it is shown in
  // decimal units with two decimals cut, not rounded: 999999999 is 0.99 GB. GB holds up to 99.99
  // before TB takes over at 100000000000, and LLONG_MAX reaches EB.
  struct Case {
    int64_t bytes;
    const char* field;
  } cases[] = {
      {0, "        0"},          {123, "      123"},         {99999999, " 99999999"},
      {100000000, "  0.10 GB"},  {123456789, "  0.12 GB"},   {999999999, "  0.99 GB"},
      {1000000000, "  1.00 GB"}, {4294967296, "  4.29 GB"},  {99999999999, " 99.99 GB"},
      {100000000000, "  0.10 TB"}, {999999999999, "  0.99 TB"}, {1000000000000, "  1.00 TB"},
      {LLONG_MAX, "  9.22 EB"},
  };
  for (const Case& c : cases) {
    char field[10];
    listing::SizeField(c.bytes, field);
    EXPECT_STREQ(field, c.field) << c.bytes;
  }
  char text[32];
  // NumberText returns the length it wrote. Twelve digits fit a width of 12; thirteen do not, and
  // fall back to the seven-character short form.
  EXPECT_EQ(listing::NumberText(123456789012, 12, text), 12);
  EXPECT_STREQ(text, "123456789012");
  EXPECT_EQ(listing::NumberText(1234567890123, 12, text), 7);
  EXPECT_STREQ(text, "1.23 TB");
}

class ReadDirectoryTest : public PanelFixture {
 protected:
  // Reads into panel 1's own arrays and sorts them. A failed read returns -1, which is stored as
  // the count too.
  int32_t Read(const char* path) {
    panel::Panel& p = panel::Edit(1);
    const int32_t count = listing::ReadDirectory(path, p.entries, p.sizes, p.totalBytes,
                                                 p.dirCount, p.fileCount, p.cut);
    listing::SortListing(p.entries, p.sizes, count);
    p.count = count;
    return count;
  }
  static std::vector<std::string> Names(int32_t count) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(std::string(1, Kind(1, i)) + Name(1, i));
    return names;
  }
};

TEST_F(ReadDirectoryTest, SortsDotsThenDirectoriesThenFilesByTheirPaddedText) {
  // Displayed names come out lowercase. In the padded text a blank sorts before '.' and '.' before
  // '1', giving ab, ab.txt, ab1.txt.
  for (const char* name : {"ab1.txt", "README.TXT", "ab.txt", "README", "ab", "zz"}) {
    Write(std::string("dir/") + name, "12345");
  }
  MakeDir("dir/SUB");
  MakeDir("dir/AA");
  Mount();
  const int32_t count = Read("C:\\DIR");
  EXPECT_EQ(Names(count), (std::vector<std::string>{"C.", "C..", "DAA", "DSUB", "Fab", "Fab.txt",
                                                    "Fab1.txt", "Freadme", "Freadme.txt", "Fzz"}));
  const panel::Panel& p = panel::Get(1);
  // Six files of five bytes make 30. The two directories are counted, and "." and ".." are counted
  // as neither files nor directories.
  EXPECT_EQ(p.fileCount, 6);
  EXPECT_EQ(p.dirCount, 2);
  EXPECT_EQ(p.totalBytes, 30);
  // Rows are whole display lines; the rest of the array stays blank.
  EXPECT_EQ(std::string(p.entries[1].text + 28), "    <PAR>");
  EXPECT_EQ(std::string(p.entries[0].text + 28), "    <CUR>");
  EXPECT_EQ(std::string(p.entries[2].text + 28), "    <DIR>");
  EXPECT_EQ(std::string(p.entries[4].text + 28), "        5");
  EXPECT_EQ(p.entries[4].text[22], ' ');
  EXPECT_EQ(Kind(1, count), ' ');
  EXPECT_EQ(p.entries[count].text[37], ' ');
  EXPECT_EQ(Status(), "");
}

TEST_F(ReadDirectoryTest, HiddenFilesAreListedAndZeroBytesShowAZero) {
  // A name starting with a dot is listed as hidden. The three rows are ".", ".." and this file,
  // and from column 23 the row shows the attributes, then the size field from 28.
  Write("dir/.secret", "");
  Mount();
  const int32_t count = Read("C:\\DIR");
  ASSERT_EQ(count, 3);
  const panel::Panel& p = panel::Get(1);
  EXPECT_EQ(std::string(p.entries[2].text + 23), "--HA-        0");
}

TEST_F(ReadDirectoryTest, SizesBeyondThirtyTwoBitsStayExact) {
  Mount();
  Write("dir/small", "1234");
  std::filesystem::resize_file(root_ + "/dir/small", 4);
  Write("dir/big", "");
  // 3000000000 exceeds the signed 32-bit range, so the size, its GB text and the total must all
  // come from 64-bit values.
  std::filesystem::resize_file(root_ + "/dir/big", 3000000000LL);  // sparse
  const int32_t count = Read("C:\\DIR");
  ASSERT_EQ(count, 4);
  const panel::Panel& p = panel::Get(1);
  EXPECT_EQ(Name(1, 2), "big");
  EXPECT_EQ(std::string(p.entries[2].text + 28), "  3.00 GB");
  EXPECT_EQ(p.sizes[2], 3000000000LL);
  EXPECT_EQ(p.sizes[3], 4);
  EXPECT_EQ(p.totalBytes, 3000000004LL);
}

TEST_F(ReadDirectoryTest, ExactlyMaxDirSizeEntriesShowNoMessageAndOneMoreDoes) {
  for (int i = 0; i < 3; ++i) Write("dir/f" + std::to_string(i), "x");
  Mount();
  // The limit counts the dot rows: five rows hold ".", ".." and the three files exactly.
  config::settings.max_DIR_size = 5;  // ".", ".." and three files
  EXPECT_EQ(Read("C:\\DIR"), 5);
  EXPECT_EQ(Status(), "");
  EXPECT_FALSE(panel::Get(1).cut);
  Write("dir/f3", "x");
  // A fourth file makes six entries. The listing stops at five, the status line warns, cut is set,
  // and row 5 stays blank.
  EXPECT_EQ(Read("C:\\DIR"), 5);
  EXPECT_EQ(Status(), "MAX_DIR_SIZE reached!!! Edit options!");
  EXPECT_TRUE(panel::Get(1).cut);
  EXPECT_EQ(Kind(1, 5), ' ');
}

TEST_F(ReadDirectoryTest, AnEmptyRootIsAnEmptyListing) {
  MakeDir("empty");
  Mount({"E=%/empty"});
  // A root has no "." or ".." rows, so an empty root lists nothing.
  EXPECT_EQ(Read("E:\\"), 0);
  EXPECT_EQ(Kind(1, 0), ' ');
  EXPECT_EQ(Status(), "");
}

TEST_F(ReadDirectoryTest, ADirectoryThatCannotBeOpenedKeepsTheTotalsAndTheReadingText) {
  Write("dir/a", "x");
  Mount();
  panel::Panel& p = panel::Edit(1);
  ASSERT_EQ(Read("C:\\DIR"), 3);
  p.totalBytes = 77;
  p.fileCount = 7;
  p.dirCount = 5;
  // The failed read leaves the totals untouched, keeps the status text it put up, and blanks the
  // rows.
  EXPECT_EQ(Read("C:\\GONE"), -1);
  EXPECT_EQ(Status(), "Reading directory...");
  EXPECT_EQ(p.totalBytes, 77);
  EXPECT_EQ(p.fileCount, 7);
  EXPECT_EQ(p.dirCount, 5);
  EXPECT_EQ(Kind(1, 0), ' ');
  // A path too long for DOS is a directory that cannot be opened, never an overrun.
  const std::string longPath = "C:\\" + std::string(400, 'A');
  EXPECT_EQ(Read(longPath.c_str()), -1);
}

}  // namespace

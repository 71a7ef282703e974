// The disk utilities' pure parts: the format command line, the label editor's keys, the drive
// report's lines, and the SHOW/PLAY list test of the typed viewers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/disk_utils.h"
#include "tools/editors.h"
#include "tools/label_editor.h"

namespace {

// The four options map in order to /q, /s, /u and /c, and a switch is on only when its value is
// exactly 1. A label adds /v:, quoted when it holds a blank. An empty label adds nothing.
TEST(FormatLine, SwitchesInOrderAndTheLabel) {
  const struct {
    int32_t options[diskutils::kFormatOptions];
    const char* label;
    const char* line;
  } cases[] = {
      {{1, 0, 0, 1}, "DISK1", "Z:\\FORMAT A: /q /c /v:DISK1"},
      {{0, 0, 1, 0}, "", "Z:\\FORMAT A: /u"},
      {{1, 1, 1, 1}, "", "Z:\\FORMAT A: /q /s /u /c"},
      {{0, 0, 0, 0}, "MY DISK", "Z:\\FORMAT A: /v:\"MY DISK\""},
      {{2, 0, 0, 0}, "", "Z:\\FORMAT A:"},  // only a value of 1 is on
  };
  for (const auto& c : cases) {
    char line[100];
    ASSERT_TRUE(diskutils::FormatCommandLine("Z:\\FORMAT", 'A', c.options, c.label, line,
                                             sizeof line));
    EXPECT_STREQ(line, c.line);
  }
}

// "Z:\\HELPERS\\FORMAT" is 17 characters, " B:" adds 3, the four switches 12 and " /v:LABEL" 9, so
// the line needs 41 characters and the 32-byte buffer is refused and left empty. With a null
// program the line is only " B: /q /s /u /c", 15 characters, which fits.
TEST(FormatLine, RefusedWhenItDoesNotFit) {
  const int32_t options[diskutils::kFormatOptions] = {1, 1, 1, 1};
  char line[32];
  EXPECT_FALSE(diskutils::FormatCommandLine("Z:\\HELPERS\\FORMAT", 'B', options, "LABEL", line,
                                            sizeof line));
  EXPECT_STREQ(line, "");
  // An undefined program gives a line the interpreter refuses, never a crash.
  ASSERT_TRUE(diskutils::FormatCommandLine(nullptr, 'B', options, "", line, sizeof line));
  EXPECT_STREQ(line, " B: /q /s /u /c");
}

// The buffer starts as all zeros, so copying start without its terminator still leaves a string,
// as long as start is shorter than kLabelBytes. Each key is passed as an unsigned char, so that
// bytes above 127 arrive as 128 to 255 rather than as negative values.
std::string Label(const std::string& start, const std::string& keys) {
  char text[labeleditor::kLabelBytes] = "";
  start.copy(text, start.size());
  for (char c : keys) (void)labeleditor::LabelKey(text, static_cast<unsigned char>(c));
  return text;
}

// Letters are raised, and most punctuation is taken, including '/', ':' and '['. '.', ',', ';',
// '*' and '?' are dropped. Bytes above 127 pass unchanged. A backspace on an empty label does
// nothing.
TEST(LabelEditor, KeysItTakes) {
  EXPECT_EQ(Label("", "disk 1"), "DISK 1");
  EXPECT_EQ(Label("", "a!-_#%{}~@z"), "A!-_#%{}~@Z");
  EXPECT_EQ(Label("", "a/:[b"), "A/:[B");
  EXPECT_EQ(Label("", "a.,;*?b"), "AB");
  EXPECT_EQ(Label("", std::string("a\xa4\x80") + "b"), "A\xa4\x80" "B");
  EXPECT_EQ(Label("AB", "\b\b\b"), "");
}

// The twelfth key is ignored, and a full label takes nothing until a backspace frees a place.
// Enter (13) and Escape (27) return their own results, and a zero key returns kContinue and leaves
// the text unchanged.
TEST(LabelEditor, ElevenCharactersAtMost) {
  EXPECT_EQ(Label("<UNLABELED>", "x"), "<UNLABELED>");
  EXPECT_EQ(Label("<UNLABELED>", "\bx"), "<UNLABELEDX");
  EXPECT_EQ(Label("", "abcdefghijkl"), "ABCDEFGHIJK");
  char text[labeleditor::kLabelBytes] = "A";
  EXPECT_EQ(labeleditor::LabelKey(text, 13), labeleditor::kEnter);
  EXPECT_EQ(labeleditor::LabelKey(text, 27), labeleditor::kEscape);
  EXPECT_EQ(labeleditor::LabelKey(text, 0), labeleditor::kContinue);
  EXPECT_STREQ(text, "A");
}

// The drive's label comes marked: the first character the label takes replaces it; Backspace
// keeps it for editing; a character the label does not take changes nothing.
TEST(LabelEditor, AMarkedLabelIsReplacedByTyping) {
  const struct {
    const char* keys;
    const char* text;
  } cases[] = {{"work", "WORK"}, {"\bx", "<UNLABELEDX"}, {"*x", "X"}, {"\r", "<UNLABELED>"}};
  for (const auto& c : cases) {
    char text[labeleditor::kLabelBytes] = "<UNLABELED>";
    bool marked = true;
    for (const char* k = c.keys; *k != '\0'; ++k) {
      (void)labeleditor::LabelKey(text, static_cast<unsigned char>(*k), &marked);
    }
    EXPECT_STREQ(text, c.text) << c.keys;
  }
}

// The figures are, in order: free bytes, total bytes, bytes per sector, sectors per cluster, free
// clusters and total clusters. The report works out used = 1000000 - 250000 = 750000, a 75.00%
// fill, a cluster of 512 * 4 = 2048 bytes and 488 - 122 = 366 used clusters. The label is passed
// with a leading blank.
TEST(DriveReport, LinesAndFigures) {
  const diskutils::ReportFigures f{250000, 1000000, 512, 4, 122, 488};
  char out[1024];
  diskutils::DriveReport('E', " MYDISK", f, out, sizeof out);
  EXPECT_STREQ(out,
               "Drive E info:\n\n"
               "Free space        - 250000 bytes\n"
               "Used space        - 750000 bytes\n"
               "Total space       - 1000000 bytes\n"
               "Drive is 75.00% full.\n\n"
               "Bytes / sector    - 512 bytes\n"
               "Cluster size      - 2048 bytes\n"
               "Sectors / cluster - 4\n"
               "Free clusters     - 122\n"
               "Used clusters     - 366\n"
               "Total clusters    - 488\n\n"
               "Volume name       - MYDISK\n\n");
}

TEST(DriveReport, BeyondTwoGigabytesAndAnEmptyDisk) {
  // 5 << 31 = 10737418240, past what 32 bits hold, so the figures must be carried in 64 bits. Used
  // is then 2 * big - big = big, which is 50.00%.
  const int64_t big = int64_t{5} << 31;
  char out[1024];
  diskutils::DriveReport('C', " <UNLABELED>", {big, big * 2, 512, 8, big / 4096, big / 2048},
                         out, sizeof out);
  EXPECT_NE(std::string(out).find("Free space        - 10737418240 bytes\n"), std::string::npos);
  EXPECT_NE(std::string(out).find("Drive is 50.00% full."), std::string::npos);
  // A total of zero prints 0.00% rather than dividing by zero.
  diskutils::DriveReport('C', " X", {0, 0, 512, 1, 0, 0}, out, sizeof out);
  EXPECT_NE(std::string(out).find("Drive is 0.00% full."), std::string::npos);
  // A buffer too small is cut, never overrun.
  char small[20];
  // Twenty bytes keep the first 19 characters and the zero: "Drive C info:" (13), two newlines (2)
  // and "Free" (4).
  diskutils::DriveReport('C', " X", {0, 0, 512, 1, 0, 0}, small, sizeof small);
  EXPECT_STREQ(small, "Drive C info:\n\nFree");
}

TEST(TypeList, WholeExtensionsIgnoringCase) {
  // A list of entries, each preceded by a zero byte, ends with 255. A match must be a whole entry
  // ignoring case, so the prefixes "x" and "pc" and the longer "xmx" fail. An empty list and a
  // null table find nothing.
  const uint8_t table[] = {0, 'p', 'c', 'x', 0, 'G', 'I', 'F', 0, 'x', 'm', 0, 255};
  EXPECT_TRUE(editors::InTypeList(table, "PCX"));
  EXPECT_TRUE(editors::InTypeList(table, "gif"));
  EXPECT_TRUE(editors::InTypeList(table, "xm"));
  EXPECT_FALSE(editors::InTypeList(table, "x"));
  EXPECT_FALSE(editors::InTypeList(table, "pc"));
  EXPECT_FALSE(editors::InTypeList(table, "xmx"));
  const uint8_t empty[] = {0, 255};
  EXPECT_FALSE(editors::InTypeList(empty, "pcx"));
  EXPECT_FALSE(editors::InTypeList(nullptr, "pcx"));
}

}  // namespace

// The archivers' command lines: which archiver an extension or a typed name picks, the list line
// into the swap file, and the argument lists of extracting and packing, refused rather than cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/config.h"
#include "tools/archives.h"

namespace {

using archives::Archiver;

// The helper paths live in the global config::settings. The fixture keeps a copy, sets fixed paths
// so that the expected lines can be written out, and puts the copy back afterwards, so that no
// test changes the settings the next one sees.
class ArchivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kept_ = config::settings;
    config::settings.PKUNZIP = "Z:\\HELPERS\\PKUNZIP";
    config::settings.PKZIP = "Z:\\HELPERS\\PKZIP";
    config::settings.P_ARJ = "Z:\\HELPERS\\ARJ";
    config::settings.P_RAR = "Z:\\HELPERS\\RAR";
    config::settings.P_LHA = "Z:\\HELPERS\\LHA";
  }
  void TearDown() override { config::settings = kept_; }

  // Copies the first count entries of the argument array into strings, so that EXPECT_EQ can
  // compare a whole list and print it when it differs.
  static std::vector<std::string> Args(const archives::Arguments& a) {
    return std::vector<std::string>(a.args, a.args + a.count);
  }

  config::Settings kept_{};
};

// The extension must match exactly and in its own case. "ZIP" in capitals, a shorter "zi", a
// longer "zipx" and an empty string all give kNone, and so does a null pointer. Both "lha" and
// "lzh" pick LHA.
TEST_F(ArchivesTest, ListAndExtractChooseByTheExtensionAsWritten) {
  const struct {
    const char* extension;
    Archiver archiver;
  } cases[] = {{"zip", Archiver::kZip}, {"arj", Archiver::kArj}, {"rar", Archiver::kRar},
               {"lha", Archiver::kLha}, {"lzh", Archiver::kLha}, {"ZIP", Archiver::kNone},
               {"zi", Archiver::kNone}, {"zipx", Archiver::kNone}, {"", Archiver::kNone}};
  for (const auto& c : cases) {
    EXPECT_EQ(archives::ListArchiver(c.extension), c.archiver) << c.extension;
  }
  EXPECT_EQ(archives::ListArchiver(nullptr), Archiver::kNone);
}

// The typed name's extension is compared ignoring case, and only ARJ and RAR pick their own
// archivers. Every other name falls back to ZIP, including LZH, a name without an extension and a
// name ending in a bare dot. The flag chooses the packing program (true) or the unpacking one
// (false).
TEST_F(ArchivesTest, PackingChoosesByTheTypedNameIgnoringCase) {
  const struct {
    const char* name;
    Archiver archiver;
  } cases[] = {{"BACKUP.ARJ", Archiver::kArj}, {"backup.arj", Archiver::kArj},
               {"X.RAR", Archiver::kRar},      {"X.rAr", Archiver::kRar},
               {"BACKUP", Archiver::kZip},     {"BACKUP.ZIP", Archiver::kZip},
               {"BACKUP.LZH", Archiver::kZip}, {"BACKUP.AR", Archiver::kZip},
               {"BACKUP.", Archiver::kZip}};
  for (const auto& c : cases) EXPECT_EQ(archives::PackArchiver(c.name), c.archiver) << c.name;
  EXPECT_STREQ(archives::ArchiverProgram(Archiver::kZip, true), "Z:\\HELPERS\\PKZIP");
  EXPECT_STREQ(archives::ArchiverProgram(Archiver::kZip, false), "Z:\\HELPERS\\PKUNZIP");
}

// Each line is the helper's path, the redirection into c:\fswap.tmp, the list switch and the
// archive name. The ZIP line has no blank before the '>', while the ARJ and LHA lines do.
TEST_F(ArchivesTest, ListLinesRedirectIntoTheSwapFile) {
  char line[archives::kListLineBytes];
  ASSERT_TRUE(archives::ListCommandLine(Archiver::kZip, "data.zip", line, sizeof line));
  EXPECT_STREQ(line, "Z:\\HELPERS\\PKUNZIP>c:\\fswap.tmp -vb data.zip");
  ASSERT_TRUE(archives::ListCommandLine(Archiver::kArj, "a.arj", line, sizeof line));
  EXPECT_STREQ(line, "Z:\\HELPERS\\ARJ >c:\\fswap.tmp l a.arj");
  ASSERT_TRUE(archives::ListCommandLine(Archiver::kLha, "b.lzh", line, sizeof line));
  EXPECT_STREQ(line, "Z:\\HELPERS\\LHA >c:\\fswap.tmp l b.lzh");
}

// A helper path of 283 characters cannot fit kListLineBytes, so the line is refused and left
// empty. The setting holds only the pointer, so helper must stay alive while it is set; TearDown
// restores the saved settings. The RAR line for data.rar is 39 characters, so it needs 40 bytes. A
// null helper path is refused as well.
TEST_F(ArchivesTest, AListLineThatDoesNotFitIsRefused) {
  const std::string helper = "C:\\" + std::string(280, 'H');
  config::settings.P_RAR = helper.c_str();
  char line[archives::kListLineBytes];
  EXPECT_FALSE(archives::ListCommandLine(Archiver::kRar, "data.rar", line, sizeof line));
  EXPECT_STREQ(line, "");
  // One byte short of the exact fit, and the exact fit.
  char small[40];  // 39 characters and the zero
  config::settings.P_RAR = "Z:\\HELPERS\\RAR";
  EXPECT_FALSE(archives::ListCommandLine(Archiver::kRar, "data.rar", small, 39));
  EXPECT_TRUE(archives::ListCommandLine(Archiver::kRar, "data.rar", small, 40));
  config::settings.P_RAR = nullptr;
  EXPECT_FALSE(archives::ListCommandLine(Archiver::kRar, "data.rar", line, sizeof line));
}

// No archiver means no argument list.
TEST_F(ArchivesTest, ExtractArgumentsOfEveryArchiver) {
  archives::Arguments a{};
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kZip, "d.zip", "C:\\TMP", false, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"-d", "-o", "d.zip", "C:\\TMP"}));
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kArj, "d.arj", "C:\\TMP", false, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "-v", "-y", "d.arj", "C:\\TMP"}));
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kRar, "d.rar", "C:\\TMP", false, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "-y", "d.rar", "C:\\TMP"}));
  // LHA gets a backslash after the target, even after the root's own.
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kLha, "d.lzh", "C:\\TMP", false, &a));
  // Every target for LHA gets a trailing backslash, so "C:\\TMP" becomes "C:\\TMP\\".
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "d.lzh", "C:\\TMP\\"}));
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kLha, "d.lzh", "C:\\", false, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "d.lzh", "C:\\\\"}));
  EXPECT_FALSE(archives::ExtractArguments(Archiver::kNone, "d.zip", "C:\\", false, &a));
  // The target is 3 + (kPathBytes - 4) = kPathBytes - 1 characters, which on its own fits a
  // kPathBytes buffer with its zero. The backslash LHA appends makes it kPathBytes characters, one
  // too many, so the list is refused.
  const std::string longTarget = "C:\\" + std::string(archives::kPathBytes - 4, 'T');
  EXPECT_FALSE(archives::ExtractArguments(Archiver::kLha, "d.lzh", longTarget.c_str(), false, &a));
}

// With the keep flag set, ZIP's -o becomes -n, ARJ gains -n between -v and -y, RAR's -y becomes
// -o-, and LHA gains -n before the archive.
TEST_F(ArchivesTest, ExtractArgumentsThatKeepWhatIsThere) {
  archives::Arguments a{};
  const struct {
    Archiver archiver;
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {Archiver::kZip, "d.zip", {"-d", "-n", "d.zip", "C:\\TMP"}},
      {Archiver::kArj, "d.arj", {"x", "-v", "-n", "-y", "d.arj", "C:\\TMP"}},
      {Archiver::kRar, "d.rar", {"x", "-o-", "d.rar", "C:\\TMP"}},
      {Archiver::kLha, "d.lzh", {"x", "-n", "d.lzh", "C:\\TMP\\"}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(archives::ExtractArguments(c.archiver, c.name, "C:\\TMP", true, &a)) << c.name;
    EXPECT_EQ(Args(a), c.args) << c.name;
  }
}

// Each report line is the new size, date and time, then the old size, date and time, then the name
// up to the end of the line. The result is 1 for a record, 0 for an empty text and -1 for a
// malformed one. A date packs as (year - 1980) << 9 | month << 5 | day, so 2026-12-13 gives 46 *
// 512 + 12 * 32 + 13 = 23949. A time packs as hour << 11 | minute << 5 with no seconds. The name
// keeps its blanks, and its newline is dropped.
TEST_F(ArchivesTest, ExistingReportIsReadOrRefused) {
  archives::ExistingReport r{};
  ASSERT_EQ(archives::ParseExistingReport("5 2026-12-13 07:09 6 1979-03-01 23:59 SUB dir/deep file.txt\n", &r), 1);
  EXPECT_EQ(r.newSize, 5u);
  EXPECT_EQ(r.newDate, ((2026 - 1980) << 9) | (12 << 5) | 13);
  EXPECT_EQ(r.newTime, (7 << 11) | (9 << 5));
  EXPECT_EQ(r.oldSize, 6u);
  EXPECT_EQ(r.oldDate, (0 << 9) | (1 << 5) | 1);  // before 1980: DOS's first day
  EXPECT_EQ(r.oldTime, (23 << 11) | (59 << 5));
  EXPECT_STREQ(r.name, "SUB dir/deep file.txt");
  EXPECT_EQ(archives::ParseExistingReport("", &r), 0);
  // The bad lines are, in order: an empty name, month 13, a one-digit hour, text that is not a
  // report, a size too large to read, and a line that stops after the old size.
  for (const char* bad : {"5 2026-12-13 07:09 6 2026-12-13 07:09 \n", "5 2026-13-13 07:09 6 2026-12-13 07:09 x",
                          "5 2026-12-13 7:09 6 2026-12-13 07:09 x", "lsar: not found", "99999999999999999999 x",
                          "5 2026-12-13 07:09 6"}) {
    EXPECT_EQ(archives::ParseExistingReport(bad, &r), -1) << bad;
  }
  // A name longer than the record is cut, never overrun.
  const std::string line = "1 2020-01-01 00:00 2 2020-01-01 00:00 " + std::string(archives::kPathBytes + 50, 'n');
  ASSERT_EQ(archives::ParseExistingReport(line.c_str(), &r), 1);
  EXPECT_EQ(std::string(r.name).size(), static_cast<size_t>(archives::kPathBytes - 1));
}

// No name read from an archive is trusted as a path: entries the helper passed over because they
// lead out of the target are kept apart, and a reported file whose name leads out is taken as
// one of them, never asked about.
TEST_F(ArchivesTest, NamesLeadingOutOfTheTargetAreNeverAskedAbout) {
  struct Case {
    const char* text;
    int result;
    const char* name;
    const char* outside;
  };
  // An OUTSIDE line records its name in outside, and only the first one is kept, as "../a" shows.
  // A record whose name climbs out with "..", starts at the root, or climbs with backslashes
  // returns 0 with an empty name. Dots that do not form a whole ".." step, as in "a..b/..c/d..",
  // are kept as an ordinary name. An OUTSIDE line with no name is malformed.
  const Case cases[] = {
      {"OUTSIDE ../sub/up.txt\n", 0, "", "../sub/up.txt"},
      {"OUTSIDE ../a\nOUTSIDE ../b\n1 2020-01-01 00:00 2 2020-01-01 00:00 keep.txt\n", 1, "keep.txt",
       "../a"},
      {"1 2020-01-01 00:00 2 2020-01-01 00:00 ../up.txt\n", 0, "", "../up.txt"},
      {"1 2020-01-01 00:00 2 2020-01-01 00:00 sub/../../up.txt", 0, "", "sub/../../up.txt"},
      {"1 2020-01-01 00:00 2 2020-01-01 00:00 /etc/passwd", 0, "", "/etc/passwd"},
      {"1 2020-01-01 00:00 2 2020-01-01 00:00 a\\..\\b.txt", 0, "", "a\\..\\b.txt"},
      {"1 2020-01-01 00:00 2 2020-01-01 00:00 a..b/..c/d..", 1, "a..b/..c/d..", ""},
      {"OUTSIDE \n", -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    archives::ExistingReport r{};
    ASSERT_EQ(archives::ParseExistingReport(c.text, &r), c.result);
    // A malformed text gives no record to compare.
    if (c.result < 0) continue;
    EXPECT_STREQ(r.name, c.name);
    EXPECT_STREQ(r.outside, c.outside);
  }
}

// A ZIP directory gets -P and -r, then both the directory and its "\\*.*" pattern, while a file
// gets only the archive and the file. ARJ and RAR always take -r and -y, even for a single file.
// Packing with LHA is refused, matching PackArchiver, which never picks it.
TEST_F(ArchivesTest, PackArgumentsForFilesAndDirectories) {
  archives::Arguments a{};
  ASSERT_TRUE(archives::PackArguments(Archiver::kZip, "D:\\OUT\\B.ZIP", "A.TXT", false, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"D:\\OUT\\B.ZIP", "A.TXT"}));
  ASSERT_TRUE(archives::PackArguments(Archiver::kZip, "D:\\OUT\\B.ZIP", "DOCS", true, &a));
  EXPECT_EQ(Args(a),
            (std::vector<std::string>{"-P", "-r", "D:\\OUT\\B.ZIP", "DOCS", "DOCS\\*.*"}));
  ASSERT_TRUE(archives::PackArguments(Archiver::kArj, "D:\\B.ARJ", "DOCS", true, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"a", "-r", "-y", "D:\\B.ARJ", "DOCS"}));
  ASSERT_TRUE(archives::PackArguments(Archiver::kRar, "D:\\B.RAR", "A.TXT", false, &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"a", "-r", "-y", "D:\\B.RAR", "A.TXT"}));
  EXPECT_FALSE(archives::PackArguments(Archiver::kLha, "D:\\B.LZH", "A.TXT", false, &a));
  // The archive name is kPathBytes + 3 characters, which is past kPathBytes, so the list is
  // refused.
  const std::string longArchive = "C:\\" + std::string(archives::kPathBytes, 'A');
  EXPECT_FALSE(archives::PackArguments(Archiver::kZip, longArchive.c_str(), "A", false, &a));
}

}  // namespace

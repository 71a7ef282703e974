// The archivers' command lines: which archiver an extension or a typed name picks, the list line
// into the swap file, and the argument lists of extracting and packing, refused rather than cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/config.h"
#include "tools/archives.h"

namespace {

using archives::Archiver;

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

  static std::vector<std::string> Args(const archives::Arguments& a) {
    return std::vector<std::string>(a.args, a.args + a.count);
  }

  config::Settings kept_{};
};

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

TEST_F(ArchivesTest, ListLinesRedirectIntoTheSwapFile) {
  char line[archives::kListLineBytes];
  ASSERT_TRUE(archives::ListCommandLine(Archiver::kZip, "data.zip", line, sizeof line));
  EXPECT_STREQ(line, "Z:\\HELPERS\\PKUNZIP>c:\\fswap.tmp -vb data.zip");
  ASSERT_TRUE(archives::ListCommandLine(Archiver::kArj, "a.arj", line, sizeof line));
  EXPECT_STREQ(line, "Z:\\HELPERS\\ARJ >c:\\fswap.tmp l a.arj");
  ASSERT_TRUE(archives::ListCommandLine(Archiver::kLha, "b.lzh", line, sizeof line));
  EXPECT_STREQ(line, "Z:\\HELPERS\\LHA >c:\\fswap.tmp l b.lzh");
}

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

TEST_F(ArchivesTest, ExtractArgumentsOfEveryArchiver) {
  archives::Arguments a{};
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kZip, "d.zip", "C:\\TMP", &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"-d", "-o", "d.zip", "C:\\TMP"}));
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kArj, "d.arj", "C:\\TMP", &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "-v", "-y", "d.arj", "C:\\TMP"}));
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kRar, "d.rar", "C:\\TMP", &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "-y", "d.rar", "C:\\TMP"}));
  // LHA gets a backslash after the target, even after the root's own.
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kLha, "d.lzh", "C:\\TMP", &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "d.lzh", "C:\\TMP\\"}));
  ASSERT_TRUE(archives::ExtractArguments(Archiver::kLha, "d.lzh", "C:\\", &a));
  EXPECT_EQ(Args(a), (std::vector<std::string>{"x", "d.lzh", "C:\\\\"}));
  EXPECT_FALSE(archives::ExtractArguments(Archiver::kNone, "d.zip", "C:\\", &a));
  const std::string longTarget = "C:\\" + std::string(archives::kPathBytes - 4, 'T');
  EXPECT_FALSE(archives::ExtractArguments(Archiver::kLha, "d.lzh", longTarget.c_str(), &a));
}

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
  const std::string longArchive = "C:\\" + std::string(archives::kPathBytes, 'A');
  EXPECT_FALSE(archives::PackArguments(Archiver::kZip, longArchive.c_str(), "A", false, &a));
}

}  // namespace

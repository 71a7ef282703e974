// Find-first/next: order, the dot entries, attribute filtering, the volume label, lookups.
#include <sys/stat.h>

#include <cstring>

#include "platform/dos/tables/dos_dirtable.h"
#include "tests/unit/dos_fixture.h"
#include "tests/unit/host_call_budget.h"

namespace {

using Names = std::vector<std::string>;

class DosFind : public DosFixture {};

TEST_F(DosFind, RootListsNoDotsAndSubdirectoriesListThemFirst) {
  Write("zeta.txt", "z");
  Write("Alpha.txt", "a");
  Write("sub/inner.txt", "i");
  Mount();
  // Names come upper-cased, BIN from Mount among them. The root gives no dot entries, while a
  // subdirectory gives "." and ".." before its files.
  EXPECT_EQ(List("C:\\*.*"), (Names{"ALPHA.TXT", "BIN", "SUB", "ZETA.TXT"}));
  EXPECT_EQ(List("C:\\SUB\\*.*"), (Names{".", "..", "INNER.TXT"}));
  // Without the directory bit neither the dots nor the directories come.
  EXPECT_EQ(List("C:\\SUB\\*.*", 0x00), (Names{"INNER.TXT"}));
  // The pattern "*.TXT" leaves out the directories BIN and SUB.
  EXPECT_EQ(List("C:\\*.TXT"), (Names{"ALPHA.TXT", "ZETA.TXT"}));
}

TEST_F(DosFind, HiddenAndSystemOnlyWhenAsked) {
  Write(".profile", "p");
  Write("plain", "x");
  Mount();
  EXPECT_EQ(List("C:\\*.*", 0x00), (Names{"PLAIN"}));
  // The leading-dot name is hidden and listed as PROFIL~1 only when the hidden bit is asked. It
  // comes before PLAIN although PL sorts before PR, because the order follows the host names: "."
  // (0x2E) sorts before "p".
  EXPECT_EQ(List("C:\\*.*", dos::kAttrHidden), (Names{"PROFIL~1", "PLAIN"}));
}

TEST_F(DosFind, LookupByAliasLongNameAndOtherCase) {
  Write("Program Files/readme.txt", "hello");
  Mount();
  EXPECT_EQ(ReadDos("C:\\PROGRA~1\\README.TXT"), "hello");
  EXPECT_EQ(ReadDos("C:\\Program Files\\readme.txt"), "hello");
  EXPECT_EQ(ReadDos("c:\\PROGRAM FILES\\ReadMe.Txt"), "hello");
  // Error 3 is path not found, for the alias PROGRA~2 that no directory has. Error 2 is file not
  // found, for a missing name in a directory that does exist.
  EXPECT_EQ(ReadDos("C:\\PROGRA~2\\README.TXT"), "<error 3>");
  EXPECT_EQ(ReadDos("C:\\PROGRA~1\\NOPE.TXT"), "<error 2>");
}

TEST_F(DosFind, DotDotStopsAtTheRootAndTrailingDotsAreStripped) {
  Write("a/file.txt", "f");
  Write("top.txt", "t");
  Mount();
  // ".." at the root stays at the root, so three of them in a row still reach TOP.TXT. A trailing
  // dot or trailing spaces are dropped from the last name.
  EXPECT_EQ(ReadDos("C:\\..\\..\\..\\TOP.TXT"), "t");
  EXPECT_EQ(ReadDos("C:\\A\\..\\..\\A\\FILE.TXT"), "f");
  EXPECT_EQ(ReadDos("C:\\TOP.TXT."), "t");
  EXPECT_EQ(ReadDos("C:\\TOP.TXT  "), "t");
}

TEST_F(DosFind, SearchesAbandonedWithoutCloseAreRecycled) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  Mount();
  dos::FindData first;
  ASSERT_EQ(dos::FindFirst("C:\\*.TXT", 0, &first), dos::kOk);
  // Each of 500 searches is left without FindClose, and each must still start. Old search slots
  // are therefore reused, not run out of.
  for (int i = 0; i < 500; ++i) {
    dos::FindData data;
    ASSERT_EQ(dos::FindFirst("C:\\*.TXT", 0, &data), dos::kOk) << i;
  }
  // The first search was the oldest and has been recycled: it ends, it does not misbehave.
  EXPECT_EQ(dos::FindNext(&first), dos::kErrNoMoreFiles);
}

TEST_F(DosFind, ReOpenAndSkipReusesTheTable) {
  for (int i = 0; i < 50; ++i) Write("d/f" + std::to_string(i), "x");
  Mount();
  dosdir::SetSettleTime(0);  // the directory was made just now: trust its table at once
  // 50 files plus "." and ".." make 52 names.
  ASSERT_EQ(List("C:\\D\\*.*").size(), 52u);
  // Counts the getdents calls made during the loop below, so repeated searches must be served from
  // the directory's table rather than by listing the host directory again.
  const budget::Spend reads("a search opened again and again on one directory", {dossys::Call::kGetdents});
  // No stat an entry: at most the drive root's, looked up by its path on each re-open.
  const budget::Spend stats("a search opened again and again on one directory", {dossys::Call::kFstatat});
  for (int skip = 0; skip < 20; ++skip) {
    dos::FindData data;
    // 0x37 asks for read-only, hidden, system, directory and archive entries, everything but the
    // volume label. Each pass walks one entry further than the last before closing, from 0 to 19.
    ASSERT_EQ(dos::FindFirst("C:\\D\\*.*", 0x37, &data), dos::kOk);
    for (int i = 0; i < skip; ++i) ASSERT_EQ(dos::FindNext(&data), dos::kOk);
    dos::FindClose(&data);
  }
  EXPECT_TRUE(reads.WithinBudget());
  EXPECT_TRUE(stats.WithinBudget());
  // A change through the layer is seen at once.
  ASSERT_EQ(dos::Delete("C:\\D\\F0"), dos::kOk);
  // The delete updates the table without waiting, so 52 names become 51.
  EXPECT_EQ(List("C:\\D\\*.*").size(), 51u);
}

TEST_F(DosFind, ExternalChangesAreSeen) {
  Write("d/one", "1");
  Mount();
  ASSERT_EQ(List("C:\\D\\*.*").size(), 3u);
  // This file is written on the host behind the layer's back, and the next listing still shows it.
  Write("d/two", "2");
  EXPECT_EQ(List("C:\\D\\*.*"), (Names{".", "..", "ONE", "TWO"}));
}

TEST_F(DosFind, VolumeLabelOnlyForAttribute8AtTheRoot) {
  Write("sub/x", "x");
  // "%" is replaced by the scratch directory: E: is its root with an 11-letter label, and F: is
  // its sub directory labelled mydisk.
  Mount({"E=%,label=LONGLABEL1X", "F=%/sub,label=mydisk"});
  dos::FindData data;
  ASSERT_EQ(dos::FindFirst("E:/*.*", dos::kAttrVolume, &data), dos::kOk);
  // The 11-letter label is split as a short name, eight letters, a dot, then the last three:
  // LONGLABEL1X gives LONGLABE.L1X. The label mydisk is upper-cased to MYDISK.
  EXPECT_STREQ(data.name, "LONGLABE.L1X");
  EXPECT_EQ(data.attribute, dos::kAttrVolume);
  ASSERT_EQ(dos::FindFirst("F:\\*.*", dos::kAttrVolume, &data), dos::kOk);
  EXPECT_STREQ(data.name, "MYDISK");
  // A label comes only at a drive's root and only for a drive given one, so E:'s SUB and the
  // unlabelled C: give no more files.
  EXPECT_EQ(dos::FindFirst("E:\\SUB\\*.*", dos::kAttrVolume, &data), dos::kErrNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("C:\\*.*", dos::kAttrVolume, &data), dos::kErrNoMoreFiles);
  // Not listed among the files.
  for (const std::string& name : List("E:\\*.*", 0x3F)) EXPECT_NE(name, "LONGLABE.L1X");
}

TEST_F(DosFind, MissingDirectoryAndNoMatch) {
  Mount();
  dos::FindData data;
  // The four cases get four errors: a missing directory, a wildcard with no match, an exact name
  // with no match, and an unmapped drive.
  EXPECT_EQ(dos::FindFirst("C:\\NOWHERE\\*.*", 0x37, &data), dos::kErrPathNotFound);
  EXPECT_EQ(dos::FindFirst("C:\\*.XYZ", 0x37, &data), dos::kErrNoMoreFiles);
  EXPECT_EQ(dos::FindFirst("C:\\NAME.XYZ", 0x37, &data), dos::kErrFileNotFound);
  EXPECT_EQ(dos::FindFirst("Q:\\*.*", 0x37, &data), dos::kErrInvalidDrive);
}

TEST_F(DosFind, ProgramAnswersToItsDosName) {
  Mount();
  // The program file bin/zephanor, written by Mount without an extension, answers on Z: as
  // ZEPHANOR.EXE and cannot be deleted there.
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.EXE"), "program");
  const Names names = List("Z:\\*.*");
  EXPECT_NE(std::find(names.begin(), names.end(), "ZEPHANOR.EXE"), names.end());
  // Listed once, under its DOS name only.
  EXPECT_EQ(std::find(names.begin(), names.end(), "ZEPHANOR"), names.end());
  EXPECT_EQ(dos::Delete("Z:\\ZEPHANOR.EXE"), dos::kErrAccessDenied);
}

TEST_F(DosFind, RenamedProgramHasNoExeName) {
  std::filesystem::create_directories(root_ + "/bin");
  Write("bin/zeph2", "program");
  std::filesystem::create_directories(root_ + "/other");
  char error[200];
  const std::string program = root_ + "/bin/zeph2";
  // SetUp is called directly with bin/zeph2 as the program, so the .EXE name follows that host
  // name: ZEPH2.EXE opens, and ZEPHANOR.EXE gives error 2.
  ASSERT_EQ(doshost::SetUp(program.c_str(), root_.c_str(), root_.c_str(), error, sizeof error), 0);
  EXPECT_EQ(ReadDos("Z:\\ZEPHANOR.EXE"), "<error 2>");
  EXPECT_EQ(ReadDos("Z:\\ZEPH2.EXE"), "program");
}

TEST_F(DosFind, LongNameFindGivesLongNameAndAlias) {
  Write("Document one.txt", "1");
  Write("Document two.txt", "2");
  Mount();
  dos::LfnFindData data;
  int handle = -1;
  // Searching by an alias gives back both the long name and that alias.
  ASSERT_EQ(dos::LfnFindFirst("C:\\DOCUME~2.TXT", 0xFF, 0, &data, &handle), dos::kOk);
  EXPECT_STREQ(data.longName, "Document two.txt");
  EXPECT_STREQ(data.shortName, "DOCUME~2.TXT");
  EXPECT_EQ(dos::LfnFindClose(handle), dos::kOk);
  ASSERT_EQ(dos::LfnFindFirst("C:\\doc*", 0xFF, 0, &data, &handle), dos::kOk);
  EXPECT_STREQ(data.longName, "Document one.txt");
  ASSERT_EQ(dos::LfnFindNext(handle, &data), dos::kOk);
  EXPECT_STREQ(data.longName, "Document two.txt");
  EXPECT_EQ(dos::LfnFindNext(handle, &data), dos::kErrNoMoreFiles);
  EXPECT_EQ(dos::LfnFindClose(handle), dos::kOk);
  // When nothing matches, the long name in the record is left empty.
  EXPECT_EQ(dos::LfnFindFirst("C:\\none", 0xFF, 0, &data, &handle), dos::kErrFileNotFound);
  EXPECT_EQ(data.longName[0], '\0');
}

// Names changing elsewhere while a search walks a directory (a copy's target filling up, the
// directory above renamed) leave the search as it was: every name once, in order. Names
// changing in the directory itself are followed.
TEST_F(DosFind, ASearchGoesOnWhileOtherDirectoriesChange) {
  for (int i = 0; i < 6; ++i) Write("top/src/f" + std::to_string(i), "x");
  Write("top/dst/keep", "x");
  Mount();
  // Lets the newly made directories be trusted at once, so the creates in DST show up in their
  // tables straight away.
  dosdir::SetSettleTime(0);
  std::vector<std::string> seen;
  dos::FindData data;
  std::string top = "C:\\TOP";
  int result = dos::FindFirst("C:\\TOP\\SRC\\*.*", 0x37, &data);
  // Each step creates a new file in DST. After the fourth name, TOP is renamed to MOVED, the
  // directory above the one being searched. The search still gives all eight names once each, in
  // order.
  for (int i = 0; result == dos::kOk; ++i) {
    seen.emplace_back(data.name);
    const std::string made = top + "\\DST\\N" + std::to_string(i);
    int handle = -1;
    ASSERT_EQ(dos::Create(made.c_str(), 0, &handle), dos::kOk);
    dos::Close(handle);
    if (i == 3) {
      ASSERT_EQ(dos::Rename("C:\\TOP", "C:\\MOVED"), dos::kOk);
      // Later creates must use the new path, since TOP no longer exists.
      top = "C:\\MOVED";
    }
    result = dos::FindNext(&data);
  }
  dos::FindClose(&data);
  EXPECT_EQ(seen, (Names{".", "..", "F0", "F1", "F2", "F3", "F4", "F5"}));

  // Deleting each name as it is handed out, as a delete walk does: none is skipped.
  seen.clear();
  // Attribute 0 leaves out the dot entries, so every name handed out is a file that can be
  // deleted.
  result = dos::FindFirst("C:\\MOVED\\SRC\\*.*", 0, &data);
  while (result == dos::kOk) {
    seen.emplace_back(data.name);
    ASSERT_EQ(dos::Delete(("C:\\MOVED\\SRC\\" + std::string(data.name)).c_str()), dos::kOk);
    result = dos::FindNext(&data);
  }
  dos::FindClose(&data);
  EXPECT_EQ(seen, (Names{"F0", "F1", "F2", "F3", "F4", "F5"}));
}

}  // namespace

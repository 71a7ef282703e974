// Changes: delete, rename, directories, attributes, times; the link rules; read-only drives.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/dos/tables/dos_attr.h"
#include "platform/host/xattr_keys.h"
#include "tests/unit/dos_fixture.h"

namespace {

using Names = std::vector<std::string>;

class DosOps : public DosFixture {
 protected:
  // lstat is used rather than stat, so a link counts by its own entry: a link whose target is gone
  // still exists, and a removed link no longer does even when its target remains.
  bool Exists(const std::string& name) const {
    struct stat st;
    return lstat(Host(name).c_str(), &st) == 0;
  }
};

TEST_F(DosOps, DeleteRenameMakeAndRemove) {
  Write("a.txt", "a");
  Mount();
  // A short DOS name is created on the host in lower case, which is why the host check looks for
  // "newdir".
  ASSERT_EQ(dos::MakeDirectory("C:\\NEWDIR"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(Host("newdir")));
  // Making a directory that already exists is refused with access denied, not with a separate
  // "exists" code.
  EXPECT_EQ(dos::MakeDirectory("C:\\NEWDIR"), dos::kErrAccessDenied);
  ASSERT_EQ(dos::Rename("C:\\A.TXT", "C:\\NEWDIR\\B.TXT"), dos::kOk);
  EXPECT_EQ(ReadHost("newdir/b.txt"), "a");
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEWDIR"), dos::kErrAccessDenied);  // not empty
  ASSERT_EQ(dos::Delete("C:\\NEWDIR\\B.TXT"), dos::kOk);
  EXPECT_EQ(dos::Delete("C:\\NEWDIR\\B.TXT"), dos::kErrFileNotFound);
  // Delete works only on files; on a directory it is refused like a missing right.
  EXPECT_EQ(dos::Delete("C:\\NEWDIR"), dos::kErrAccessDenied);
  ASSERT_EQ(dos::ChangeDirectory("C:\\NEWDIR"), dos::kOk);
  // The directory entered just before cannot be removed while it is current, so the test returns
  // to the root before the remove that succeeds.
  EXPECT_EQ(dos::RemoveDirectory("C:\\NEWDIR"), dos::kErrCurrentDirectory);
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), dos::kOk);
  ASSERT_EQ(dos::RemoveDirectory("C:\\NEWDIR"), dos::kOk);
  EXPECT_FALSE(Exists("newdir"));
}

TEST_F(DosOps, RenameRefusesAnExistingTargetAndOtherDrives) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  Mount({"E=%"});
  // Rename never overwrites: b.txt keeps "b", as the check after the cross-drive case confirms.
  EXPECT_EQ(dos::Rename("C:\\A.TXT", "C:\\B.TXT"), dos::kErrAccessDenied);
  // E is a second drive, so a rename from C to E is refused by drive letter before anything is
  // looked up.
  EXPECT_EQ(dos::Rename("C:\\A.TXT", "E:\\C.TXT"), dos::kErrNotSameDevice);
  EXPECT_EQ(ReadHost("b.txt"), "b");
  // A long-name rename may change the letter case of the name itself.
  ASSERT_EQ(dos::LfnRename("C:\\A.TXT", "C:\\A Letter.TXT"), dos::kOk);
  // A rename that differs only in letter case succeeds, and the host name then carries the new
  // case.
  ASSERT_EQ(dos::LfnRename("C:\\A Letter.TXT", "C:\\a letter.txt"), dos::kOk);
  EXPECT_EQ(ReadHost("a letter.txt"), "a");
  ASSERT_EQ(dos::LfnMakeDirectory("C:\\Long Directory Name"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(Host("Long Directory Name")));
}

// Another program makes a file under the new name after the layer looked and before it
// renames: that file is kept and the rename refused, never overwritten.
TEST_F(DosOps, RenameNeverReplacesAFileThatAppearedMeanwhile) {
  Write("a.txt", "a");
  Mount();
  // Both are static so the lambda needs no capture and can convert to the plain function pointer
  // the call table holds.
  static std::string intruder;
  static decltype(dossys::Table::renameat) real;
  intruder = Host("b.txt");
  real = dossys::Calls().renameat;
  // The hook writes the intruder file between the layer's check of the target name and the real
  // renameat, so the target only exists at the moment of the rename.
  dossys::Calls().renameat = [](int fromDir, const char* from, int toDir, const char* to) {
    std::ofstream(intruder, std::ios::binary) << "theirs";
    return real(fromDir, from, toDir, to);
  };
  // The refusal proves the rename does not replace whatever appeared meanwhile; the source a.txt
  // stays unmoved.
  EXPECT_EQ(dos::Rename("C:\\A.TXT", "C:\\B.TXT"), dos::kErrAccessDenied);
  dosfaults::Clear();
  EXPECT_EQ(ReadHost("b.txt"), "theirs");
  EXPECT_EQ(ReadHost("a.txt"), "a");
}

TEST_F(DosOps, ReadOnlyDriveRefusesEveryChange) {
  Write("f.txt", "f");
  Write("d/x", "x");
  // The ",ro" option mounts the same folder write-protected; every changing call below must give
  // kErrWriteProtect rather than access denied.
  Mount({"E=%,ro"});
  int handle = -1;
  EXPECT_EQ(dos::Create("E:\\NEW.TXT", 0, &handle), dos::kErrWriteProtect);
  // Opening an existing file for writing is refused just like creating one.
  EXPECT_EQ(dos::Open("E:\\F.TXT", dos::kOpenWrite, &handle), dos::kErrWriteProtect);
  EXPECT_EQ(dos::Delete("E:\\F.TXT"), dos::kErrWriteProtect);
  EXPECT_EQ(dos::Rename("E:\\F.TXT", "E:\\G.TXT"), dos::kErrWriteProtect);
  EXPECT_EQ(dos::MakeDirectory("E:\\NEW"), dos::kErrWriteProtect);
  EXPECT_EQ(dos::RemoveDirectory("E:\\D"), dos::kErrWriteProtect);
  EXPECT_EQ(dos::SetAttributes("E:\\F.TXT", dos::kAttrHidden), dos::kErrWriteProtect);
  EXPECT_EQ(dos::LfnMakeDirectory("E:\\Long One"), dos::kErrWriteProtect);
  EXPECT_EQ(ReadDos("E:\\F.TXT"), "f");  // reading still works
  EXPECT_EQ(ReadHost("f.txt"), "f");
  // The refused Create left no file on the host.
  EXPECT_FALSE(Exists("new.txt"));
}

// The swap file C:\FSWAP.TMP lives in the run's own folder, not on drive C: a write-protected C:
// does not stop it, and nothing of the user's goes into that folder (what is left there is
// removed at exit), neither a renamed file nor a directory.
TEST_F(DosOps, TheSwapFileIsNoneOfCsAndTakesNothingOfTheUsers) {
  Write("home/mine.txt", "mine");
  // C is mapped to the home folder and write-protected, so only the swap file name can be created
  // on it.
  Mount({"C=%/home,ro"});
  int handle = -1;
  // FSWAP.TMP is created, written and deleted despite the read-only C.
  ASSERT_EQ(dos::Create("C:\\FSWAP.TMP", dos::kAttrArchive, &handle), dos::kOk);
  int done = 0;
  EXPECT_EQ(dos::Write(handle, "listing", 7, &done), dos::kOk);
  EXPECT_EQ(done, 7);
  dos::Close(handle);
  EXPECT_EQ(ReadDos("C:\\FSWAP.TMP"), "listing");
  EXPECT_EQ(dos::Delete("C:\\FSWAP.TMP"), dos::kOk);
  // Another name on the same C is still refused, showing the swap file is an exception and not a
  // writable C.
  EXPECT_EQ(dos::Create("C:\\OTHER.TXT", 0, &handle), dos::kErrWriteProtect);

  // The host is reset so C can be remounted writable; even then the swap name is refused as a
  // target.
  doshost::Reset();
  Mount({"C=%/home"});
  EXPECT_EQ(dos::Rename("C:\\MINE.TXT", "C:\\FSWAP.TMP"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::LfnRename("C:\\MINE.TXT", "C:\\fswap.tmp"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::MakeDirectory("C:\\FSWAP.TMP"), dos::kErrAccessDenied);
  // The refused renames left the user's file in place with its content.
  EXPECT_EQ(ReadHost("home/mine.txt"), "mine");
  uint8_t attribute = 0;
  // After the delete above, the swap name no longer resolves to anything.
  EXPECT_EQ(dos::GetAttributes("C:\\FSWAP.TMP", &attribute), dos::kErrFileNotFound);
}

TEST_F(DosOps, LinksNeverLeadOutOfTheDrive) {
  Write("drive/in.txt", "inside");
  Write("secret.txt", "outside");
  // abs and rel point outside the drive root by absolute path and by "..", good and goodabs point
  // inside by relative and absolute path, and loop points to itself.
  ASSERT_EQ(symlink(Host("secret.txt").c_str(), Host("drive/abs").c_str()), 0);
  ASSERT_EQ(symlink("../secret.txt", Host("drive/rel").c_str()), 0);
  ASSERT_EQ(symlink("in.txt", Host("drive/good").c_str()), 0);
  ASSERT_EQ(symlink(Host("drive/in.txt").c_str(), Host("drive/goodabs").c_str()), 0);
  ASSERT_EQ(symlink("loop", Host("drive/loop").c_str()), 0);
  Mount({"E=%/drive"});
  EXPECT_EQ(ReadDos("E:\\GOOD"), "inside");
  EXPECT_EQ(ReadDos("E:\\GOODABS"), "inside");
  // Only "not the outside content" is checked; the error a link out of the drive gives is left
  // open.
  EXPECT_NE(ReadDos("E:\\ABS"), "outside");
  EXPECT_NE(ReadDos("E:\\REL"), "outside");
  EXPECT_NE(ReadDos("E:\\LOOP"), "outside");
  // A ".." above the drive root does not reach the parent folder, so the file outside is not
  // found.
  EXPECT_EQ(ReadDos("E:\\..\\SECRET.TXT"), "<error 2>");
  // The broken ones are listed and can be deleted: the link goes, nothing else.
  EXPECT_EQ(List("E:\\*.*"), (Names{"ABS", "GOOD", "GOODABS", "IN.TXT", "LOOP", "REL"}));
  // Deleting ABS removes only the link; the outside file it points to keeps its content.
  ASSERT_EQ(dos::Delete("E:\\ABS"), dos::kOk);
  EXPECT_EQ(ReadHost("secret.txt"), "outside");
}

TEST_F(DosOps, ChangesActOnTheLinkNeverThroughIt) {
  Write("target/keep.txt", "keep");
  Write("file.txt", "data");
  ASSERT_EQ(symlink("target", Host("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("file.txt", Host("filelink").c_str()), 0);
  Mount();
  // Entered and listed, and marked as a link for walks.
  EXPECT_EQ(List("C:\\DIRLINK\\*.*"), (Names{".", "..", "KEEP.TXT"}));
  dos::FindData data;
  // FindFirst on the link entry itself reports it as a link and also as a directory, since it
  // leads to one.
  ASSERT_EQ(dos::FindFirst("C:\\DIRLINK", 0x37, &data), dos::kOk);
  EXPECT_TRUE(data.link);
  EXPECT_EQ(data.attribute & dos::kAttrDirectory, dos::kAttrDirectory);
  // The real directory it points to is not marked as a link.
  ASSERT_EQ(dos::FindFirst("C:\\TARGET", 0x37, &data), dos::kOk);
  EXPECT_FALSE(data.link);
  // Nothing changes through the link.
  int handle = -1;
  EXPECT_EQ(dos::Delete("C:\\DIRLINK\\KEEP.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::Create("C:\\DIRLINK\\NEW.TXT", 0, &handle), dos::kErrAccessDenied);
  EXPECT_EQ(dos::Open("C:\\DIRLINK\\KEEP.TXT", dos::kOpenWrite, &handle), dos::kErrAccessDenied);
  // Opening through a file link for reading and writing is refused, while reading through it still
  // works.
  EXPECT_EQ(dos::Open("C:\\FILELINK", dos::kOpenReadWrite, &handle), dos::kErrAccessDenied);
  EXPECT_EQ(dos::MakeDirectory("C:\\DIRLINK\\SUB"), dos::kErrAccessDenied);
  EXPECT_EQ(dos::Rename("C:\\DIRLINK\\KEEP.TXT", "C:\\KEEP.TXT"), dos::kErrAccessDenied);
  EXPECT_EQ(ReadDos("C:\\FILELINK"), "data");
  // Rename, delete and remove act on the links themselves.
  ASSERT_EQ(dos::Rename("C:\\FILELINK", "C:\\OTHER"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_symlink(Host("other")));
  ASSERT_EQ(dos::Delete("C:\\OTHER"), dos::kOk);
  EXPECT_EQ(ReadHost("file.txt"), "data");
  // RemoveDirectory on a directory link removes just the link; the target directory and its file
  // stay.
  ASSERT_EQ(dos::RemoveDirectory("C:\\DIRLINK"), dos::kOk);
  EXPECT_FALSE(Exists("dirlink"));
  EXPECT_EQ(ReadHost("target/keep.txt"), "keep");
}

TEST_F(DosOps, AttributesRoundTrip) {
  Write("f.txt", "f");
  Write(".hidden", "h");
  Write("d/x", "x");
  Mount();
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\F.TXT", &attribute), dos::kOk);
  // A plain file with no stored attribute reads as archive only.
  EXPECT_EQ(attribute, dos::kAttrArchive);
  // The host name ".hidden" appears under a generated short name and is reported hidden because
  // its name starts with a dot.
  ASSERT_EQ(dos::GetAttributes("C:\\HIDDEN~1", &attribute), dos::kOk);
  EXPECT_EQ(attribute, dos::kAttrHidden | dos::kAttrArchive);
  ASSERT_EQ(dos::GetAttributes("C:\\D", &attribute), dos::kOk);
  EXPECT_EQ(attribute, dos::kAttrDirectory);
  // Each value is set and read back unchanged; the last one stays on the file, so the stat below
  // sees its read-only state in the mode.
  for (const uint8_t wanted : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x02}, uint8_t{0x04},
                               uint8_t{0x20}, uint8_t{0x27}, uint8_t{0x21}}) {
    ASSERT_EQ(dos::SetAttributes("C:\\F.TXT", wanted), dos::kOk);
    ASSERT_EQ(dos::GetAttributes("C:\\F.TXT", &attribute), dos::kOk);
    EXPECT_EQ(attribute, wanted);
  }
  struct stat st;
  ASSERT_EQ(stat(Host("f.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);  // read-only is the write bits
  // The directory bit cannot be set on a file.
  EXPECT_EQ(dos::SetAttributes("C:\\F.TXT", dos::kAttrDirectory), dos::kErrAccessDenied);
}

TEST_F(DosOps, SambaAttributeForms) {
  struct Case {
    std::vector<uint8_t> value;
    uint8_t attribute;
  } cases[] = {
      {{'0', 'x', '2', '2'}, 0x22},
      {{'0', 'x', '6', 0}, 0x06},
      // Newer blob: the text, then version 4 and its record.
      {{'0', 'x', '2', 0, 4, 0, 4, 0, 0x11, 0, 0, 0, 0x02, 0, 0, 0}, 0x02},
      // Version 1 record: attributes first.
      {{1, 0, 1, 0, 0x04, 0, 0, 0}, 0x04},
      // Version 3 record: flags, then attributes.
      {{3, 0, 3, 0, 0xFF, 0xFF, 0, 0, 0x22, 0, 0, 0}, 0x22},
  };
  // The output is filled with 0xFF first, so a parse that succeeded without writing would not
  // match any expected value.
  for (const Case& c : cases) {
    uint8_t attribute = 0xFF;
    ASSERT_TRUE(dosattr::ParseDosAttrib(c.value.data(), c.value.size(), &attribute));
    EXPECT_EQ(attribute, c.attribute);
  }
  uint8_t attribute = 0;
  EXPECT_FALSE(dosattr::ParseDosAttrib("junk", 4, &attribute));
  // Read from the file system.
  Write("s.txt", "s");
  const char text[] = "0x4";
  // Three bytes are stored, without the terminating NUL; the rest of the test is skipped where the
  // host folder takes no extended attributes.
  if (setxattr(Host("s.txt").c_str(), xattrkeys::kDosAttributes, text, 3, 0) != 0) GTEST_SKIP() << "no xattrs";
  Mount();
  ASSERT_EQ(dos::GetAttributes("C:\\S.TXT", &attribute), dos::kOk);
  EXPECT_EQ(attribute, dos::kAttrSystem);
}

TEST_F(DosOps, AttributesKeptInMemoryWithoutXattrs) {
  Write("f.txt", "f");
  Mount();
  // Every setxattr from the first call on fails as unsupported, as on a file system without
  // extended attributes.
  dosfaults::FailFrom(dossys::Call::kSetxattr, 1, ENOTSUP);
  // SetAttributes still succeeds, and the value read back is exactly the one set, with no archive
  // bit added.
  ASSERT_EQ(dos::SetAttributes("C:\\F.TXT", dos::kAttrHidden), dos::kOk);
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\F.TXT", &attribute), dos::kOk);
  EXPECT_EQ(attribute, dos::kAttrHidden);
}

TEST_F(DosOps, DatesClampTo1980And2107) {
  struct Case {
    int year;
    uint16_t date;
  } cases[] = {
      {1970, (0 << 9) | (1 << 5) | 1},
      {1979, (0 << 9) | (1 << 5) | 1},
      {1997, (17 << 9) | (3 << 5) | 5},
      {2107, (127 << 9) | (3 << 5) | 5},
      {2200, (127 << 9) | (12 << 5) | 31},
  };
  for (const Case& c : cases) {
    struct tm local {};
    // Each case is 5 March of its year at 13:14:15 local time, with daylight saving left for
    // mktime to decide.
    local.tm_year = c.year - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 13;
    local.tm_min = 14;
    local.tm_sec = 15;
    local.tm_isdst = -1;
    uint16_t date = 0;
    uint16_t time = 0;
    dosattr::ToDos(mktime(&local), &date, &time);
    // Years before 1980 clamp to 1 January 1980 and years after 2107 to 31 December 2107; 1997
    // gives year field 17, month 3, day 5.
    EXPECT_EQ(date, c.date) << c.year;
    // Time and round trip are checked only for unclamped years: 15 seconds is stored as 7
    // two-second units, so FromDos gives 13:14:14, one second before the original.
    if (c.year >= 1980 && c.year <= 2107) {
      EXPECT_EQ(time, (13 << 11) | (14 << 5) | 7);
      EXPECT_EQ(dosattr::FromDos(date, time), mktime(&local) - 1);
    }
  }
}

TEST_F(DosOps, FileTimesThroughHandles) {
  Write("f.txt", "f");
  Mount();
  int handle = -1;
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::kOpenReadWrite, &handle), dos::kOk);
  const uint16_t date = (17 << 9) | (3 << 5) | 5;
  const uint16_t time = (13 << 11) | (14 << 5) | 7;
  // SetFileTime takes time before date, the same order GetFileTime returns them.
  ASSERT_EQ(dos::SetFileTime(handle, time, date), dos::kOk);
  uint16_t gotTime = 0;
  uint16_t gotDate = 0;
  ASSERT_EQ(dos::GetFileTime(handle, &gotTime, &gotDate), dos::kOk);
  EXPECT_EQ(gotDate, date);
  EXPECT_EQ(gotTime, time);
  dos::Close(handle);
  dos::FindData data;
  ASSERT_EQ(dos::FindFirst("C:\\F.TXT", 0, &data), dos::kOk);
  // The time set through the handle is still there after Close, as the directory search shows.
  EXPECT_EQ(data.date, date);
}

}  // namespace

namespace {

// DOS date and time of a host time as the C library's local time gives them, without clamping
// (the cases stay inside 1980 to 2107).
std::pair<uint16_t, uint16_t> Expected(time_t when) {
  struct tm t {};
  localtime_r(&when, &t);
  // tm_year counts from 1900 and the DOS year from 1980, hence minus 80; tm_mon is zero-based,
  // hence plus 1; seconds are stored in two-second units.
  return {static_cast<uint16_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday),
          static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2)};
}

}  // namespace

// Times converted one after another within a minute, across its ends and back: each as the
// local time gives it, whatever was converted before.
TEST(DosTimes, EachTimeAsTheLocalTimeGivesIt) {
  const time_t minute = 1'700'000'040;  // a whole minute in 2023
  // The times go forward and back across both ends of one minute, then to a time 180 days later,
  // so a conversion cannot lean on the one before it.
  const time_t cases[] = {minute,      minute + 59, minute + 1,  minute + 60, minute - 1,
                          minute + 30, minute + 61, minute + 30, 946'684'799, 946'684'800,
                          minute + 3600 * 24 * 180};
  for (const time_t when : cases) {
    uint16_t date = 0;
    uint16_t time = 0;
    dosattr::ToDos(when, &date, &time);
    EXPECT_EQ(std::make_pair(date, time), Expected(when)) << when;
  }
  uint16_t date = 0;
  uint16_t time = 0;
  // A time before 1980 clamps to the first DOS date, 1 January 1980 at midnight.
  dosattr::ToDos(-1, &date, &time);  // before 1980: the first DOS date
  EXPECT_EQ(date, 1 << 5 | 1);
  EXPECT_EQ(time, 0);
}

// The drive table: --drive values, the start directory, current directories, free space,
// version and the long-name support test.
#include "platform/machine/machine.h"
#include "tests/unit/dos_fixture.h"

namespace {

// Test fixture that also puts the machine settings back to their defaults after each test, so a
// test that switches to DOS 6 without long names does not carry that into the next one.
class DosDrive : public DosFixture {
 protected:
  void TearDown() override {
    machine::Configure(machine::Settings{});
    DosFixture::TearDown();
  }
  // Drive numbers here are one-based (3 is C:, 5 is E:), and 0 means the current drive; the path
  // comes back without drive letter or leading backslash, so a root reads as "". A failure gives
  // "<error>" so that it shows as a mismatch instead of ending the test.
  static std::string Current(int drive = 0) {
    char path[dos::kMaxPath];
    if (dos::GetCurrentDirectory(drive, path, sizeof path) != dos::kOk) return "<error>";
    return path;
  }
};

TEST_F(DosDrive, DriveOptionsAreCheckedWhenGiven) {
  struct Case {
    const char* value;
    bool ok;
  } cases[] = {
      {"E=/tmp", true},          {"e=/tmp,ro,removable", true},
      {"E=/tmp,label=MYDISK", true}, {"E=/tmp,free=123", true},
      {"E=/tmp,notready", true}, {"E=", true},
      {"E", false},              {"1=/tmp", false},
      {"E=/tmp,bogus", false},   {"E=/tmp,free=12x", false},
      {"E=/tmp,label=TWELVECHARSX", false}, {"E=,ro", false},
  };
  // Every rejected value must also leave a message in the error buffer; accepted values are not
  // checked for one.
  for (const Case& c : cases) {
    char error[200] = "";
    EXPECT_EQ(doshost::AddDriveOption(c.value, error, sizeof error) == 0, c.ok) << c.value;
    if (!c.ok) {
      EXPECT_NE(error[0], '\0') << c.value;
    }
  }
  // Only the syntax is checked when an option is added: a missing directory is accepted here and
  // is reported, by its path, only when SetUp fails with -1.
  doshost::Reset();
  char error[200] = "";
  ASSERT_EQ(doshost::AddDriveOption("E=/no/such/dir", error, sizeof error), 0);
  EXPECT_EQ(doshost::SetUp("/bin/true", "/", "/", error, sizeof error), -1);
  EXPECT_NE(std::string(error).find("/no/such/dir"), std::string::npos);
}

TEST_F(DosDrive, StartDirectoryThroughTheMostSpecificMapping) {
  Write("work/Deep Dir/x", "x");
  Mount({"E=%/work"}, root_ + "/work/Deep Dir");
  // CurrentDisk and SelectDisk count from zero, so 4 is E: while GetCurrentDirectory calls E: 5.
  EXPECT_EQ(dos::CurrentDisk(), 4);
  EXPECT_EQ(Current(), "DEEPDI~1");
  EXPECT_EQ(ReadDos("X"), "x");
  // C: (the scratch directory) also holds it, less specifically, and keeps its root.
  EXPECT_EQ(Current(3), "");
}

TEST_F(DosDrive, StartOutsideEveryMappingIsCRoot) {
  Write("a/x", "x");
  // The start directory "/" lies under neither mapping, so the current disk is 2, C:, at its root.
  Mount({"D=", "Z="}, "/");
  EXPECT_EQ(dos::CurrentDisk(), 2);
  EXPECT_EQ(Current(), "");
}

TEST_F(DosDrive, EachDriveKeepsItsCurrentDirectory) {
  Write("one/two/f.txt", "f");
  Mount({"E=%/one"});
  ASSERT_EQ(dos::ChangeDirectory("C:\\ONE\\TWO"), dos::kOk);
  // Changing the directory on E: while C: is current changes only E:'s own current directory.
  ASSERT_EQ(dos::ChangeDirectory("E:\\TWO"), dos::kOk);
  EXPECT_EQ(Current(3), "ONE\\TWO");
  EXPECT_EQ(Current(5), "TWO");
  // SelectDisk returns 26 here whichever letter it is given, even the unknown one below.
  EXPECT_EQ(dos::SelectDisk(4), 26);
  EXPECT_EQ(ReadDos("F.TXT"), "f");
  ASSERT_EQ(dos::ChangeDirectory(".."), dos::kOk);
  EXPECT_EQ(Current(), "");
  ASSERT_EQ(dos::ChangeDirectory("..\\..\\.."), dos::kOk);  // stops at the root
  EXPECT_EQ(Current(), "");
  EXPECT_EQ(dos::ChangeDirectory("E:\\NOPE"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("E:\\TWO\\F.TXT"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("Q:\\"), dos::kErrInvalidDrive);
  // Unknown letters leave the current drive alone.
  EXPECT_EQ(dos::SelectDisk(16), 26);
  EXPECT_EQ(dos::CurrentDisk(), 4);
  // The buffer cannot hold "ONE\TWO" for C:, so the call fails instead of cutting the path short.
  char small[3];
  EXPECT_EQ(dos::GetCurrentDirectory(3, small, sizeof small), dos::kErrPathNotFound);
}

TEST_F(DosDrive, FreeSpaceGeometryGivesTheRealFigureIn64Bits) {
  Mount({"E=%,free=5000000000"});
  dos::DiskFree free;
  ASSERT_EQ(dos::GetDiskFree(5, &free), dos::kOk);
  EXPECT_EQ(free.bytesPerSector, 512u);
  // The free figure is rounded down to whole clusters: the product lies within one cluster below
  // 5,000,000,000, which does not fit in 32 bits.
  const uint64_t cluster = uint64_t{free.bytesPerSector} * free.sectorsPerCluster;
  EXPECT_LE(uint64_t{free.freeClusters} * cluster, 5'000'000'000ull);
  EXPECT_GT(uint64_t{free.freeClusters} * cluster, 5'000'000'000ull - cluster);
  EXPECT_GE(free.totalClusters, free.freeClusters);
  ASSERT_EQ(dos::GetDiskFree(3, &free), dos::kOk);  // C:, the real figures
  EXPECT_GT(free.totalClusters, 0u);
  // A: has no disk and reports not ready with zero clusters; 17 is Q:, which is not a drive here.
  EXPECT_EQ(dos::GetDiskFree(1, &free), dos::kErrNotReady);  // A: without a disk
  EXPECT_EQ(free.totalClusters, 0u);
  EXPECT_EQ(dos::GetDiskFree(17, &free), dos::kErrInvalidDrive);
}

TEST_F(DosDrive, VersionAndLongNameSupport) {
  Mount();
  EXPECT_EQ(dos::DosVersion() & 0xFF, 7);
  char fileSystem[32];
  int maxName = 0;
  int maxPath = 0;
  ASSERT_EQ(dos::LfnVolumeInformation("C:\\", fileSystem, sizeof fileSystem, &maxName, &maxPath), dos::kOk);
  EXPECT_STREQ(fileSystem, "FAT");
  EXPECT_EQ(maxName, 255);
  EXPECT_EQ(maxPath, 260);
  // Turning off long names makes each long-name service fail with kErrInvalidFunction.
  machine::Settings plain;
  plain.dos = 6;
  plain.lfn = 0;
  machine::Configure(plain);
  EXPECT_EQ(dos::DosVersion() & 0xFF, 6);
  EXPECT_EQ(dos::LfnVolumeInformation("C:\\", fileSystem, sizeof fileSystem, &maxName, &maxPath),
            dos::kErrInvalidFunction);
  dos::LfnFindData data;
  int handle = -1;
  EXPECT_EQ(dos::LfnFindFirst("C:\\*.*", 0xFF, 0, &data, &handle), dos::kErrInvalidFunction);
  EXPECT_EQ(dos::LfnMakeDirectory("C:\\Long Name"), dos::kErrInvalidFunction);
}

TEST_F(DosDrive, FloppyVerifyIsCounted) {
  Mount({"B=%"});
  const int before = doshost::BiosVerifyCount();
  // B: is mapped, so verifying it gives 0; A: has no disk and gives 0x80, yet both calls are
  // counted.
  EXPECT_EQ(dos::BiosVerify(0), 0x80);
  EXPECT_EQ(dos::BiosVerify(1), 0);
  EXPECT_EQ(doshost::BiosVerifyCount() - before, 2);
}

}  // namespace

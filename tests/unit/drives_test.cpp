// Drives: SelectDrive's results and floppy retries, the scan, the disk-free record, labels.
#include "panels/drives.h"

#include "tests/unit/dos_fixture.h"

namespace {

// drives keeps its own state, current drive, drive list and retries, which is reset before and
// after each test so nothing carries over between tests.
class Drives : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    drives::Reset();
  }
  void TearDown() override {
    drives::Reset();
    DosFixture::TearDown();
  }
};

TEST_F(Drives, EmptyFloppyCostsExactlyTheRetryCount) {
  Mount();
  // Both retry settings are tried, each starting from C.
  for (const int32_t retries : {drives::kScanRetries, drives::kRunRetries}) {
    drives::SetFloppyRetries(retries);
    drives::SetCurrentDrive('C');
    const int before = doshost::BiosVerifyCount();
    EXPECT_EQ(drives::SelectDrive('A'), drives::kNoDisk);
    // An empty floppy costs exactly one BIOS verify per retry, no more.
    EXPECT_EQ(doshost::BiosVerifyCount() - before, retries);
    EXPECT_EQ(drives::CurrentDrive(), 'C');
    // CurrentDisk counts from zero, so C is 2 and A is 0; after the failed select both the letter
    // and the DOS disk stay on C.
    EXPECT_EQ(dos::CurrentDisk(), 2);
  }
}

TEST_F(Drives, MappedFloppyIsReadyAfterOneVerify) {
  Mount({"A=%"});
  const int before = doshost::BiosVerifyCount();
  EXPECT_EQ(drives::SelectDrive('A'), drives::kReady);
  // A mapped floppy answers the first verify, so no retries are spent.
  EXPECT_EQ(doshost::BiosVerifyCount() - before, 1);
  EXPECT_EQ(drives::CurrentDrive(), 'A');
  EXPECT_EQ(dos::CurrentDisk(), 0);
}

TEST_F(Drives, ScanOfDrivesAToDGivesABCD) {
  // "Z=" maps Z to nothing, so it is not listed, and E is not mounted; both are kNoDrive when
  // selected.
  Mount({"A=%", "B=%", "D=%", "Z="});
  drives::SetFloppyRetries(drives::kScanRetries);
  drives::ScanDrives();
  EXPECT_STREQ(drives::DriveList(), "ABCD");
  EXPECT_EQ(drives::DriveCount(), 4);
  EXPECT_EQ(drives::SelectDrive('E'), drives::kNoDrive);
  EXPECT_EQ(drives::SelectDrive('Z'), drives::kNoDrive);
}

TEST_F(Drives, ScanKeepsEmptyFloppiesAndNotReadyDrives) {
  Mount({"E=%,notready"});
  drives::ScanDrives();
  // E is listed though not ready, along with the empty A and B.
  EXPECT_STREQ(drives::DriveList(), "ABCDEZ");
}

TEST_F(Drives, NotReadyDriveSwitchesDosButNotTheLetter) {
  Mount({"E=%,notready"});
  ASSERT_EQ(drives::SelectDrive('C'), drives::kReady);
  EXPECT_EQ(drives::SelectDrive('E'), drives::kNotReady);
  // The failed select still leaves DOS on disk 4, E, while the panel letter stays C.
  EXPECT_EQ(dos::CurrentDisk(), 4);
  EXPECT_EQ(drives::CurrentDrive(), 'C');
  EXPECT_STREQ(drives::DriveLabel('E'), " <NOT READY>");
  // Reading E's label puts DOS back on the remembered drive C.
  EXPECT_EQ(dos::CurrentDisk(), 2);  // back on the remembered drive
}

TEST_F(Drives, LabelsShownWithoutTheirDot) {
  Mount({"E=%,label=LONGLABEL1X", "F=%,label=mydisk"});
  ASSERT_EQ(drives::SelectDrive('C'), drives::kReady);
  // Labels are shown upper case with a leading space, and an eleven-letter label without the dot
  // before its last three letters.
  EXPECT_STREQ(drives::DriveLabel('E'), " LONGLABEL1X");
  EXPECT_STREQ(drives::DriveLabel('F'), " MYDISK");
  EXPECT_STREQ(drives::DriveLabel('C'), " <UNLABELED>");
  EXPECT_STREQ(drives::DriveLabel('A'), " <NOT READY>");
  EXPECT_EQ(drives::CurrentDrive(), 'C');
}

TEST_F(Drives, DiskFreeRecordIn64Bits) {
  Mount({"E=%,free=10000000000"});
  drives::QueryDiskFree('E');
  const drives::DiskFreeRecord& r = drives::DiskFree();
  EXPECT_EQ(r.bytesPerSector, 512);
  EXPECT_EQ(r.bytesPerCluster, int64_t{r.bytesPerSector} * r.sectorsPerCluster);
  EXPECT_EQ(r.freeBytes, r.bytesPerCluster * r.availableClusters);
  // Free space above 32 bits is kept whole but rounded down to whole clusters, so it is at most
  // one cluster below the set amount.
  EXPECT_LE(r.freeBytes, 10'000'000'000LL);
  EXPECT_GT(r.freeBytes, 10'000'000'000LL - r.bytesPerCluster);
  EXPECT_GE(r.totalBytes, r.freeBytes);
  // A drive whose free space cannot be read leaves the record as it was.
  const drives::DiskFreeRecord before = r;
  // statvfs fails with EIO from the first call on, so the second query cannot read the drive.
  dosfaults::FailFrom(dossys::Call::kStatvfs, 1, EIO);
  drives::QueryDiskFree('E');
  EXPECT_EQ(drives::DiskFree().freeBytes, before.freeBytes);
  EXPECT_EQ(drives::DiskFree().totalClusters, before.totalClusters);
}

}  // namespace

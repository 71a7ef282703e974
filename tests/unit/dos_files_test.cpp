// Handles: open, create, read, write, seek, close, text mode, 64-bit sizes, injected faults.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tests/unit/dos_fixture.h"

namespace {

class DosFiles : public DosFixture {};

// Seeking 3 bytes back from the end of the 10-byte file lands at 7, so a read asking for 8 bytes
// gets only "789". The next read gets 0 bytes, which marks end of file rather than an error. Once
// the handle is closed, both Read and a second Close reject its number.
TEST_F(DosFiles, OpenReadSeekClose) {
  Write("data.bin", "0123456789");
  Mount();
  int handle = -1;
  ASSERT_EQ(dos::Open("C:\\DATA.BIN", dos::kOpenRead, &handle), dos::kOk);
  // The first file handle is expected to be 5 or above, so files never get the lowest numbers.
  EXPECT_GE(handle, 5);
  int64_t position = -1;
  ASSERT_EQ(dos::Seek(handle, -3, dos::kSeekEnd, &position), dos::kOk);
  EXPECT_EQ(position, 7);
  char buffer[8] = {};
  int done = 0;
  ASSERT_EQ(dos::Read(handle, buffer, 8, &done), dos::kOk);
  EXPECT_EQ(std::string(buffer, done), "789");
  ASSERT_EQ(dos::Read(handle, buffer, 8, &done), dos::kOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(dos::Close(handle), dos::kOk);
  EXPECT_EQ(dos::Read(handle, buffer, 8, &done), dos::kErrInvalidHandle);
  EXPECT_EQ(dos::Close(handle), dos::kErrInvalidHandle);
}

TEST_F(DosFiles, CreateWriteAndTheHandleTableLimit) {
  Mount();
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\NEW.TXT", 0, &handle), dos::kOk);
  int done = 0;
  ASSERT_EQ(dos::Write(handle, "abc", 3, &done), dos::kOk);
  EXPECT_EQ(done, 3);
  dos::Close(handle);
  EXPECT_EQ(ReadHost("new.txt"), "abc");
  std::vector<int> handles;
  // NEW.TXT is opened again and again until the handle table refuses. All of the handles are
  // closed afterwards, so the full table does not outlast this test.
  int result = dos::kOk;
  while ((result = dos::Open("C:\\NEW.TXT", dos::kOpenRead, &handle)) == dos::kOk) handles.push_back(handle);
  EXPECT_EQ(result, dos::kErrTooManyFiles);
  // Exactly 40 opens succeed before kErrTooManyFiles is returned.
  EXPECT_EQ(handles.size(), 40u);
  for (const int h : handles) dos::Close(h);
}

TEST_F(DosFiles, TextModeTranslatesLineEnds) {
  Write("dos.txt", "one\r\ntwo\r\n\r\nlone\rcr\r");
  Mount();
  // In text mode each CR LF pair is read as LF, and a lone CR stays as it is, including the one at
  // the very end. The blank line's CR LF CR LF becomes two LFs. ReadDos reads 7 bytes at a time,
  // so pairs split across two reads are covered too.
  EXPECT_EQ(ReadDos("C:\\DOS.TXT", dos::kOpenRead | dos::kOpenText), "one\ntwo\n\nlone\rcr\r");
  EXPECT_EQ(ReadDos("C:\\DOS.TXT"), "one\r\ntwo\r\n\r\nlone\rcr\r");
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\OUT.TXT", 0, &handle), dos::kOk);
  // Text mode can be switched on after a handle is made. Writes then expand each LF into CR LF,
  // yet done reports the caller's 4 bytes, not the 6 bytes that reach the host.
  ASSERT_EQ(dos::SetTextMode(handle, true), dos::kOk);
  int done = 0;
  ASSERT_EQ(dos::Write(handle, "a\nb\n", 4, &done), dos::kOk);
  EXPECT_EQ(done, 4);
  dos::Close(handle);
  EXPECT_EQ(ReadHost("out.txt"), "a\r\nb\r\n");
}

TEST_F(DosFiles, SizesBeyond4GiBAreKept) {
  Write("big.bin", "");
  // truncate grows the empty file to 5,000,000,000 bytes without writing data. That is past 2^32
  // (4,294,967,296), so the find record's size and the seek position must both hold 64 bits.
  ASSERT_EQ(truncate(Host("big.bin").c_str(), 5'000'000'000LL), 0);
  Mount();
  dos::FindData data;
  ASSERT_EQ(dos::FindFirst("C:\\BIG.BIN", 0, &data), dos::kOk);
  EXPECT_EQ(data.size, 5'000'000'000ULL);
  int handle = -1;
  ASSERT_EQ(dos::Open("C:\\BIG.BIN", dos::kOpenRead, &handle), dos::kOk);
  int64_t position = 0;
  ASSERT_EQ(dos::Seek(handle, 0, dos::kSeekEnd, &position), dos::kOk);
  EXPECT_EQ(position, 5'000'000'000LL);
  dos::Close(handle);
}

TEST_F(DosFiles, DiskFullOnTheThirdWriteIsAShortWrite) {
  Mount();
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\FULL.BIN", 0, &handle), dos::kOk);
  // Only the third host write call fails with ENOSPC, so the first two writes go through.
  dosfaults::FailNth(dossys::Call::kWrite, 3, ENOSPC);
  int done = 0;
  EXPECT_EQ(dos::Write(handle, "aaaa", 4, &done), dos::kOk);
  EXPECT_EQ(dos::Write(handle, "bbbb", 4, &done), dos::kOk);
  // The failed write reports kErrDiskFull and no bytes done. The fault strikes a single call, so
  // the write after it succeeds again.
  EXPECT_EQ(dos::Write(handle, "cccc", 4, &done), dos::kErrDiskFull);
  EXPECT_EQ(done, 0);
  EXPECT_LT(done, 4);
  EXPECT_EQ(dos::Write(handle, "dddd", 4, &done), dos::kOk);
  dos::Close(handle);
}

TEST_F(DosFiles, InjectedFaultsGiveTheirDosErrors) {
  Write("f.txt", "content");
  Mount();
  int handle = -1;
  ASSERT_EQ(dos::Open("C:\\F.TXT", dos::kOpenReadWrite, &handle), dos::kOk);
  char buffer[4];
  int done = 0;
  // Each fault maps its errno to a DOS error by the call it strikes: EIO on a read gives a read
  // fault, and EIO on a write gives a write fault.
  dosfaults::FailNth(dossys::Call::kRead, 1, EIO);
  EXPECT_EQ(dos::Read(handle, buffer, 4, &done), dos::kErrReadFault);
  dosfaults::FailNth(dossys::Call::kWrite, 1, EIO);
  EXPECT_EQ(dos::Write(handle, "x", 1, &done), dos::kErrWriteFault);
  dos::Close(handle);
  // The file's own open fails (the drive root is opened first, the directory kept open from
  // the last calls let go of).
  doshost::Idle();
  dosfaults::FailNth(dossys::Call::kOpenat, 2, EACCES);
  EXPECT_EQ(dos::Open("C:\\F.TXT", dos::kOpenRead, &handle), dos::kErrAccessDenied);
  // handle still held the number of the closed file, so this shows that a failed open writes -1
  // into it.
  EXPECT_EQ(handle, -1);
  dosfaults::FailNth(dossys::Call::kRenameat, 1, EACCES);
  EXPECT_EQ(dos::Rename("C:\\F.TXT", "C:\\G.TXT"), dos::kErrAccessDenied);
  // EXDEV from the host rename becomes not-same-device.
  dosfaults::FailNth(dossys::Call::kRenameat, 1, EXDEV);
  EXPECT_EQ(dos::Rename("C:\\F.TXT", "C:\\G.TXT"), dos::kErrNotSameDevice);
  // Neither failed rename moved the file.
  EXPECT_EQ(ReadHost("f.txt"), "content");
  // The drive goes away: its root cannot be opened, listed or asked for its free space any more.
  dosfaults::FailFrom(dossys::Call::kOpenat, 1, ENOENT);
  dosfaults::FailFrom(dossys::Call::kGetdents, 1, ENOENT);
  dosfaults::FailFrom(dossys::Call::kStatvfs, 1, ENOENT);
  // Once the root cannot be opened, the open reports the drive not ready rather than file not
  // found, and so does the free-space query for drive 3.
  EXPECT_EQ(dos::Open("C:\\F.TXT", dos::kOpenRead, &handle), dos::kErrNotReady);
  dos::DiskFree free;
  EXPECT_EQ(dos::GetDiskFree(3, &free), dos::kErrNotReady);
}

TEST_F(DosFiles, OpenRefusesDirectoriesDevicesAndReadOnlyFilesForWriting) {
  Write("ro.txt", "r");
  chmod(Host("ro.txt").c_str(), 0444);
  ASSERT_EQ(mkfifo(Host("pipe").c_str(), 0644), 0);
  Mount();
  int handle = -1;
  // BIN is the directory Mount makes and PIPE is a FIFO. Both are refused even for reading.
  EXPECT_EQ(dos::Open("C:\\BIN", dos::kOpenRead, &handle), dos::kErrAccessDenied);
  EXPECT_EQ(dos::Open("C:\\PIPE", dos::kOpenRead, &handle), dos::kErrAccessDenied);
  // The read-only file is refused for writing and also for Create, which would truncate it. Its
  // content is checked to be untouched.
  EXPECT_EQ(dos::Open("C:\\RO.TXT", dos::kOpenWrite, &handle), dos::kErrAccessDenied);
  EXPECT_EQ(dos::Create("C:\\RO.TXT", 0, &handle), dos::kErrAccessDenied);
  EXPECT_EQ(ReadHost("ro.txt"), "r");
}

}  // namespace

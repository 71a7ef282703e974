// A burst of calls (a command between two waits for the user): what the services read from the
// host once in a burst is used again until the next wait, the layer's own changes included,
// and looked at again after it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/tables/dos_attr.h"
#include "platform/host/dos_sys.h"
#include "tests/unit/dos_fixture.h"
#include "tests/unit/host_call_budget.h"

namespace {

class DosBurst : public DosFixture {
 protected:
  static int Calls(dossys::Call kind) { return dosfaults::CallCount(kind); }
  // The host calls that look a path up or read a directory, in all.
  static int Lookups() {
    int n = 0;
    for (const dossys::Call c : budget::kLookups) n += Calls(c);
    return n;
  }
  static uint64_t FreeBytes(int drive) {
    dos::DiskFree free{};
    if (dos::GetDiskFree(drive, &free) != dos::kOk) return 0;
    return uint64_t{free.freeClusters} * free.sectorsPerCluster * free.bytesPerSector;
  }
  // Copies E:\name to F:\ as the copy engine does: the source read, the copy begun, written,
  // given its source's bits and placed.
  static int CopyOne(const char* name) {
    const std::string source = std::string("E:\\") + name;
    int in = -1;
    if (const int error = dos::Open(source.c_str(), dos::kOpenRead, &in); error != dos::kOk) return error;
    char buffer[256];
    int got = 0;
    const int read = dos::Read(in, buffer, sizeof buffer, &got);
    dos::Close(in);
    if (read != dos::kOk) return read;
    int out = -1;
    if (const int error = dos::CopyBegin("F:\\", &out); error != dos::kOk) return error;
    int put = 0;
    if (const int error = dos::Write(out, buffer, got, &put); error != dos::kOk) {
      dos::CopyDrop(out);
      return error;
    }
    (void)dos::CopyCarry(out, source.c_str(), false);
    char alias[13];
    return dos::CopyPlace(out, source.c_str(), "F:\\", true, true, alias);
  }
};

// The same path named again and again within a burst: its directories and free space are read
// from the host once; after the machine waited for the user, once more.
TEST_F(DosBurst, APathNamedAgainInABurstIsLookedUpOnce) {
  Write("a/b/f.txt", "text");
  Mount();
  dosdir::SetSettleTime(0);
  ASSERT_EQ(ReadDos("C:\\A\\B\\F.TXT"), "text");
  ASSERT_GT(FreeBytes(3), 0u);
  const int lookups = Lookups();
  const int statvfs = Calls(dossys::Call::kStatvfs);
  const budget::Spend looks("a path named again within a burst", budget::kLookups);
  const budget::Spend space("free space asked again within a burst", {dossys::Call::kStatvfs});
  uint8_t attribute = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kOk);
    EXPECT_EQ(List("C:\\A\\B\\F.TXT"), std::vector<std::string>{"F.TXT"});
    EXPECT_GT(FreeBytes(3), 0u);
  }
  EXPECT_TRUE(looks.WithinBudget());
  EXPECT_TRUE(space.WithinBudget());
  doshost::Idle();
  EXPECT_GT(FreeBytes(3), 0u);
  EXPECT_EQ(Calls(dossys::Call::kStatvfs), statvfs + 1);
  EXPECT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kOk);
  EXPECT_GT(Lookups(), lookups);
}

// The free space read once in a burst less what the layer wrote since; read again after
// anything that may give space back, and after a wait.
TEST_F(DosBurst, FreeSpaceFollowsTheLayersOwnChanges) {
  constexpr int kBytes = 256 * 1024;
  const std::string data(kBytes, 'x');
  struct Case {
    const char* what;
    bool freesSpace;  // the figure is read from the host again
    bool shrinks;     // by at least kBytes, without reading it again
  };
  const Case cases[] = {
      {"write", false, true},
      {"delete", true, false},
      {"create over", true, false},
      {"wait", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("old.bin", data);
    Mount();
    const uint64_t before = FreeBytes(3);
    ASSERT_GT(before, uint64_t{kBytes});
    const int statvfs = Calls(dossys::Call::kStatvfs);
    const std::string what = c.what;
    int handle = -1;
    int done = 0;
    if (what == "write") {
      ASSERT_EQ(dos::Create("C:\\NEW.BIN", 0, &handle), dos::kOk);
      ASSERT_EQ(dos::Write(handle, data.data(), kBytes, &done), dos::kOk);
      dos::Close(handle);
    } else if (what == "delete") {
      ASSERT_EQ(dos::Delete("C:\\OLD.BIN"), dos::kOk);
    } else if (what == "create over") {
      ASSERT_EQ(dos::Create("C:\\OLD.BIN", 0, &handle), dos::kOk);
      dos::Close(handle);
    } else {
      doshost::Idle();
    }
    const uint64_t after = FreeBytes(3);
    EXPECT_EQ(Calls(dossys::Call::kStatvfs), statvfs + (c.freesSpace ? 1 : 0));
    if (c.shrinks) {
      EXPECT_LE(after, before - kBytes);
    }
    std::filesystem::remove(Host("new.bin"));
    std::filesystem::remove(Host("old.bin"));
  }
}

// A file system without user attributes says so once: its other directories' entries are not
// asked one by one, and their attributes are the ones their names and modes give.
TEST_F(DosBurst, AFileSystemWithoutStoredAttributesIsAskedOnce) {
  for (const char* name : {"a/one.txt", "a/two.txt", "b/three.txt", "b/.hidden"}) Write(name, "x");
  Mount();
  dosfaults::FailFrom(dossys::Call::kGetxattr, 1, ENOTSUP);
  EXPECT_EQ(List("C:\\A\\*.*"), (std::vector<std::string>{".", "..", "ONE.TXT", "TWO.TXT"}));
  EXPECT_EQ(List("C:\\B\\*.*"), (std::vector<std::string>{".", "..", "HIDDEN~1", "THREE.TXT"}));
  EXPECT_EQ(Calls(dossys::Call::kGetxattr), 1);
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\B\\HIDDEN~1", &attribute), dos::kOk);
  EXPECT_EQ(attribute & (dos::kAttrHidden | dos::kAttrArchive), dos::kAttrHidden | dos::kAttrArchive);
}

// Copies into one directory in one burst: each carries its own source's permission bits, also
// where the directory's bits were learned from an earlier copy.
TEST_F(DosBurst, CopiesInABurstCarryEachSourcesBits) {
  const mode_t mask = ::umask(022);
  const struct {
    const char* name;
    mode_t source;
    mode_t copy;
  } cases[] = {
      {"plain.txt", 0644, 0644},
      {"group.txt", 0640, 0640},
      {"run.sh", 0755, 0755},
      {"own.txt", 0600, 0600},
      {"ro.txt", 0444, 0644},  // writable by its owner until its attribute makes it read-only
  };
  for (const auto& c : cases) {
    Write(std::string("e/") + c.name, c.name);
    ASSERT_EQ(::chmod(Host(std::string("e/") + c.name).c_str(), c.source), 0);
  }
  std::filesystem::create_directories(Host("f"));
  Mount({"E=%/e", "F=%/f"});
  dosdir::SetSettleTime(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dosName = c.name;
    for (char& ch : dosName) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(CopyOne(dosName.c_str()), dos::kOk);
    struct stat st {};
    ASSERT_EQ(::stat(Host(std::string("f/") + c.name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.copy);
    EXPECT_EQ(ReadHost(std::string("f/") + c.name), c.name);
  }
  ::umask(mask);
}

// Whether a copy's target directory is still inside its drive is asked of the host once a file,
// however many times the file's copy names the directory (the question before it, its begin,
// its placing), and again for the next file, since another program may have moved it meanwhile.
TEST_F(DosBurst, ATargetIsCheckedInsideItsDriveOnceAFile) {
  for (const char* name : {"e/a.txt", "e/b.txt", "e/c.txt"}) Write(name, name);
  std::filesystem::create_directories(Host("f"));
  Mount({"E=%/e", "F=%/f"});
  int files = 0;
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) {
    SCOPED_TRACE(name);
    bool exists = true;
    uint64_t size = 0;
    uint16_t date = 0, time = 0;
    const std::string source = std::string("E:\\") + name;
    ASSERT_EQ(dos::CopyTarget(source.c_str(), "F:\\", true, &exists, &size, &date, &time),
              dos::kOk);
    EXPECT_FALSE(exists);
    ASSERT_EQ(CopyOne(name), dos::kOk);
    EXPECT_EQ(Calls(dossys::Call::kReadlinkat), ++files);
  }
}

}  // namespace

// A walk lists a directory, then each subdirectory: entering one costs only its own level, not a
// walk from the root again; listing the parent again costs nothing. After a wait, a directory
// replaced from outside under the same name is found as it now is.
TEST_F(DosBurst, AWalkIntoASubdirectoryOpensOnlyItsOwnLevel) {
  Write("a/b/c1/f.txt", "f");
  Write("a/b/c2/g.txt", "g");
  Mount();
  dosdir::SetSettleTime(0);
  ASSERT_EQ(List("C:\\A\\B\\*.*"), (std::vector<std::string>{".", "..", "C1", "C2"}));
  const budget::Spend opens("a walk into a subdirectory", {dossys::Call::kOpenat});
  EXPECT_EQ(List("C:\\A\\B\\C1\\*.*"), (std::vector<std::string>{".", "..", "F.TXT"}));
  EXPECT_TRUE(opens.WithinBudget());
  const budget::Spend looks("a directory listed again within a burst", budget::kLookups);
  EXPECT_EQ(List("C:\\A\\B\\*.*"), (std::vector<std::string>{".", "..", "C1", "C2"}));
  EXPECT_TRUE(looks.WithinBudget());
  std::filesystem::rename(Host("a/b"), Host("a/old"));
  Write("a/b/c2/h.txt", "h");
  doshost::Idle();
  EXPECT_EQ(List("C:\\A\\B\\C2\\*.*"), (std::vector<std::string>{".", "..", "H.TXT"}));
  EXPECT_EQ(List("C:\\A\\B\\C1\\*.*"), std::vector<std::string>{});
  EXPECT_EQ(List("C:\\A\\OLD\\C1\\*.*"), (std::vector<std::string>{".", "..", "F.TXT"}));
}

// The date "." shows is the directory's own, also when the layer has just changed the
// directory and its table is taken as it is.
TEST_F(DosBurst, TheDotDateFollowsTheLayersOwnChanges) {
  Write("d/old.txt", "x");
  const struct timespec old[2] = {{978'307'200, 0}, {978'307'200, 0}};  // 2001-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, Host("d").c_str(), old, 0), 0);
  Mount();
  dosdir::SetSettleTime(0);
  const auto dotDate = [] {
    dos::FindData data{};
    const int result = dos::FindFirst("C:\\D\\*.*", 0x37, &data);
    dos::FindClose(&data);
    return result == dos::kOk && std::string(data.name) == "." ? data.date : uint16_t{0};
  };
  const auto hostDate = [this] {
    struct stat st {};
    uint16_t date = 0;
    uint16_t time = 0;
    if (stat(Host("d").c_str(), &st) == 0) dosattr::ToDos(st.st_mtime, &date, &time);
    return date;
  };
  ASSERT_EQ(dotDate(), hostDate());
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\D\\NEW.TXT", 0, &handle), dos::kOk);
  dos::Close(handle);
  EXPECT_NE(hostDate(), (2001 - 1980) << 9 | 1 << 5 | 1);
  EXPECT_EQ(dotDate(), hostDate());
}

// Paths named again within a burst are not looked up again, but a change through the layer to
// any directory on their way is seen at once, and a change elsewhere leaves them right.
TEST_F(DosBurst, APathIsLookedUpAgainAfterADirectoryOnItsWayChanges) {
  Write("a/b/f.txt", "text");
  Write("other/g.txt", "x");
  Mount();
  dosdir::SetSettleTime(0);
  uint8_t attribute = 0;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kOk);
  ASSERT_EQ(dos::Delete("C:\\OTHER\\G.TXT"), dos::kOk);
  EXPECT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kOk);
  EXPECT_EQ(dos::GetAttributes("C:\\OTHER\\G.TXT", &attribute), dos::kErrFileNotFound);

  ASSERT_EQ(dos::Rename("C:\\A", "C:\\Z"), dos::kOk);  // the top of the way
  EXPECT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kErrPathNotFound);
  EXPECT_EQ(dos::GetAttributes("C:\\Z\\B\\F.TXT", &attribute), dos::kOk);
  EXPECT_EQ(dos::GetAttributes("C:\\Z\\B\\F.TXT", &attribute), dos::kOk);

  ASSERT_EQ(dos::Rename("C:\\Z\\B", "C:\\Z\\C"), dos::kOk);  // a level in between
  EXPECT_EQ(dos::GetAttributes("C:\\Z\\B\\F.TXT", &attribute), dos::kErrPathNotFound);
  EXPECT_EQ(dos::GetAttributes("C:\\Z\\C\\F.TXT", &attribute), dos::kOk);
  EXPECT_EQ(dos::GetAttributes("C:\\Z\\C\\F.TXT", &attribute), dos::kOk);

  ASSERT_EQ(dos::Delete("C:\\Z\\C\\F.TXT"), dos::kOk);  // the name itself
  EXPECT_EQ(dos::GetAttributes("C:\\Z\\C\\F.TXT", &attribute), dos::kErrFileNotFound);
  EXPECT_TRUE(std::filesystem::exists(Host("z/c")));
}

// A directory named a moment ago keeps being used while names inside it come and go: a name
// made, removed or named another way in it is answered as a fresh lookup would answer it.
TEST_F(DosBurst, NamesInADirectoryNamedJustNowAreLookedUpAsTheyAreNow) {
  Write("a/b/f.txt", "text");
  Write("a/b/sub/s.txt", "s");
  Mount();
  dosdir::SetSettleTime(0);
  uint8_t attribute = 0;
  const auto answer = [&attribute](const char* path) { return dos::GetAttributes(path, &attribute); };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(answer("C:\\A\\B\\F.TXT"), dos::kOk);
  EXPECT_EQ(answer("C:\\A\\B\\G.TXT"), dos::kErrFileNotFound);
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\A\\B\\G.TXT", 0, &handle), dos::kOk);
  dos::Close(handle);
  EXPECT_EQ(answer("C:\\A\\B\\G.TXT"), dos::kOk);
  EXPECT_EQ(answer("C:\\A\\B\\F.TXT"), dos::kOk);

  // Other ways of naming a sibling, each answered alike after the directory was named and
  // after a wait that lets go of everything remembered.
  const char* const kPaths[] = {"C:\\A\\B\\G.TXT.", "C:\\A\\B\\g.txt", "C:\\A\\B\\..", "C:\\A\\B\\.",
                                "C:\\A\\B\\*.TXT", "C:\\A\\B\\NONE", "C:\\A\\B\\F.TXT\\X", "C:\\A\\B\\SUB",
                                "C:\\A\\B\\SUB\\S.TXT", "C:\\A\\B\\SUB\\..\\F.TXT", "C:/A/B/F.TXT"};
  for (const char* path : kPaths) {
    doshost::Idle();
    const int fresh = answer(path);
    const uint8_t freshAttribute = attribute;
    doshost::Idle();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(answer("C:\\A\\B\\F.TXT"), dos::kOk);
    EXPECT_EQ(answer(path), fresh) << path;
    EXPECT_EQ(attribute, freshAttribute) << path;
  }

  // Paths whose text ends in a directory other than the one they name stand for no sibling.
  for (const char* path : {"C:\\A\\B\\..", "C:\\A\\B\\", "C:\\A\\B\\.", "C:\\A\\B\\SUB\\..", "C:\\A\\B\\SUB\\"}) {
    doshost::Idle();
    for (int i = 0; i < 3; ++i) (void)answer(path);
    EXPECT_EQ(answer("C:\\A\\B\\F.TXT"), dos::kOk) << path;
    EXPECT_EQ(answer("C:\\A\\B\\SUB\\S.TXT"), dos::kOk) << path;
    EXPECT_EQ(answer("C:\\A\\B\\S.TXT"), dos::kErrFileNotFound) << path;
  }

  ASSERT_EQ(dos::Delete("C:\\A\\B\\G.TXT"), dos::kOk);
  EXPECT_EQ(answer("C:\\A\\B\\G.TXT"), dos::kErrFileNotFound);
  ASSERT_EQ(dos::Rename("C:\\A\\B", "C:\\A\\C"), dos::kOk);
  EXPECT_EQ(answer("C:\\A\\B\\F.TXT"), dos::kErrPathNotFound);
  EXPECT_EQ(answer("C:\\A\\B\\NEW.TXT"), dos::kErrPathNotFound);
  EXPECT_EQ(answer("C:\\A\\C\\F.TXT"), dos::kOk);
}

// Directories a path passes through are read once a burst even when another program changed
// them a moment ago (too lately for their times to show a further change); after a wait such a
// change is seen.
TEST_F(DosBurst, DirectoriesOnTheWayAreReadOnceABurstHoweverLatelyTheyChanged) {
  Write("a/b/f.txt", "text");
  Mount();  // the host was just written: no directory's times have settled
  int handle = -1;
  ASSERT_EQ(dos::Create("C:\\A\\B\\MINE.TXT", 0, &handle), dos::kOk);  // b's last change is ours
  dos::Close(handle);
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kOk);
  const budget::Spend reads("a directory named again within a burst however lately it changed",
                            {dossys::Call::kGetdents});
  for (const char* name : {"C:\\A\\B\\F.TXT", "C:\\A\\B\\MINE.TXT", "C:\\A\\B\\F.TXT"}) {
    EXPECT_EQ(dos::GetAttributes(name, &attribute), dos::kOk) << name;
  }
  EXPECT_EQ(dos::GetAttributes("C:\\A\\B\\NONE.TXT", &attribute), dos::kErrFileNotFound);
  EXPECT_TRUE(reads.WithinBudget());

  std::filesystem::rename(Host("a/b"), Host("a/c"));
  doshost::Idle();
  EXPECT_EQ(dos::GetAttributes("C:\\A\\B\\F.TXT", &attribute), dos::kErrPathNotFound);
  EXPECT_EQ(dos::GetAttributes("C:\\A\\C\\F.TXT", &attribute), dos::kOk);
}

// A walk names the directory it is in by the 8.3 names on its way. A sibling before it going
// (the walk's own removal) would give it a lower numeric tail in a fresh reading, and its old name
// to the sibling after it: once the parent's table has left the cache for the many directories
// the walk went through since, the parent read again still gives each its name.
TEST_F(DosBurst, ADirectoryKeepsItsNameWhenASiblingGoesAndItsParentLeavesTheCache) {
  for (const char* sibling : {"a", "b", "c"}) {
    Write(std::string("p/long directory ") + sibling + "/f.txt", sibling);
  }
  for (int i = 0; i < 24; ++i) Write("other" + std::to_string(i) + "/x.txt", "x");
  Mount();
  dosdir::SetSettleTime(0);
  ASSERT_EQ(List("C:\\P\\*.*"),
            (std::vector<std::string>{".", "..", "LONGDI~1", "LONGDI~2", "LONGDI~3"}));
  ASSERT_EQ(dos::Delete("C:\\P\\LONGDI~1\\F.TXT"), dos::kOk);
  ASSERT_EQ(dos::RemoveDirectory("C:\\P\\LONGDI~1"), dos::kOk);
  EXPECT_EQ(ReadDos("C:\\P\\LONGDI~2\\F.TXT"), "b");
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(List(("C:\\OTHER" + std::to_string(i) + "\\*.*").c_str()).size(), 3u);
  }
  EXPECT_EQ(ReadDos("C:\\P\\LONGDI~2\\F.TXT"), "b");
  EXPECT_EQ(ReadDos("C:\\P\\LONGDI~3\\F.TXT"), "c");
  EXPECT_EQ(List("C:\\P\\*.*"), (std::vector<std::string>{".", "..", "LONGDI~2", "LONGDI~3"}));
}

// Two drives show one directory: a name the layer makes through one of them shows through both
// in the same burst.
TEST_F(DosBurst, ANameMadeThroughOneDriveShowsThroughAnotherOverTheSameDirectory) {
  Write("d/old.txt", "x");
  Mount({"E=%/d", "F=%/d"});
  dosdir::SetSettleTime(0);
  ASSERT_EQ(List("E:\\*.*"), std::vector<std::string>{"OLD.TXT"});
  ASSERT_EQ(List("F:\\*.*"), std::vector<std::string>{"OLD.TXT"});
  ASSERT_EQ(dos::MakeDirectory("F:\\NEW"), dos::kOk);
  ASSERT_EQ(dos::MakeDirectory("E:\\TWO"), dos::kOk);
  for (const char* drive : {"E:\\*.*", "F:\\*.*"}) {
    EXPECT_EQ(List(drive), (std::vector<std::string>{"NEW", "OLD.TXT", "TWO"})) << drive;
  }
}

// A host that gives the next directory made the inode number of the one removed last, as Linux
// file systems often do at once: the removed directory is put aside, and the next one made is
// that one put back under its new name, empty.
namespace {
std::string gAside;
int RemovePuttingAside(int dir, const char* name, int flags) {
  if ((flags & AT_REMOVEDIR) == 0) return ::unlinkat(dir, name, flags);
  return ::renameat(dir, name, AT_FDCWD, gAside.c_str());
}
int MakePuttingBack(int dir, const char* name, mode_t mode) {
  if (!std::filesystem::exists(gAside)) return ::mkdirat(dir, name, mode);
  return ::renameat(AT_FDCWD, gAside.c_str(), dir, name);
}
}  // namespace

// A directory made under the number of one just removed, here on another drive: nothing kept of
// the removed one is taken for the new one, whose names show as they are made.
TEST_F(DosBurst, ADirectoryMadeUnderTheNumberOfOneRemovedShowsItsOwnNames) {
  Write("e/old/x.txt", "x");
  std::filesystem::create_directories(Host("f"));
  Mount({"E=%/e", "F=%/f"});
  dosdir::SetSettleTime(0);
  gAside = Host("aside");
  dossys::Calls().unlinkat = RemovePuttingAside;
  dossys::Calls().mkdirat = MakePuttingBack;
  ASSERT_EQ(List("E:\\OLD\\*.*"), (std::vector<std::string>{".", "..", "X.TXT"}));
  ASSERT_EQ(dos::Delete("E:\\OLD\\X.TXT"), dos::kOk);
  ASSERT_EQ(dos::RemoveDirectory("E:\\OLD"), dos::kOk);
  ASSERT_EQ(dos::MakeDirectory("F:\\NEW"), dos::kOk);
  ASSERT_FALSE(std::filesystem::exists(gAside));
  for (const char* name : {"F:\\NEW\\A", "F:\\NEW\\B"}) {
    ASSERT_EQ(dos::MakeDirectory(name), dos::kOk) << name;
    uint8_t attribute = 0;
    EXPECT_EQ(dos::GetAttributes(name, &attribute), dos::kOk) << name;
  }
  EXPECT_EQ(List("F:\\NEW\\*.*"), (std::vector<std::string>{".", "..", "A", "B"}));
}

// A directory's table told to be read whole (a change to it the layer cannot name) is not taken
// as it is in the same burst.
TEST_F(DosBurst, ATableToldToBeReadWholeIsReadAgainInTheSameBurst) {
  Write("d/old.txt", "x");
  Mount();
  dosdir::SetSettleTime(0);
  ASSERT_EQ(List("C:\\D\\*.*"), (std::vector<std::string>{".", "..", "OLD.TXT"}));
  Write("d/new.txt", "y");
  struct stat st {};
  ASSERT_EQ(stat(Host("d").c_str(), &st), 0);
  dosdir::Invalidate(st.st_dev, st.st_ino);
  EXPECT_EQ(List("C:\\D\\*.*"), (std::vector<std::string>{".", "..", "NEW.TXT", "OLD.TXT"}));
}

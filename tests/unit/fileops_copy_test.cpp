// The copy engine and the copy and move commands on real scratch trees, with host calls that
// fail on purpose: an old target survives every failure, nothing partial is left behind, a move
// deletes a source only once its copy is in place, and every walk ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "fileops/commands.h"
#include "fileops/copy_engine.h"
#include "fileops/framework.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "platform/host/dos_sys.h"
#include "platform/machine/keyboard.h"
#include "screen/keyboard.h"
#include "tests/unit/panel_fixture.h"
#include "tests/unit/tree_snapshot.h"

namespace {

using paneltest::PanelFixture;
using treetest::Tree;



std::string Bytes(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 251);
  return s;
}

// Hooks that replace host calls: each counts, and one pushes Esc at its n'th call or records
// the status line's percentage at every write.
int gHookCalls = 0;
int gEscAt = 0;
std::vector<std::string> gPercents;
int gPercentX = 0;

int OpenatWithEsc(int dir, const char* name, int flags, mode_t mode) {
  if (++gHookCalls == gEscAt) kbd::HostPush(kbd::kEscapeKey);
  return ::openat(dir, name, flags, mode);
}

ssize_t WriteSeeingPercent(int fd, const void* buffer, size_t count) {
  std::vector<char> out(6);
  glyphread::ReadCells(hostdisplay::VideoMemory(), gPercentX, 3, 5, out.data());
  std::string text(out.data());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  gPercents.push_back(text);
  return ::write(fd, buffer, count);
}

// A file system that counts no blocks at all (ramfs): statfs gives 0 total, free and available.
int StatvfsCountingNoBlocks(const char* path, struct statvfs* st) {
  if (::statvfs(path, st) != 0) return -1;
  st->f_blocks = st->f_bfree = st->f_bavail = 0;
  return 0;
}

// Another program moving a directory away the moment the first file lands in a target (takes its
// name or is renamed in), with the host calls as they were before the hooks.
std::string gMoveFrom, gMoveTo;
int gLandings = 0;
dossys::Table gHostCalls;
void Landed() {
  if (++gLandings == 1) std::filesystem::rename(gMoveFrom, gMoveTo);
}
int LinkatThenMoveAway(int fd, int toDir, const char* to) {
  const int linked = gHostCalls.linkat(fd, toDir, to);
  if (linked == 0) Landed();
  return linked;
}
int RenameatThenMoveAway(int fromDir, const char* from, int toDir, const char* to) {
  const int renamed = gHostCalls.renameat(fromDir, from, toDir, to);
  if (renamed == 0) Landed();
  return renamed;
}

class FileopsCopy : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    drives::Reset();
    MakeDir("e");
    MakeDir("f");
    gHookCalls = 0;
    gEscAt = 0;
    gPercents.clear();
  }
  void TearDown() override {
    drives::Reset();
    PanelFixture::TearDown();
  }

  void MountEF(const std::string& fOptions = "") {
    Mount({"E=%/e", "F=%/f" + fOptions});
    ASSERT_EQ(drives::SelectDrive('E'), drives::kReady);
  }

  // Marks the row of the active panel whose name is name (as the panel shows it).
  static void Select(const std::string& name) {
    panel::Panel& p = panel::Edit(1);
    for (int32_t i = 0; i < p.count; ++i) {
      if (Name(1, i) == name) {
        char& kind = p.entries[i].text[0];
        kind = kind == 'D' ? 'd' : kind == 'F' ? 'f' : kind;
        return;
      }
    }
    ADD_FAILURE() << "no row " << name;
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// --- The engine -------------------------------------------------------------------------------

TEST_F(FileopsCopy, ChunkSizeIsOneReadAndOneMoreByteIsTwoChunksShowingZeroAnd99Percent) {
  struct Case {
    size_t size;
    int reads;
    std::vector<std::string> percents;
  };
  for (const Case& c : {Case{1024000, 1, {}}, Case{1024001, 2, {"0%", "99%"}},
                        Case{3000000, 3, {"0%", "34%", "68%"}}}) {
    SCOPED_TRACE(c.size);
    Write("e/big.bin", Bytes(c.size, 'a'));
    std::filesystem::remove(root_ + "/f/big.bin");
    MountEF();
    dosfaults::Clear();
    gPercentX = 143 + 8 * 7;
    dossys::Calls().write = WriteSeeingPercent;
    gPercents.clear();
    EXPECT_EQ(fileops::CopyFile("BIG.BIN", "E:\\", "F:\\", static_cast<int64_t>(c.size), true), fileops::kCopyOk);
    EXPECT_EQ(dosfaults::CallCount(dossys::Call::kRead), c.reads);
    dosfaults::Clear();
    EXPECT_TRUE(Read("f/big.bin") == Read("e/big.bin"));
    if (c.reads > 1) {
      EXPECT_EQ(gPercents, c.percents);
    }
    doshost::Reset();
  }
}

// Every failure while the data moves leaves the old target as it was and nothing else.
TEST_F(FileopsCopy, FailuresLeaveTheOldTargetWholeAndNoPartialFile) {
  struct Case {
    dossys::Call call;
    int nth;
    int error;
    fileops::CopyResult result;
  };
  const Case cases[] = {
      {dossys::Call::kWrite, 1, ENOSPC, fileops::kCopyNoSpace},  // the disk filled after all
      {dossys::Call::kWrite, 2, ENOSPC, fileops::kCopyNoSpace},
      {dossys::Call::kWrite, 3, EIO, fileops::kCopyWriteError},
      {dossys::Call::kRead, 2, EIO, fileops::kCopyReadError},
      {dossys::Call::kLinkat, 1, EIO, fileops::kCopyTargetCreate},     // the name, taken
      {dossys::Call::kFsetxattr, 1, EIO, fileops::kCopyTargetCreate},  // marking the copy
      {dossys::Call::kLinkat, 2, EIO, fileops::kCopyTargetCreate},     // its temporary name
      {dossys::Call::kFsetxattr, 2, EIO, fileops::kCopyTargetCreate},  // marking the old file
      {dossys::Call::kExchangeat, 1, EIO, fileops::kCopyTargetCreate},
  };
  Write("e/data.bin", Bytes(2500000, 'n'));
  Write("f/data.bin", "the old target");
  MountEF();
  const Tree before = treetest::Snapshot(root_ + "/f");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call) * 100 + c.nth);
    dosfaults::Clear();
    dosfaults::FailNth(c.call, c.nth, c.error);
    EXPECT_EQ(fileops::CopyFile("DATA.BIN", "E:\\", "F:\\", 2500000, true), c.result);
    dosfaults::Clear();
    EXPECT_TRUE(treetest::Snapshot(root_ + "/f") == before);
  }
  EXPECT_EQ(fileops::CopyFile("DATA.BIN", "E:\\", "F:\\", 2500000, true), fileops::kCopyOk);
  EXPECT_TRUE(Read("f/data.bin") == Read("e/data.bin"));
  EXPECT_EQ(treetest::Snapshot(root_ + "/f").size(), 1u);
}

TEST_F(FileopsCopy, EscBetweenChunksLeavesTheOldTargetAndNoPartialFile) {
  Write("e/data.bin", Bytes(3000000, 'x'));
  Write("f/data.bin", "old");
  MountEF();
  kbd::HostPush(kbd::kEscapeKey);
  EXPECT_EQ(fileops::CopyFile("DATA.BIN", "E:\\", "F:\\", 3000000, true), fileops::kCopyAborted);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"data.bin", "old"}}));
}

// The free-space test counts what the old target gives back, and refuses before anything changes.
TEST_F(FileopsCopy, FreeSpaceCountsTheOldTarget) {
  Write("e/data.bin", Bytes(12000, 'q'));
  Write("f/data.bin", Bytes(6000, 'o'));
  MountEF(",free=8192");
  EXPECT_EQ(fileops::CopyFile("DATA.BIN", "E:\\", "F:\\", 12000, true), fileops::kCopyOk);
  EXPECT_TRUE(Read("f/data.bin") == Read("e/data.bin"));
  Write("e/other.bin", Bytes(12000, 'r'));
  doshost::Reset();
  MountEF(",free=8192");
  EXPECT_EQ(fileops::CopyFile("OTHER.BIN", "E:\\", "F:\\", 12000, true), fileops::kCopyNoSpace);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f").size(), 1u);
}

// A file system that counts no blocks (ramfs) does not know its free space, which is not none:
// a copy onto it goes ahead, and a write that finds no room still ends it as out of space.
TEST_F(FileopsCopy, AFileSystemCountingNoBlocksTakesACopyUntilAWriteFindsNoRoom) {
  Write("e/data.bin", Bytes(12000, 'q'));
  Write("e/more.bin", Bytes(12000, 'm'));
  MountEF();
  dossys::Calls().statvfs = StatvfsCountingNoBlocks;
  EXPECT_EQ(fileops::CopyFile("DATA.BIN", "E:\\", "F:\\", 12000, true), fileops::kCopyOk);
  EXPECT_TRUE(Read("f/data.bin") == Read("e/data.bin"));
  dosfaults::FailNth(dossys::Call::kWrite, 1, ENOSPC);
  EXPECT_EQ(fileops::CopyFile("MORE.BIN", "E:\\", "F:\\", 12000, true), fileops::kCopyNoSpace);
  dosfaults::Clear();
  EXPECT_FALSE(std::filesystem::exists(root_ + "/f/more.bin"));
}

TEST_F(FileopsCopy, AttributesCarryOverAndAReadOnlyTargetIsReplaced) {
  Write("e/ro.txt", "new text");
  Write("f/ro.txt", "old text");
  Write("e/empty", "");
  chmod((root_ + "/e/ro.txt").c_str(), 0444);
  chmod((root_ + "/f/ro.txt").c_str(), 0444);
  MountEF();
  EXPECT_EQ(fileops::CopyFile("RO.TXT", "E:\\", "F:\\", 8, true), fileops::kCopyOk);
  EXPECT_EQ(Read("f/ro.txt"), "new text");
  uint8_t attribute = 0;
  ASSERT_EQ(dos::GetAttributes("F:\\RO.TXT", &attribute), dos::kOk);
  EXPECT_TRUE(attribute & dos::kAttrReadOnly);
  EXPECT_EQ(fileops::CopyFile("EMPTY", "E:\\", "F:\\", 0, true), fileops::kCopyOk);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/f/empty"));
  EXPECT_EQ(Read("f/empty"), "");
}

TEST_F(FileopsCopy, LongNamesAndLetterCaseSurviveTheCopy) {
  Write("e/Document for the meeting.txt", "minutes");
  Write("e/README", "upper");
  Write("f/Document for the meeting.txt", "older minutes");
  MountEF();
  EXPECT_EQ(fileops::CopyFile("DOCUME~1.TXT", "E:\\", "F:\\", 7, true), fileops::kCopyOk);
  EXPECT_EQ(fileops::CopyFile("readme", "E:\\", "F:\\", 5, true), fileops::kCopyOk);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"),
            (Tree{{"Document for the meeting.txt", "minutes"}, {"README", "upper"}}));
  config::settings.win_long_names = 0;
  Write("e/Other name.txt", "short");
  doshost::Reset();
  MountEF();
  EXPECT_EQ(fileops::CopyFile("OTHERN~1.TXT", "E:\\", "F:\\", 5, true), fileops::kCopyOk);
  EXPECT_EQ(Read("f/othern~1.txt"), "short");
}

// --- Copy and move commands -------------------------------------------------------------------

// Esc arriving at any point of a copy: it ends as aborted or complete, every file in the target
// is a whole copy and the source never changes.
TEST_F(FileopsCopy, EscAtEveryPointOfACopyLeavesOnlyWholeFiles) {
  Write("e/T/a.txt", "alpha");
  Write("e/T/S/b.txt", Bytes(1100000, 'b'));
  Write("e/T/S/U/c.txt", "gamma");
  Write("e/T/z.txt", "zeta");
  Write("e/top.txt", "top");
  const Tree source = treetest::Snapshot(root_ + "/e");
  bool completed = false;
  for (int at = 1; !completed && at < 400; at += 3) {  // every third host call: a point each step
    SCOPED_TRACE(at);
    std::filesystem::remove_all(root_ + "/f");
    MakeDir("f");
    doshost::Reset();
    MountEF();
    Panels("E:\\", "F:\\");
    Select("T");
    Select("top.txt");
    kbd::Clear();
    gHookCalls = 0;
    gEscAt = at;
    dossys::Calls().openat = OpenatWithEsc;
    fileops::CopyCommand();
    dosfaults::Clear();
    const std::string status = Status();
    completed = status.rfind("Status: Copied", 0) == 0;
    if (!completed) {
      EXPECT_EQ(status, "Aborted by user.");
    }
    EXPECT_TRUE(treetest::Snapshot(root_ + "/e") == source);
    for (const auto& [rel, content] : treetest::Snapshot(root_ + "/f")) {
      ASSERT_TRUE(source.count(rel)) << rel;
      EXPECT_TRUE(source.at(rel) == content) << rel;
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_TRUE(treetest::Snapshot(root_ + "/f") == source);
  EXPECT_EQ(Status(), "Status: Copied 3 dirs and 5 files = 1100017 bytes.");
}

// The same for a move across drives: every file is whole in exactly one of the two places.
TEST_F(FileopsCopy, EscAtEveryPointOfAMoveKeepsEachFileWholeInOnePlace) {
  const Tree files{{"T/a.txt", "alpha"}, {"T/S/b.txt", Bytes(1100000, 'm')}, {"T/z.txt", "zeta"},
                   {"top.txt", "top"}};
  bool completed = false;
  for (int at = 1; !completed && at < 400; at += 3) {  // every third host call: a point each step
    SCOPED_TRACE(at);
    std::filesystem::remove_all(root_ + "/e");
    std::filesystem::remove_all(root_ + "/f");
    MakeDir("f");
    for (const auto& [rel, content] : files) Write("e/" + rel, content);
    doshost::Reset();
    MountEF();
    Panels("E:\\", "F:\\");
    Select("T");
    Select("top.txt");
    kbd::Clear();
    gHookCalls = 0;
    gEscAt = at;
    dossys::Calls().openat = OpenatWithEsc;
    fileops::MoveCommand();
    dosfaults::Clear();
    completed = Status().rfind("Status: Moved", 0) == 0;
    const Tree e = treetest::Snapshot(root_ + "/e");
    const Tree f = treetest::Snapshot(root_ + "/f");
    for (const auto& [rel, content] : files) {
      const bool inE = e.count(rel) != 0;
      const bool inF = f.count(rel) != 0;
      EXPECT_NE(inE, inF) << rel;
      EXPECT_TRUE((inE ? e.at(rel) : f.at(rel)) == content) << rel;
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_EQ(treetest::Snapshot(root_ + "/e"), Tree{});
}

// Injected faults during a move across drives: the source stays whole, the old target too.
TEST_F(FileopsCopy, FailedCopyOfAMoveKeepsSourceAndOldTarget) {
  struct Case {
    dossys::Call call;
    int error;
    const char* message;
    int nameX;  // the name's own place, a pixel off the cells of the message; -1 for none
  };
  const Case cases[] = {
      {dossys::Call::kWrite, ENOSPC, "Out of free space! (Note file system)", -1},
      {dossys::Call::kWrite, EIO, "Write error:", 128},
      {dossys::Call::kRead, EIO, "Read error:", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove_all(root_ + "/f");
    Write("e/data.bin", Bytes(2100000, 'd'));
    Write("f/data.bin", "old");
    doshost::Reset();
    MountEF();
    Panels("E:\\", "F:\\");
    Select("data.bin");
    dosfaults::FailNth(c.call, 2, c.error);
    fileops::MoveCommand();
    dosfaults::Clear();
    EXPECT_EQ(Status().substr(0, std::strlen(c.message)), c.message);
    if (c.nameX >= 0) {
      EXPECT_EQ(Cells(c.nameX, 3, 8), "data.bin");
    }
    EXPECT_TRUE(Read("e/data.bin") == Bytes(2100000, 'd'));
    EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"data.bin", "old"}}));
  }
}

// On one drive a rename that is refused (the name exists in the target) leaves the file where it
// is: the walk over nested directories still ends, and the report says what stayed.
TEST_F(FileopsCopy, AMoveWhoseRenamesAreRefusedEnds) {
  for (const char* rel : {"e/A/x.txt", "e/A/B/y.txt", "e/A/B/C/z.txt", "e/A/w.txt"}) Write(rel, "src");
  for (const char* rel : {"e/D/A/x.txt", "e/D/A/B/y.txt", "e/D/A/B/C/z.txt"}) Write(rel, "dst");
  MountEF();
  Panels("E:\\", "E:\\D");
  Select("A");
  fileops::MoveCommand();
  EXPECT_EQ(Status().rfind("Error: Not moved: ", 0), 0u) << Status();
  EXPECT_EQ(Read("e/A/x.txt"), "src");
  EXPECT_EQ(Read("e/A/B/C/z.txt"), "src");
  EXPECT_EQ(Read("e/D/A/w.txt"), "src");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/e/A/w.txt"));
  EXPECT_EQ(Read("e/D/A/B/y.txt"), "dst");
}

// Another program moves the target directory out of every drive as the first file lands in it:
// the command stops at its next file, counts only what arrived inside the drive, and nothing
// more goes into the moved directory. A copy, a move across drives and a move on one drive.
TEST_F(FileopsCopy, ATargetMovedOutOfItsDriveStopsTheCommandAtItsNextFile) {
  struct Case {
    const char* name;
    bool move;
    const char* target;  // DOS path; host f/OUT or e/OUT
    std::string status;
  };
  const std::string copied = "Error: Target left its drive! Copied 1 dirs, 1 files = 5 bytes.";
  const std::string moved = "Error: Target left its drive! Moved 1 dirs, 1 files = 5 bytes.";
  const Case cases[] = {
      {"copy", false, "F:\\OUT", copied},
      {"move across drives", true, "F:\\OUT", moved},
      {"move on one drive", true, "E:\\OUT", moved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* dir : {"e", "f", "away"}) std::filesystem::remove_all(root_ + "/" + dir);
    Write("e/T/a.txt", "alpha");
    Write("e/T/b.txt", "beta");
    Write("e/T/c.txt", "gamma");
    Write("e/top.txt", "top");
    const std::string target = std::string(c.target[0] == 'F' ? "f" : "e") + "/OUT";
    MakeDir("f");
    MakeDir(target);
    MakeDir("away");
    doshost::Reset();
    MountEF();
    Panels("E:\\", c.target);
    Select("T");
    Select("top.txt");
    gMoveFrom = root_ + "/" + target;
    gMoveTo = root_ + "/away/OUT";
    gLandings = 0;
    gHostCalls = dossys::Calls();
    dossys::Calls().linkat = LinkatThenMoveAway;
    dossys::Calls().renameat = RenameatThenMoveAway;
    c.move ? fileops::MoveCommand() : fileops::CopyCommand();
    dosfaults::Clear();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(treetest::Snapshot(root_ + "/away"),
              (Tree{{"OUT", "<dir>"}, {"OUT/T", "<dir>"}, {"OUT/T/a.txt", "alpha"}}));
    const Tree left = treetest::Snapshot(root_ + "/e");
    EXPECT_EQ(left.count("T/a.txt"), c.move ? 0u : 1u);
    for (const char* kept : {"T/b.txt", "T/c.txt", "top.txt"}) {
      EXPECT_EQ(left.count(kept), 1u) << kept;
    }
  }
}

// Trees deeper than the skip counts or with paths longer than the buffers are refused before
// anything below the refused point is made.
// A tree deeper than the walk's skip counts is refused before anything below is touched; a
// directory whose DOS path would be too long is named (a key goes on) and not entered.
TEST_F(FileopsCopy, TooDeepOrTooLongTreesAreRefused) {
  struct Case {
    const char* component;
    int levels;
    const char* status;
  };
  const char* const outOfReach = "Status: Copied 19 dirs and 0 files = 0 bytes. 1 failed: ABCDEFGH.IJK";
  for (const Case& c : {Case{"d", 55, fileops::kTooDeep}, Case{"abcdefgh.ijk", 25, outOfReach}}) {
    SCOPED_TRACE(c.status);
    paneltest::CurrentScript().watch = [](int64_t) {
      if (!keyboard::KeyWaiting()) kbd::HostPush(0x1C0D);  // Enter: go on past the message
    };
    std::filesystem::remove_all(root_ + "/e");
    std::filesystem::remove_all(root_ + "/f");
    MakeDir("f");
    std::string rel = "e/T";
    for (int i = 0; i < c.levels; ++i) rel += std::string("/") + c.component;
    Write(rel + "/leaf.txt", "leaf");
    doshost::Reset();
    MountEF();
    Panels("E:\\", "F:\\");
    Select("T");
    fileops::CopyCommand();
    EXPECT_EQ(Status(), c.status);
    EXPECT_FALSE(std::filesystem::exists(root_ + "/f/" + rel.substr(2) + "/leaf.txt"));
    int deepest = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(root_ + "/f");
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      deepest = std::max(deepest, it.depth() + 1);
    }
    EXPECT_LT(deepest, fileops::kMaxDepth);
    EXPECT_EQ(Read("e/" + rel.substr(2) + "/leaf.txt"), "leaf");
  }
}

// A link is copied as a link, moved as a link, and the walk never goes through it.
TEST_F(FileopsCopy, LinksAreCopiedAndMovedAsLinks) {
  Write("outside/secret.txt", "not part of the tree");
  Write("e/T/real.txt", "real");
  std::filesystem::create_directory_symlink("../../outside", root_ + "/e/T/dirlink");
  std::filesystem::create_symlink("real.txt", root_ + "/e/T/filelink");
  MountEF();
  Panels("E:\\", "F:\\");
  Select("T");
  fileops::CopyCommand();
  EXPECT_EQ(Status(), "Status: Copied 1 dirs and 3 files = 4 bytes.");
  EXPECT_TRUE(std::filesystem::is_symlink(root_ + "/f/T/dirlink"));
  EXPECT_EQ(std::filesystem::read_symlink(root_ + "/f/T/dirlink"), "../../outside");
  EXPECT_TRUE(std::filesystem::is_symlink(root_ + "/f/T/filelink"));
  EXPECT_EQ(Read("f/T/real.txt"), "real");
  std::filesystem::remove_all(root_ + "/f/T");
  Panels("E:\\", "F:\\");
  Select("T");
  fileops::MoveCommand();
  EXPECT_TRUE(std::filesystem::is_symlink(root_ + "/f/T/dirlink"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/e/T"));
  EXPECT_EQ(Read("outside/secret.txt"), "not part of the tree");
}

}  // namespace

// The journal of the copies' temporaries, where a file system keeps no marks: what a run that
// ended recorded is settled by the next start, with the same care as a mark; a live run's
// journal and anything a record does not plainly name are left alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/tables/dos_copy_journal.h"
#include "tests/unit/dos_fixture.h"
#include "tests/unit/tree_snapshot.h"

namespace {

using treetest::Tree;

std::string Hex(const std::string& text) {
  if (text.empty()) return "-";
  std::string out;
  char pair[3];
  for (const unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02x", c);
    out += pair;
  }
  return out;
}

class DosJournal : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    std::filesystem::create_directories(root_ + "/f");
    std::filesystem::create_directories(Journals());
  }
  std::string Journals() const { return root_ + "/state/zephanor/journal"; }

  ino_t Inode(const std::string& name) const {
    struct stat st {};
    return ::lstat(Host(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }

  // One record line of the journal, for a temporary in f/: the file `file` (relative to the
  // scratch directory; "" for a temporary still to be made) known by its inode, birth and, when
  // whole, its size and modification time, as a run records it.
  std::string Record(char role, const std::string& temp, const std::string& standsFor, const std::string& file,
                     ino_t replacement = 0) const {
    struct stat dir {};
    EXPECT_EQ(::stat(Host("f").c_str(), &dir), 0);
    struct statx sx {};
    const bool known = !file.empty();
    if (known) {
      EXPECT_EQ(::statx(AT_FDCWD, Host(file).c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx), 0);
    }
    const bool whole = known && (role == 'O' || temp.empty());
    const long long birth = known && (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec : 0;
    const long long modified = whole ? sx.stx_mtime.tv_sec * 1000000000LL + sx.stx_mtime.tv_nsec : 0;
    return "R " + std::string(1, role) + " " + std::to_string(dir.st_dev) + " " + std::to_string(dir.st_ino) + " " +
           std::to_string(known ? sx.stx_ino : 0) + " " + std::to_string(replacement) + " " + std::to_string(birth) +
           " " + (whole ? "1 " : "0 ") + std::to_string(whole ? static_cast<long long>(sx.stx_size) : 0) + " " +
           std::to_string(modified) + " " + Hex(Host("f")) + " " + Hex(temp) + " " + Hex(standsFor) + "\n";
  }

  void WriteJournal(const std::string& name, const std::string& text) const {
    std::ofstream(Journals() + "/" + name, std::ios::binary) << text;
  }
};

TEST_F(DosJournal, AnEndedRunsRecordsAreSettledAtStart) {
  Write("f/ZK000001.$$$", "old a");  // stepped aside by a rename; its name left empty
  Write("f/ZK000002.$$$", "old b");  // stepped aside; the replacement holds the name
  Write("f/b.txt", "new b");
  Write("f/ZK000003.$$$", "partial");  // a copy being written
  Write("f/ZK000004.$$$", "");         // made, the kill came before its inode was recorded
  Write("f/ZK000005.$$$", "someone's");  // recorded as still to be made, but not empty: not ours
  Write("f/ZK000006.$$$", "planted");    // a record that leads out of the directory
  Write("f/ZK000007.$$$", "old c");      // the name taken by another file since
  Write("f/c.txt", "theirs");
  Write("f/ZK000008.$$$", "old d");  // recorded, then changed: no longer the file recorded
  Write("f/ZK000009.$$$", "partial");   // made, recorded by name while still empty, then written
  std::string journal = Record('O', "", "a.txt", "f/ZK000001.$$$") +
                        Record('O', "", "b.txt", "f/ZK000002.$$$", Inode("f/b.txt")) +
                        Record('N', "", "d.txt", "f/ZK000003.$$$") +
                        Record('N', "ZK000004.$$$", "", "") + Record('N', "ZK000005.$$$", "", "") +
                        Record('O', "", "../victim", "f/ZK000006.$$$") +
                        Record('O', "", "c.txt", "f/ZK000007.$$$", 12345) +
                        Record('O', "", "d.txt", "f/ZK000008.$$$") + Record('N', "ZK000009.$$$", "", "f/ZK000009.$$$");
  std::ofstream(Host("f/ZK000008.$$$"), std::ios::app) << " changed by its owner since";
  journal += "R O 1 2 3";  // a line the kill cut off: its step was never taken
  WriteJournal("run-ended1", journal);
  Mount({"F=%/f"});
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"a.txt", "old a"},
                                                     {"b.txt", "new b"},
                                                     {"ZK000005.$$$", "someone's"},
                                                     {"ZK000006.$$$", "planted"},
                                                     {"ZK000007.$$$", "old c"},
                                                     {"ZK000008.$$$", "old d changed by its owner since"},
                                                     {"c.txt", "theirs"}}));
  EXPECT_FALSE(std::filesystem::exists(Host("victim")));
  EXPECT_FALSE(std::filesystem::exists(Journals() + "/run-ended1"));  // all settled
}

TEST_F(DosJournal, ALiveRunsJournalAndHeldFilesStay) {
  Write("f/ZK000001.$$$", "in flight");
  WriteJournal("run-live1", Record('N', "", "x.txt", "f/ZK000001.$$$"));
  const int live = HoldFile(Journals() + "/run-live1");
  Write("f/ZK000002.$$$", "in flight too");  // a dead run's record, but a live run holds the file
  const int held = HoldFile(Host("f/ZK000002.$$$"));
  WriteJournal("run-ended2", Record('N', "", "y.txt", "f/ZK000002.$$$"));
  Mount({"F=%/f"});
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"),
            (Tree{{"ZK000001.$$$", "in flight"}, {"ZK000002.$$$", "in flight too"}}));
  EXPECT_TRUE(std::filesystem::exists(Journals() + "/run-live1"));
  ::close(live);
  ::close(held);
  // The live run ended: its record is settled by the next reading of the directory.
  doshost::Reset();
  Mount({"F=%/f"});
  (void)List("F:\\*.*");
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"ZK000002.$$$", "in flight too"}}));
  EXPECT_FALSE(std::filesystem::exists(Journals() + "/run-live1"));
}

// A run's own records: written before the step, gone once nothing of the run is under way.
TEST_F(DosJournal, ARunsOwnRecordsAreWrittenAndCleared) {
  Mount({"F=%/f"});
  const dossys::Fd dir(::open(Host("f").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_EQ(dosjournal::Record(dir.Get(), Host("f"), "ZK000009.$$$", doscopy::Role::kNewCopy, "", -1, 0, false), 0);
  int files = 0;
  std::string text;
  for (const auto& entry : std::filesystem::directory_iterator(Journals())) {
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(files, 1);
  EXPECT_NE(text.find(Hex("ZK000009.$$$")), std::string::npos);
  dosjournal::Clear();
  for (const auto& entry : std::filesystem::directory_iterator(Journals())) {
    EXPECT_EQ(std::filesystem::file_size(entry.path()), 0U);
  }
}

}  // namespace

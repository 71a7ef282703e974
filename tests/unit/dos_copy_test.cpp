// Copies put in place by the file services: names kept byte for byte, a replacement only of a
// file of exactly that name and never of one the same command placed, temporaries that a later
// run tidies after a program stopped mid-copy, and a user's look-alike file left alone.
#include <fcntl.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/host/dos_sys.h"
#include "platform/host/xattr_keys.h"
#include "tests/unit/dos_fixture.h"
#include "tests/unit/tree_snapshot.h"

namespace {

using treetest::Tree;

constexpr const char* kMarkKey = xattrkeys::kCopyMark;

class DosCopy : public DosFixture {
 protected:
  void SetUp() override {
    DosFixture::SetUp();
    std::filesystem::create_directories(root_ + "/e");
    std::filesystem::create_directories(root_ + "/f");
  }

  void MountEF() { Mount({"E=%/e", "F=%/f"}); }

  // Copies the entry alias of E:\ into F:\ as the copy engine does; the result of the placing.
  int CopyOne(const std::string& alias, const std::string& content, bool keep = true) {
    int handle = -1;
    if (const int error = dos::CopyBegin("F:\\", &handle); error != dos::kOk) return error;
    int done = 0;
    if (dos::Write(handle, content.data(), static_cast<int>(content.size()), &done) != dos::kOk) {
      dos::CopyDrop(handle);
      return -1;
    }
    char placed[13];
    return dos::CopyPlace(handle, ("E:\\" + alias).c_str(), "F:\\", keep, true, placed);
  }

  // A mark as a run of user uid that has ended would have left it.
  void MarkDead(const std::string& name, char role, const std::string& standsFor, uid_t uid = ::geteuid()) {
    const std::string value = std::to_string(uid) + " ended-boot 1 1\n" + role + "\n" + standsFor;
    ASSERT_EQ(::lsetxattr(Host(name).c_str(), kMarkKey, value.data(), value.size(), 0), 0);
  }

  bool Marked(const std::string& name) const {
    char value[512];
    return ::lgetxattr(Host(name).c_str(), kMarkKey, value, sizeof value) >= 0;
  }

  bool AttributesWork() {
    Write("probe", "");
    const bool works = ::lsetxattr(Host("probe").c_str(), "user.probe", "1", 1, 0) == 0;
    std::filesystem::remove(Host("probe"));
    return works;
  }
};

// Names the DOS screen cannot show, beside the names they look like there.
const std::vector<std::string> kTwins = {"Case.txt", "case.txt", "t.txt",   "t.txt ",
                                         "n\nx.txt", "n_x.txt",  "u\xFFv.txt", "u_v.txt"};

TEST_F(DosCopy, CopiesKeepTheirHostNamesAndNeverReplaceWhatTheCommandPlaced) {
  Tree sources;
  for (const std::string& name : kTwins) {
    Write("e/" + name, "content of " + name);
    sources[name] = "content of " + name;
  }
  MountEF();
  const std::vector<std::string> aliases = List("E:\\*.*");
  ASSERT_EQ(aliases.size(), kTwins.size());
  dos::CopyForgetPlaced();
  for (const std::string& alias : aliases) {
    SCOPED_TRACE(alias);
    EXPECT_EQ(CopyOne(alias, ReadDos(("E:\\" + alias).c_str())), dos::kOk);
  }
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), sources);
  // The same command again: every name is one it placed itself.
  for (const std::string& alias : aliases) EXPECT_EQ(CopyOne(alias, "second"), dos::kErrFileExists);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), sources);
  // A new command replaces them, each exactly under its own name.
  dos::CopyForgetPlaced();
  EXPECT_EQ(CopyOne(aliases[0], "third"), dos::kOk);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f").size(), kTwins.size());
  EXPECT_EQ(dos::SettleCopies(), 0);
}

// A file of the same DOS name but other host bytes is not the copy's name: the copy goes beside it.
TEST_F(DosCopy, OnlyAFileOfExactlyTheNameIsReplaced) {
  Write("e/Report.txt", "new");
  Write("f/REPORT.TXT", "someone else's");
  Write("e/same.txt", "new same");
  Write("f/same.txt", "old same");
  MountEF();
  dos::CopyForgetPlaced();
  EXPECT_EQ(CopyOne("REPORT.TXT", "new"), dos::kOk);
  EXPECT_EQ(CopyOne("SAME.TXT", "new same"), dos::kOk);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"),
            (Tree{{"REPORT.TXT", "someone else's"}, {"Report.txt", "new"}, {"same.txt", "new same"}}));
  // Without long names the 8.3 name finds its entry and replaces it, as DOS would.
  Write("e/notes.txt", "new notes");
  Write("f/NOTES.TXT", "old notes");
  doshost::Reset();
  MountEF();
  dos::CopyForgetPlaced();
  EXPECT_EQ(CopyOne("NOTES.TXT", "new notes", false), dos::kOk);
  EXPECT_EQ(ReadHost("f/NOTES.TXT"), "new notes");
  EXPECT_FALSE(std::filesystem::exists(Host("f/notes.txt")));
}

// A file another program puts under the target name while the copy is written is met by the
// placing itself, whatever the listing of this burst showed: it is kept until the caller says
// replace, and the waiting copy can still be placed or given up.
TEST_F(DosCopy, AFileThatTakesTheNameMeanwhileIsReplacedOnlyWhenAskedTo) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "long names" : "8.3 names");
    doshost::Reset();
    std::filesystem::remove_all(root_ + "/f");
    std::filesystem::create_directories(root_ + "/f");
    Write("e/late.txt", "ours");
    MountEF();
    dos::CopyForgetPlaced();
    ASSERT_TRUE(List("F:\\*.*").empty());  // the table says the name is free
    for (const bool placeAfterAll : {false, true}) {
      int handle = -1;
      ASSERT_EQ(dos::CopyBegin("F:\\", &handle), dos::kOk);
      int done = 0;
      ASSERT_EQ(dos::Write(handle, "ours", 4, &done), dos::kOk);
      Write("f/late.txt", "theirs");
      char alias[13];
      EXPECT_EQ(dos::CopyPlace(handle, "E:\\LATE.TXT", "F:\\", keep, false, alias), dos::kErrNameTaken);
      EXPECT_EQ(ReadHost("f/late.txt"), "theirs");
      if (placeAfterAll) {
        EXPECT_EQ(dos::CopyPlace(handle, "E:\\LATE.TXT", "F:\\", keep, true, alias), dos::kOk);
        EXPECT_EQ(ReadHost("f/late.txt"), "ours");
      } else {
        dos::CopyDrop(handle);
      }
      // Nothing else is left: no temporary, no second copy.
      EXPECT_EQ(treetest::Snapshot(root_ + "/f").size(), 1U);
      std::filesystem::remove(Host("f/late.txt"));
    }
  }
}

// A move's source goes only while it is the file that was copied: one another program changed
// or replaced meanwhile stays.
TEST_F(DosCopy, AMovesSourceIsDeletedOnlyWhileUnchanged) {
  struct Case {
    const char* what;
    void (*meanwhile)(const std::string& path);
    bool deleted;
  };
  const Case cases[] = {
      {"unchanged", [](const std::string&) {}, true},
      {"written to", [](const std::string& path) { std::ofstream(path, std::ios::app) << " and more"; }, false},
      {"replaced", [](const std::string& path) {
         std::filesystem::remove(path);
         std::ofstream(path) << "a newer file";
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("e/src.txt", "the source");
    doshost::Reset();
    MountEF();
    EXPECT_EQ(ReadDos("E:\\SRC.TXT"), "the source");  // read, as a copy reads it
    c.meanwhile(Host("e/src.txt"));
    EXPECT_EQ(dos::DeleteRead("E:\\SRC.TXT"), c.deleted ? dos::kOk : dos::kErrAccessDenied);
    EXPECT_EQ(std::filesystem::exists(Host("e/src.txt")), !c.deleted);
  }
}

// A directory or the source itself is never replaced by a copy; a link is replaced in one step,
// never written through.
TEST_F(DosCopy, ADirectoryIsNeverReplacedAndALinkOnlyAsAWhole) {
  Write("e/dir", "file");
  std::filesystem::create_directories(root_ + "/f/dir");
  Write("e/link", "file");
  ASSERT_EQ(::symlink("elsewhere", Host("f/link").c_str()), 0);
  MountEF();
  dos::CopyForgetPlaced();
  EXPECT_EQ(CopyOne("DIR", "x"), dos::kErrKindDiffers);
  EXPECT_EQ(CopyOne("LINK", "x"), dos::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(Host("f/dir")));
  EXPECT_FALSE(std::filesystem::is_symlink(Host("f/link")));
  EXPECT_EQ(ReadHost("f/link"), "x");
  EXPECT_FALSE(std::filesystem::exists(Host("f/elsewhere")));
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"dir", "<dir>"}, {"link", "x"}}));  // no temporary
  // Two drives on one directory: a copy onto its own source is refused.
  doshost::Reset();
  Mount({"E=%/e", "F=%/e"});
  EXPECT_EQ(CopyOne("DIR", "x"), dos::kErrFileExists);
  EXPECT_EQ(ReadHost("e/dir"), "file");
}

// The old file of a replacement that cannot be removed (the drive went away) is remembered and
// removed once the drive answers; the name held the new file all along.
TEST_F(DosCopy, AnOldFileThatCannotBeRemovedIsRetried) {
  Write("e/a.txt", "new");
  Write("f/a.txt", "old");
  MountEF();
  dos::CopyForgetPlaced();
  dosfaults::FailFrom(dossys::Call::kUnlinkat, 1, ENODEV);
  EXPECT_EQ(CopyOne("A.TXT", "new"), dos::kOk);
  EXPECT_EQ(dos::SettleCopies(), 1);
  dosfaults::Clear();
  EXPECT_EQ(ReadHost("f/a.txt"), "new");
  EXPECT_EQ(treetest::Snapshot(root_ + "/f").size(), 2u);
  EXPECT_EQ(dos::SettleCopies(), 0);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"a.txt", "new"}}));
  if (AttributesWork()) {
    EXPECT_FALSE(Marked("f/a.txt"));
  }
}

// Where the file system cannot make files without a name, the copy lives under a marked
// temporary name, which a failure or Esc removes.
TEST_F(DosCopy, WithoutNamelessFilesATemporaryNameIsUsedAndRemoved) {
  static const auto kRealOpenat = dossys::Calls().openat;
  dossys::Calls().openat = [](int dir, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
      errno = EOPNOTSUPP;
      return -1;
    }
    return kRealOpenat(dir, name, flags, mode);
  };
  Write("e/a.txt", "new");
  MountEF();
  dos::CopyForgetPlaced();
  int handle = -1;
  ASSERT_EQ(dos::CopyBegin("F:\\", &handle), dos::kOk);
  const std::vector<std::string> names = List("F:\\*.*");
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(0, 2) + names[0].substr(8), "ZK.$$$");
  if (AttributesWork()) {
    EXPECT_TRUE(Marked("f/" + names[0]));
  }
  dos::CopyDrop(handle);
  EXPECT_TRUE(treetest::Snapshot(root_ + "/f").empty());
  // Nor is one made ahead for the next copies, which take temporary names too.
  for (int next = 0; next < 2; ++next) {
    doshelper::WaitIdle();
    ASSERT_EQ(dos::CopyBegin("F:\\", &handle), dos::kOk);
    EXPECT_EQ(List("F:\\*.*").size(), 1u);
    dos::CopyDrop(handle);
  }
  EXPECT_EQ(CopyOne("A.TXT", "new"), dos::kOk);
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"a.txt", "new"}}));
  if (AttributesWork()) {
    EXPECT_FALSE(Marked("f/a.txt"));
  }
}

// What a program stopped mid-copy leaves, tidied when the directory is next read: every state a
// replacement passes through ends with the name holding one whole file.
TEST_F(DosCopy, TemporariesOfAnEndedRunAreTidiedWhenTheDirectoryIsRead) {
  if (!AttributesWork()) GTEST_SKIP() << "no user attributes on this file system";
  struct Case {
    const char* what;
    std::map<std::string, std::pair<std::string, std::string>> files;  // name: content, mark
    Tree after;
  };
  const Case cases[] = {
      {"a copy stopped while written",
       {{"ZK000001.$$$", {"partial", "N:"}}, {"a.txt", {"old", ""}}},
       {{"a.txt", "old"}}},
      {"stopped before the exchange",
       {{"ZK000001.$$$", {"new", "N:a.txt"}}, {"a.txt", {"old", "O:a.txt"}}},
       {{"a.txt", "old"}}},
      {"stopped after the exchange",
       {{"ZK000001.$$$", {"old", "O:a.txt"}}, {"a.txt", {"new", "N:a.txt"}}},
       {{"a.txt", "new"}}},
      {"stopped between the two renames where there is no exchange",
       {{"ZK000001.$$$", {"new", "N:a.txt"}}, {"ZK000002.$$$", {"old", "O:a.txt"}}},
       {{"a.txt", "old"}}},
      {"stopped while the old file stepped aside where there is no exchange",
       {{"ZK000001.$$$", {"new", "N:a.txt"}}, {"ZK000002.$$$", {"", "link a.txt"}}, {"a.txt", {"old", "O:a.txt"}}},
       {{"a.txt", "old"}}},
      {"the name taken by another file since",
       {{"ZK000001.$$$", {"old", "O:a.txt"}}, {"a.txt", {"someone's", ""}}},
       {{"ZK000001.$$$", "old"}, {"a.txt", "someone's"}}},
      {"a user's own file of that form",
       {{"ZK000001.$$$", {"mine", ""}}},
       {{"ZK000001.$$$", "mine"}}},
      // Nothing in a mark is trusted: a name it stands for that leads anywhere but a plain name of
      // the same directory, or a mark of another user, leaves the file where it is.
      {"a mark standing for an absolute path",
       {{"ZK000001.$$$", {"planted", "O:/tmp/zeph-victim"}}},
       {{"ZK000001.$$$", "planted"}}},
      {"a mark standing for a name in the parent",
       {{"ZK000001.$$$", {"planted", "O:../victim"}}},
       {{"ZK000001.$$$", "planted"}}},
      {"a mark standing for a name in a subdirectory",
       {{"ZK000001.$$$", {"planted", "O:sub/victim"}}},
       {{"ZK000001.$$$", "planted"}}},
      {"a mark standing for the directory itself",
       {{"ZK000001.$$$", {"planted", "O:."}}, {"ZK000002.$$$", {"planted", "O:.."}}},
       {{"ZK000001.$$$", "planted"}, {"ZK000002.$$$", "planted"}}},
      {"an old file's mark that stands for nothing",
       {{"ZK000001.$$$", {"planted", "O:"}}},
       {{"ZK000001.$$$", "planted"}}},
      {"a new copy's mark naming a parent's file",
       {{"ZK000001.$$$", {"planted", "N:../victim"}}},
       {{"ZK000001.$$$", "planted"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_ + "/f");
    for (const auto& [name, file] : c.files) {
      if (file.second.rfind("link ", 0) == 0) continue;
      Write("f/" + name, file.first);
      if (!file.second.empty()) MarkDead("f/" + name, file.second[0], file.second.substr(2));
    }
    // A second name of a file (as the old file gets while it steps aside).
    for (const auto& [name, file] : c.files) {
      if (file.second.rfind("link ", 0) == 0) {
        ASSERT_EQ(::link(Host("f/" + file.second.substr(5)).c_str(), Host("f/" + name).c_str()), 0);
      }
    }
    doshost::Reset();
    MountEF();
    (void)List("F:\\*.*");
    EXPECT_EQ(treetest::Snapshot(root_ + "/f"), c.after);
    // Nothing was moved out of the directory.
    EXPECT_FALSE(std::filesystem::exists(Host("victim")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/zeph-victim"));
    for (const auto& [name, content] : c.after) {
      if (name.rfind("ZK", 0) != 0) {
        EXPECT_FALSE(Marked("f/" + name)) << name;
      }
    }
  }
}

// A temporary that a run holds is never touched, whatever its process id says in another PID
// namespace; nor a mark of another user, nor one on a write-protected drive. Once nobody holds
// it, it is tidied.
TEST_F(DosCopy, TemporariesOfARunningProgramStay) {
  if (!AttributesWork()) GTEST_SKIP() << "no user attributes on this file system";
  Write("f/ZK000001.$$$", "in flight");
  MarkDead("f/ZK000001.$$$", 'N', "");
  const int held = HoldFile(Host("f/ZK000001.$$$"));
  Write("f/ZK000002.$$$", "another user's");
  MarkDead("f/ZK000002.$$$", 'N', "", ::geteuid() + 1);
  Write("g/ZK000001.$$$", "on a read-only drive");
  MarkDead("g/ZK000001.$$$", 'N', "");
  Mount({"F=%/f", "G=%/g,ro"});
  (void)List("F:\\*.*");
  (void)List("G:\\*.*");
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"),
            (Tree{{"ZK000001.$$$", "in flight"}, {"ZK000002.$$$", "another user's"}}));
  EXPECT_EQ(treetest::Snapshot(root_ + "/g"), (Tree{{"ZK000001.$$$", "on a read-only drive"}}));
  ::close(held);
  doshost::Reset();
  Mount({"F=%/f"});
  (void)List("F:\\*.*");
  EXPECT_EQ(treetest::Snapshot(root_ + "/f"), (Tree{{"ZK000002.$$$", "another user's"}}));
}

// A made directory and a rename on one drive keep the host name and never take an existing one.
TEST_F(DosCopy, DirectoriesAndRenamesKeepTheirNames) {
  std::filesystem::create_directories(root_ + "/e/Dir\nOne");
  std::filesystem::create_directories(root_ + "/e/dir_one");
  Write("e/move me\xFF", "moved");
  Write("e/sub/move me\xFF", "stays");
  MountEF();
  const std::vector<std::string> aliases = List("E:\\*.*");
  char alias[13];
  bool made = false;
  for (const std::string& name : aliases) {
    if (name.rfind("DIR", 0) != 0) continue;
    EXPECT_EQ(dos::MakeDirectoryLike(("E:\\" + name).c_str(), "F:\\", true, &made, alias), dos::kOk);
    EXPECT_TRUE(made);
    // Made again: the same directory, taken as it is.
    EXPECT_EQ(dos::MakeDirectoryLike(("E:\\" + name).c_str(), "F:\\", true, &made, alias), dos::kOk);
    EXPECT_FALSE(made);
  }
  EXPECT_TRUE(std::filesystem::is_directory(Host("f/Dir\nOne")));
  EXPECT_TRUE(std::filesystem::is_directory(Host("f/dir_one")));
  std::string moving;
  for (const std::string& name : List("E:\\*.*")) {
    if (name.rfind("MOVE", 0) == 0) moving = name;
  }
  ASSERT_FALSE(moving.empty());
  EXPECT_EQ(dos::MoveKeepingName(("E:\\" + moving).c_str(), "E:\\SUB", alias), dos::kErrFileExists);
  std::filesystem::remove(Host("e/sub/move me\xFF"));
  EXPECT_EQ(dos::MoveKeepingName(("E:\\" + moving).c_str(), "E:\\SUB", alias), dos::kOk);
  EXPECT_EQ(ReadHost("e/sub/move me\xFF"), "moved");
}

}  // namespace

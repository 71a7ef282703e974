// DELETE and a replacing COPY with use_trash=1, through the real program: what goes lands in the
// freedesktop.org trash of the scratch home (XDG_DATA_HOME, set by the harness) with its record;
// with use_trash=0 it is removed for good; a drive without a trash is said to be final first, and
// a row that cannot go to the trash is never removed instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "fileops/commands.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::Drive, e2e::Row, e2e::kCopy, e2e::kDelete, e2e::kAccept;

constexpr char kTrashOn[] = "use_trash=1;\n";
constexpr char kTrashOff[] = "use_trash=0;\n";

// Line i of a question of n lines, read back.
std::string QuestionLine(int i, int n) {
  const int top = fileops::kQuestionY - 4 + (61 - 13 * n) / 2;
  return "text " + std::to_string(fileops::kQuestionX) + " " + std::to_string(top + 13 * i) + " 17\n";
}

std::string Trim(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  line.erase(0, line.find_first_not_of(' '));
  return line;
}

// A path as a trash record spells it: every byte but the unreserved ones and "/" as %XX.
std::string Escaped(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TrashE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    trash_ = dir_.path() + "/.local/share/Trash";
    fs::create_directories(f_);
    Write(e_ + "/DIRA/a1.txt", "first file");
    Write(e_ + "/DIRA/SUB/s.txt", "in the subdirectory");
    Write(e_ + "/DIRA/.hidden", "hidden");
    Write(e_ + "/DIRA/ro.txt", "read only");
    chmod((e_ + "/DIRA/ro.txt").c_str(), 0444);
    Write(e_ + "/b.dat", "new b");
    Write(e_ + "/c d.txt", "spaced");
    fs::copy(e_, dir_.path() + "/saved", fs::copy_options::recursive);
  }

  static void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  // Runs the script with E: (left) and F: (right) mapped; the lines it printed, trimmed.
  // prefix: a command line the program runs under.
  std::vector<std::string> Run(const std::string& script, const std::string& config,
                               const std::string& e = "", const std::string& f = "",
                               const std::string& prefix = "") {
    e2e::InstallProgram(dir_, std::string(e2e::kQuietConfig) + config);
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + Drive(2, 'F') + Drive(1, 'E') + script + "quit\n",
        "--drive E=" + (e.empty() ? e_ : e) + " --drive F=" + (f.empty() ? f_ : f), dir_.path() + "/zephanor",
        prefix);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = e2e::ScriptLines(run);
    for (std::string& line : lines) line = Trim(line);
    return lines;
  }

  // The trash record of `name` names `original` and a deletion time (YYYY-MM-DDThh:mm:ss).
  void ExpectRecord(const std::string& name, const std::string& original) const {
    const std::string info = ReadFile(trash_ + "/info/" + name + ".trashinfo");
    const std::string head = "[Trash Info]\nPath=" + Escaped(original) + "\nDeletionDate=";
    ASSERT_EQ(info.substr(0, head.size()), head) << info;
    const std::string date = info.substr(head.size());
    const std::string form = "dddd-dd-ddTdd:dd:dd\n";
    ASSERT_EQ(date.size(), form.size()) << info;
    for (size_t i = 0; i < form.size(); ++i) {
      EXPECT_TRUE(form[i] == 'd' ? std::isdigit(static_cast<unsigned char>(date[i])) != 0 : date[i] == form[i]) << info;
    }
  }

  // The names in a directory ("" entries when it is missing).
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static bool SameTree(const std::string& a, const std::string& b) {
    return std::system(("diff -r '" + a + "' '" + b + "' >/dev/null").c_str()) == 0;
  }

  e2e::ScratchDir dir_;
  std::string e_, f_, trash_;
};

// Rows of E:: DIRA, b.dat, cd~1.txt. With use_trash=1 the question says where they go and they
// land in the trash with their records; with use_trash=0, as designed, the question says
// "delete" and nothing reaches the trash.
TEST_F(TrashE2E, DeleteMovesAFileAndADirectoryWholeToTheTrashOnlyWithUseTrash) {
  const std::string script = Row(0) + Row(2) + kDelete + QuestionLine(0, 4) + QuestionLine(1, 4) + kAccept + "status\n";
  auto lines = Run(script, kTrashOn);
  EXPECT_EQ(lines, (std::vector<std::string>{"Are you sure to", "move to the trash",
                                             "status: Status: Moved 1 dirs and 1 files to the trash."}));
  EXPECT_FALSE(fs::exists(e_ + "/DIRA"));
  EXPECT_FALSE(fs::exists(e_ + "/c d.txt"));
  EXPECT_EQ(ReadFile(e_ + "/b.dat"), "new b");
  EXPECT_EQ(Names(trash_ + "/files"), (std::vector<std::string>{"DIRA", "c d.txt"}));
  EXPECT_TRUE(SameTree(dir_.path() + "/saved/DIRA", trash_ + "/files/DIRA"));
  EXPECT_EQ(ReadFile(trash_ + "/files/c d.txt"), "spaced");
  ExpectRecord("DIRA", e_ + "/DIRA");
  ExpectRecord("c d.txt", e_ + "/c d.txt");

  fs::remove_all(trash_);
  fs::copy(dir_.path() + "/saved", e_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  lines = Run(script, kTrashOff);
  EXPECT_EQ(lines, (std::vector<std::string>{"Are you sure to", "delete", "status: Status: Deleted 2 dirs and 5 files."}));
  EXPECT_FALSE(fs::exists(e_ + "/DIRA"));
  EXPECT_FALSE(fs::exists(e_ + "/c d.txt"));
  EXPECT_FALSE(fs::exists(trash_));
}

// A COPY answered Overwrite puts the old file in the trash under its own name (a second one as
// "b.dat.2"), its record naming where it stood; nothing of the copy's temporaries stays, and
// the old file carries no mark of them. With use_trash=0 the old file is gone for good.
TEST_F(TrashE2E, AnOverwrittenFileGoesToTheTrashUnderItsOwnName) {
  Write(f_ + "/b.dat", "old b");
  auto lines = Run(Row(1) + kCopy + "key y\nframes 10\nstatus\n", kTrashOn);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "status: Status: Copied 0 dirs and 1 files = 5 bytes.");
  EXPECT_EQ(ReadFile(f_ + "/b.dat"), "new b");
  EXPECT_EQ(Names(f_), std::vector<std::string>{"b.dat"});
  EXPECT_EQ(ReadFile(trash_ + "/files/b.dat"), "old b");
  ExpectRecord("b.dat", f_ + "/b.dat");
  char mark[512];
  EXPECT_LT(::lgetxattr((trash_ + "/files/b.dat").c_str(), "user.zephanor.copy", mark, sizeof mark), 0);
  // Again, over the copy just made: the trash keeps both old files.
  Write(e_ + "/b.dat", "newer b");
  lines = Run(Row(1) + kCopy + "key y\nframes 10\nstatus\n", kTrashOn);
  EXPECT_EQ(ReadFile(f_ + "/b.dat"), "newer b");
  EXPECT_EQ(ReadFile(trash_ + "/files/b.dat.2"), "new b");
  ExpectRecord("b.dat.2", f_ + "/b.dat");
  // use_trash=0: removed as designed.
  Write(e_ + "/b.dat", "newest b");
  lines = Run(Row(1) + kCopy + "key y\nframes 10\nstatus\n", kTrashOff);
  EXPECT_EQ(ReadFile(f_ + "/b.dat"), "newest b");
  EXPECT_EQ(Names(trash_ + "/files"), (std::vector<std::string>{"b.dat", "b.dat.2"}));
  EXPECT_EQ(Names(f_), std::vector<std::string>{"b.dat"});
}

// A trash that cannot be made (here its folder is a file): each row that cannot go is named,
// the user stops or goes on, and nothing is removed for good.
TEST_F(TrashE2E, ARowThatCannotGoToTheTrashStaysAndTheUserGoesOnOrStops) {
  Write(trash_, "in the way");
  const std::string rows = Row(1) + Row(2) + kDelete + kAccept;
  auto lines = Run(rows + QuestionLine(1, 4) + "key n\nframes 10\nstatus\n", kTrashOn);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "b.dat");
  EXPECT_EQ(lines[1], "status: Error: Can't move b.dat to the trash!");
  EXPECT_TRUE(SameTree(dir_.path() + "/saved", e_));
  lines = Run(rows + "key y\nframes 10\nstatus\n", kTrashOn);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Moved 0 dirs and 0 files to the trash. 2 failed: b.dat");
  EXPECT_TRUE(SameTree(dir_.path() + "/saved", e_));
}

// A directory with a file system mounted below it does not go to the trash whole (emptying the
// trash would empty that file system): it stays, named, and nothing else of it moves.
TEST_F(TrashE2E, ADirectoryWithAMountBelowItStays) {
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespaces here";
  fs::create_directories(e_ + "/DIRA/SUB/MNT");
  const std::string mount = "unshare -m sh -c " +
                            e2e::ShellQuote("mount -t tmpfs none " + e2e::ShellQuote(e_ + "/DIRA/SUB/MNT") +
                                            " && exec \"$@\"") +
                            " sh";
  const auto lines = Run(Row(0) + kDelete + kAccept + "status\n", kTrashOn, "", "", mount);
  EXPECT_EQ(lines, std::vector<std::string>{"status: Status: Moved 0 dirs and 0 files to the trash. 1 failed: DIRA"});
  EXPECT_TRUE(fs::is_directory(e_ + "/DIRA/SUB/MNT"));
  EXPECT_EQ(ReadFile(e_ + "/DIRA/a1.txt"), "first file");
  EXPECT_FALSE(fs::exists(trash_ + "/files/DIRA"));
}

// A drive whose file system keeps no trash (tmpfs, where GIO never trashes): the question says the
// delete is final, asked even with ask_delete=0, and No keeps everything. A file replaced there
// is removed as before, its temporary with it.
TEST_F(TrashE2E, ADriveWithoutATrashSaysTheDeleteIsFinalFirst) {
  struct stat shm {};
  struct stat here {};
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir_.path().c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
    GTEST_SKIP() << "no /dev/shm on a file system of its own";
  }
  char pattern[] = "/dev/shm/zephanor-trash-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string shmDir = pattern;
  fs::copy(e_, shmDir + "/e", fs::copy_options::recursive);
  Write(shmDir + "/f/b.dat", "old b");
  const std::string config = std::string(kTrashOn) + "ask_delete=0;\n";
  const std::string e = shmDir + "/e";
  auto lines = Run(Row(0) + kDelete + QuestionLine(0, 3) + QuestionLine(1, 3) + "key n\nframes 10\n", config, e);
  EXPECT_EQ(lines, (std::vector<std::string>{"No trash here:", "delete for good"}));
  EXPECT_TRUE(SameTree(dir_.path() + "/saved", e));
  lines = Run(Row(0) + kDelete + "key y\nframes 10\nstatus\n" + Row(0) + kCopy + "key y\nframes 10\n", config, e,
              shmDir + "/f");
  EXPECT_EQ(lines, std::vector<std::string>{"status: Status: Deleted 2 dirs and 4 files."});
  EXPECT_FALSE(fs::exists(e + "/DIRA"));
  EXPECT_EQ(Names(shmDir + "/f"), std::vector<std::string>{"b.dat"});
  EXPECT_EQ(ReadFile(shmDir + "/f/b.dat"), "new b");
  EXPECT_FALSE(fs::exists(trash_));
  fs::remove_all(shmDir);
}

}  // namespace

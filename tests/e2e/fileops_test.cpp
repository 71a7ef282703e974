// The file commands through the real program, headless, on fixture trees mapped as drives:
// results checked on the host's file system and on the status line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "fileops/commands.h"
#include "generated_tree.h"
#include "harness.h"
#include "screen/atlas.h"

namespace {

namespace fs = std::filesystem;

using e2e::Drive, e2e::Row, e2e::kSelectAll, e2e::kCopy, e2e::kDelete, e2e::kRename, e2e::kMove,
    e2e::kMakeDir, e2e::kAttributes, e2e::kFind, e2e::kDirSize, e2e::kAccept;

// Lines read back from the screen without the blanks around them.
std::vector<std::string> Trimmed(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, line.find_first_not_of(' '));
  }
  return lines;
}

class FileopsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    fs::create_directories(f_);
    // Files before and after subdirectories, hidden and read-only files, an empty directory and
    // long names.
    Write("e/DIRA/a1.txt", "first file");
    Write("e/DIRA/SUB/s.txt", "in the subdirectory");
    Write("e/DIRA/z.txt", "after the subdirectory");
    Write("e/DIRA/Mixed Case Name.txt", "long name inside");
    fs::create_directories(e_ + "/EMPTY");
    Write("e/A long file name.txt", "long");
    Write("e/b.dat", "0123456789");
    Write("e/.hidden", "hidden one");
    Write("e/ro.txt", "read only");
    chmod((e_ + "/ro.txt").c_str(), 0444);
  }

  void Write(const std::string& rel, const std::string& text) const {
    const fs::path path = dir_.path() + "/" + rel;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(dir_.path() + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs the script with E: and F: mapped (and extra drives), E: in the left panel and F: in the
  // right one unless the script says otherwise; returns the lines the script printed.
  std::vector<std::string> Run(const std::string& script, const std::string& more = "",
                               const std::string& config = e2e::kQuietConfig) {
    e2e::InstallProgram(dir_, config);
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + Drive(2, 'F') + Drive(1, 'E') + script + "quit\n",
        "--drive E=" + e_ + " --drive F=" + f_ + " " + more, dir_.path() + "/zephanor");
    EXPECT_EQ(run.status, 0) << run.err;
    return e2e::ScriptLines(run);
  }

  static bool SameTree(const std::string& a, const std::string& b) {
    return std::system(("diff -r '" + a + "' '" + b + "' >/dev/null").c_str()) == 0;
  }

  e2e::ScratchDir dir_;
  std::string e_;
  std::string f_;
};

TEST_F(FileopsE2E, CopyOfEverythingEqualsTheSource) {
  const auto lines = Run(std::string(kSelectAll) + kCopy + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Copied 3 dirs and 8 files = 100 bytes.");
  EXPECT_TRUE(SameTree(e_, f_));
  EXPECT_TRUE(fs::exists(f_ + "/DIRA/Mixed Case Name.txt"));
  EXPECT_EQ(fs::status(f_ + "/ro.txt").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(FileopsE2E, CopyIntoTheSameDirectoryFailsAndIntoItselfIsRefused) {
  fs::create_directories(e_ + "/DIRAB");
  // Both panels on E:\: a file is not copied onto itself, and says so rather than counting it;
  // a directory would go into itself.
  auto lines = Run(Drive(2, 'E') + Drive(1, 'E') + Row(3) + kCopy + "status\n" + Row(0) + kCopy + "status\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "status: Can't copy a file onto itself: alongf~1.txt");
  EXPECT_EQ(lines[1], "status: Error: Can't copy whole directory in to itself!");
  // E:\DIRA into E:\DIRAB: the target's text begins with the source's.
  lines = Run(Drive(2, 'E') + "dblclick 400 58\nframes 10\n" + Drive(1, 'E') + Row(0) + kCopy + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Error: Can't copy whole directory in to itself!");
  EXPECT_FALSE(fs::exists(e_ + "/DIRAB/DIRA"));
}

// A file inside the tree that cannot be opened (a pipe): its message names it, the name and the
// rest drawn off the 8-pixel grid, and the copy goes on with the others after a key.
TEST_F(FileopsE2E, AFileThatCannotBeOpenedIsNamedInItsMessage) {
  ASSERT_EQ(mkfifo((e_ + "/DIRA/pipe.dat").c_str(), 0644), 0);
  const auto lines = Run(Row(0) + kCopy +
                         "expect-status Can't open source file: PIPE.DAT     Press any key to continue.\n"
                         "key Space\nframes 20\nstatus\n");
  ASSERT_EQ(lines.size(), 1u);
  // The rest is copied and counted; the failure stays in sight after the command.
  EXPECT_EQ(lines[0], "status: Status: Copied 2 dirs and 4 files = 67 bytes. 1 failed: PIPE.DAT");
  EXPECT_EQ(Read("f/DIRA/SUB/s.txt"), "in the subdirectory");
  EXPECT_FALSE(fs::exists(f_ + "/DIRA/pipe.dat"));
}

TEST_F(FileopsE2E, MoveOnOneDriveAndAcrossDrives) {
  // Across drives: DIRA and b.dat go to F:.
  const fs::path saved = dir_.path() + "/saved";
  fs::copy(e_ + "/DIRA", saved, fs::copy_options::recursive);
  auto lines = Run(Row(0) + Row(3) + kMove + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Moved 2 dirs and 5 files = 77 bytes.");
  EXPECT_FALSE(fs::exists(e_ + "/DIRA"));
  EXPECT_FALSE(fs::exists(e_ + "/b.dat"));
  EXPECT_TRUE(SameTree(saved.string(), f_ + "/DIRA"));
  EXPECT_EQ(Read("f/b.dat"), "0123456789");
  // On one drive: back from F:\ into E:\EMPTY by renames.
  lines = Run(Drive(1, 'F') + Drive(2, 'E') + "dblclick 400 58\nframes 10\n" + "click 100 25\n" + Row(0) +
              kMove + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("status: Status: Moved 2 dirs and 4 files", 0), 0u) << lines[0];
}

// A copy, and a move across drives (which copies), keep the source's permission bits as cp
// does, so a script still runs; its modification time only with keep_dates=1.
TEST_F(FileopsE2E, CopiesKeepTheModeAndWithKeepDatesTheTime) {
  const mode_t mask = umask(0);
  umask(mask);
  const struct timespec old = {978307200, 0};  // 2001-01-01
  struct Case {
    bool move;
    int keepDates;
  };
  for (const Case c : {Case{false, 0}, Case{false, 1}, Case{true, 0}, Case{true, 1}}) {
    SCOPED_TRACE(std::string(c.move ? "move" : "copy") + " keep_dates=" + std::to_string(c.keepDates));
    fs::remove_all(f_);
    fs::create_directories(f_);
    Write("e/run.sh", "#!/bin/sh\n");
    ASSERT_EQ(chmod((e_ + "/run.sh").c_str(), 0755), 0);
    const struct timespec times[2] = {old, old};
    ASSERT_EQ(utimensat(AT_FDCWD, (e_ + "/run.sh").c_str(), times, 0), 0);
    const time_t before = time(nullptr);
    (void)Run(std::string(kSelectAll) + (c.move ? kMove : kCopy) + "status\n", "",
              std::string(e2e::kQuietConfig) + "keep_dates=" + std::to_string(c.keepDates) + ";\n");
    struct stat st {};
    ASSERT_EQ(stat((f_ + "/run.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755 & ~mask);
    if (c.keepDates == 1) {
      EXPECT_EQ(st.st_mtim.tv_sec, old.tv_sec);
    } else {
      EXPECT_GE(st.st_mtim.tv_sec, before);
    }
    // The read-only file stays read-only, its other bits as they were.
    ASSERT_EQ(stat((f_ + "/ro.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444 & ~mask);
    if (c.move) {
      EXPECT_FALSE(fs::exists(e_ + "/run.sh"));
      SetUp();
    }
  }
}

TEST_F(FileopsE2E, DeleteAsksForDirectoriesAndObeysTheAnswer) {
  // No: nothing goes. Esc: nothing goes. Yes: the tree goes with its read-only and hidden files.
  Write("e/DIRA/.h", "hidden inside");
  auto lines = Run(Row(0) + kDelete + "click 250 170\nframes 10\n" + kDelete + "key Esc\nframes 10\n");
  EXPECT_TRUE(fs::exists(e_ + "/DIRA/SUB/s.txt"));
  lines = Run(Row(0) + kDelete + kAccept + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Deleted 2 dirs and 5 files.");
  EXPECT_FALSE(fs::exists(e_ + "/DIRA"));
  // Files alone with ask_delete=2: no question.
  lines = Run(Row(4) + kDelete + "status\n", "", std::string(e2e::kQuietConfig) + "ask_delete=2;\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Deleted 0 dirs and 1 files.");
  EXPECT_FALSE(fs::exists(e_ + "/ro.txt"));
}

// Files alone: ask_delete=1 asks (the status line tells what is selected), 2 and 0 do not.
TEST_F(FileopsE2E, DeleteOfFilesAloneAsksOnlyWithAskDeleteOne) {
  struct Case {
    const char* config;
    std::string answer;
    std::vector<std::string> lines;
    bool deleted;
  };
  // The question's count, on its third line (of three: only files are selected).
  const std::string count = "text " + std::to_string(fileops::kQuestionX) + " " +
                            std::to_string(fileops::kQuestionY + 7 + 2 * 13) + " 17\n";
  const std::string asked = "2 files?";
  const std::string deleted = "status: Status: Deleted 0 dirs and 2 files.";
  const Case cases[] = {
      {"ask_delete=1;\n", count + "click 250 170\nframes 10\n", {asked}, false},
      {"ask_delete=1;\n", count + "key Esc\nframes 10\n", {asked}, false},
      {"ask_delete=1;\n", count + kAccept + std::string("status\n"), {asked, deleted}, true},
      {"ask_delete=2;\n", "status\n", {deleted}, true},
      {"ask_delete=0;\n", "status\n", {deleted}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.config) + c.answer);
    Write("e/b.dat", "0123456789");
    Write("e/c.dat", "second");
    // Rows: DIRA, EMPTY, the long name, b.dat, c.dat.
    const auto lines = Trimmed(Run(Row(3) + Row(4) + kDelete + c.answer, "",
                                   std::string(e2e::kQuietConfig) + c.config));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(fs::exists(e_ + "/b.dat"), !c.deleted);
    EXPECT_EQ(fs::exists(e_ + "/c.dat"), !c.deleted);
    EXPECT_TRUE(fs::exists(e_ + "/DIRA"));
  }
}

// A click on the overwrite question's answer id (1 Overwrite, 2 Skip, 3 Overwrite all, 4 Skip all).
std::string ClickAnswer(int32_t id) {
  const atlas::Rect r = atlas::OverwriteButtonAt(id);
  return "click " + std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2) + "\nframes 10\n";
}

// b.dat and c.dat copied (or moved to another drive) onto older files of the same names in F:,
// each answer by key and by click; ask_overwrite=0 replaces without a question.
TEST_F(FileopsE2E, ReplacingAFileAsksFirstAndObeysEachAnswer) {
  struct Case {
    const char* name;
    bool two;  // b.dat and c.dat, else b.dat alone
    bool move;
    std::string answers;
    const char* config;
    const char* status;
    bool bReplaced;
    bool cReplaced;
  };
  const std::string y = "key y\nframes 10\n";
  const Case cases[] = {
      {"Y", false, false, y, "", "Status: Copied 0 dirs and 1 files = 10 bytes.", true, false},
      {"N", false, false, "key n\nframes 10\n", "", "Status: Copied 0 dirs and 0 files = 0 bytes.", false, false},
      {"Esc", false, false, "key Esc\nframes 10\n", "", "Aborted by user.", false, false},
      {"click Overwrite", false, false, ClickAnswer(1), "", "Status: Copied 0 dirs and 1 files = 10 bytes.", true, false},
      {"click Skip", false, false, ClickAnswer(2), "", "Status: Copied 0 dirs and 0 files = 0 bytes.", false, false},
      {"A", true, false, "key a\nframes 10\n", "", "Status: Copied 0 dirs and 2 files = 16 bytes.", true, true},
      {"click Overwrite all", true, false, ClickAnswer(3), "", "Status: Copied 0 dirs and 2 files = 16 bytes.", true, true},
      {"S", true, false, "key s\nframes 10\n", "", "Status: Copied 0 dirs and 0 files = 0 bytes.", false, false},
      {"click Skip all", true, false, ClickAnswer(4), "", "Status: Copied 0 dirs and 0 files = 0 bytes.", false, false},
      {"N then Y", true, false, "key n\nframes 10\n" + y, "", "Status: Copied 0 dirs and 1 files = 6 bytes.", false, true},
      {"ask_overwrite=0", true, false, "", "ask_overwrite=0;\n", "Status: Copied 0 dirs and 2 files = 16 bytes.", true, true},
      {"move N", false, true, "key n\nframes 10\n", "", "Status: Moved 0 dirs and 0 files = 0 bytes.", false, false},
      {"move Y", false, true, y, "", "Status: Moved 0 dirs and 1 files = 10 bytes.", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("e/b.dat", "0123456789");
    Write("e/c.dat", "second");
    Write("f/b.dat", "old b");
    Write("f/c.dat", "old c");
    const std::string rows = c.two ? Row(3) + Row(4) : Row(3);
    const auto lines = Run(rows + (c.move ? kMove : kCopy) + c.answers + "status\n", "",
                           std::string(e2e::kQuietConfig) + c.config);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::string("status: ") + c.status);
    EXPECT_EQ(Read("f/b.dat"), c.bReplaced ? "0123456789" : "old b");
    EXPECT_EQ(Read("f/c.dat"), c.cReplaced ? "second" : "old c");
    // A skipped move keeps its source; a made one takes it away.
    EXPECT_EQ(fs::exists(e_ + "/b.dat"), !(c.move && c.bReplaced));
  }
}

// A tree copied over its earlier copy with "Overwrite all" brings its links up to date: a link
// replaces a file or an older link in one step (never written through), a file replaces a link;
// only a directory in the way of a file is refused, named, and the rest goes on.
TEST_F(FileopsE2E, CopyOverAnEarlierCopyReplacesLinksAndRefusesOnlyADirectory) {
  ASSERT_EQ(::symlink("a1.txt", (e_ + "/DIRA/lnk").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (e_ + "/DIRA/was_file").c_str()), 0);
  Write("e/DIRA/was_link", "a file now");
  Write("e/DIRA/clash.txt", "a file");
  ASSERT_EQ(std::system(("cp -a '" + e_ + "/DIRA' '" + f_ + "/DIRA'").c_str()), 0);
  // Since the earlier copy: one link changed, a link became a file and the other way round, and a
  // directory took a file's name in the copy.
  fs::remove(e_ + "/DIRA/lnk");
  ASSERT_EQ(::symlink("z.txt", (e_ + "/DIRA/lnk").c_str()), 0);
  fs::remove(f_ + "/DIRA/was_file");
  Write("f/DIRA/was_file", "an old file");
  fs::remove(f_ + "/DIRA/was_link");
  ASSERT_EQ(::symlink("a1.txt", (f_ + "/DIRA/was_link").c_str()), 0);
  fs::remove(f_ + "/DIRA/clash.txt");
  fs::create_directories(f_ + "/DIRA/clash.txt");
  const auto lines = Run(Row(0) + kCopy + "key a\nframes 10\n" +
                         "wait-status Can't replace a directory: CLASH.TXT     Press any key to continue.\n"
                         "key Space\nframes 20\nstatus\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "status: Status: Copied 0 dirs and 7 files = 77 bytes. 1 failed: CLASH.TXT");
  EXPECT_EQ(fs::read_symlink(f_ + "/DIRA/lnk"), "z.txt");
  EXPECT_EQ(fs::read_symlink(f_ + "/DIRA/was_file"), "nowhere");
  EXPECT_FALSE(fs::is_symlink(f_ + "/DIRA/was_link"));
  EXPECT_EQ(Read("f/DIRA/was_link"), "a file now");
  EXPECT_EQ(Read("f/DIRA/a1.txt"), "first file");  // nothing written through a link
  EXPECT_TRUE(fs::is_directory(f_ + "/DIRA/clash.txt"));
  for (const auto& entry : fs::directory_iterator(f_ + "/DIRA")) {
    EXPECT_NE(entry.path().filename().string().rfind("ZK", 0), 0U) << entry.path();
  }
}

// A tree deeper than a DOS path can reach: the directory out of reach is named, and the rest of
// the tree goes, its top folder's own files and everything above that directory included.
TEST_F(FileopsE2E, ADirectoryTooDeepForDosIsNamedAndTheRestIsCopied) {
  std::string deep = "e/DIRA/SUB";
  for (int level = 1; level <= 30; ++level) {
    char name[16];
    std::snprintf(name, sizeof name, "/lvl%05d", level);
    deep += name;
    Write(deep + "/here.txt", "level " + std::to_string(level));
  }
  const auto lines = Run(Row(0) + kCopy + "wait-status Path too long, not entered: LVL00027  Press any key to continue.\n" + "key Space\nframes 20\nstatus\n");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("status: Status: Copied ", 0), 0U) << lines.back();
  EXPECT_NE(lines.back().find(" 1 failed: LVL00027"), std::string::npos) << lines.back();
  EXPECT_EQ(Read("f/DIRA/a1.txt"), "first file");
  EXPECT_EQ(Read("f/DIRA/z.txt"), "after the subdirectory");
  EXPECT_EQ(Read("f/DIRA/SUB/lvl00001/here.txt"), "level 1");
  EXPECT_EQ(Read("f/DIRA/SUB/lvl00001/lvl00002/lvl00003/lvl00004/lvl00005/here.txt"), "level 5");
}

// The question shows the name and both files' sizes and dates.
TEST_F(FileopsE2E, TheOverwriteQuestionShowsTheNameAndBothFiles) {
  Write("e/b.dat", "0123456789");
  Write("f/b.dat", "old b");
  const auto lines = Run(Row(3) + kCopy + "text 222 212 5\ntext 222 234 16\ntext 222 252 16\nkey Esc\nframes 10\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "b.dat");
  EXPECT_EQ(lines[1], "New:          10");
  EXPECT_EQ(lines[2], "Old:           5");
}

TEST_F(FileopsE2E, RenameThreeRowsWithTheSecondCancelledInBothModes) {
  std::string script = Row(2) + Row(3) + Row(4) + kRename;
  for (int i = 0; i < 25; ++i) script += "key Backspace\nframes 1\n";
  script += "type New long name.txt\nkey Enter\nframes 100\nkey Esc\nframes 10\n";  // a key a pass
  for (int i = 0; i < 25; ++i) script += "key Backspace\nframes 1\n";
  script += "type third\nkey Enter\nframes 100\n";
  (void)Run(script);
  EXPECT_EQ(Read("e/New long name.txt"), "long");
  EXPECT_EQ(Read("e/b.dat"), "0123456789");
  EXPECT_EQ(Read("e/third"), "hidden one");
  // 8.3 mode: the editor keeps 8 + 3 upper-case characters (b.dat is row 2 now).
  std::string short83 = Row(2) + kRename;
  for (int i = 0; i < 12; ++i) short83 += "key Backspace\nframes 1\n";
  for (const char c : std::string("LONGFILENAME.TEXT")) short83 += std::string("key ") + c + "\nframes 1\n";
  short83 += "key Enter\nframes 10\n";
  (void)Run(short83, "", std::string(e2e::kQuietConfig) + "win_long_names=0;\n");
  EXPECT_EQ(Read("e/longfile.tex"), "0123456789");
}

// Text typed a few characters a line, as keys come from a keyboard, each piece given the frames
// the long-name editor takes for it (two a key).
std::string TypedInPieces(const std::string& text) {
  std::string script;
  std::string piece;
  int characters = 0;
  const auto flush = [&] {
    script += "type " + piece + "\nframes " + std::to_string(2 * characters + 2) + "\n";
    piece.clear();
    characters = 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;  // a character
    if (starts && characters == 8) flush();
    piece += text[i];
    if (starts) ++characters;
  }
  if (!piece.empty()) flush();
  return script;
}

// The long-name editors take the code page's letters and write exactly those to disk, as UTF-8;
// the 8.3 editor takes them upper case.
TEST_F(FileopsE2E, TypedLettersReachTheDiskAsTyped) {
  const std::string folder = "Fotos \xC3\x84rger \xC3\xBC" "ber Stra\xC3\x9F" "e";
  const std::string dessert = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e";
  std::string rename = Row(3) + kRename;  // b.dat
  for (int i = 0; i < 5; ++i) rename += "key Backspace\nframes 1\n";
  (void)Run(rename + TypedInPieces(dessert) + "key Enter\nframes 30\n" + kMakeDir +
            TypedInPieces(folder) + "key Enter\nframes 30\n");
  EXPECT_EQ(Read("e/" + dessert), "0123456789");
  EXPECT_TRUE(fs::is_directory(e_ + "/" + folder));
  EXPECT_FALSE(fs::exists(e_ + "/b.dat"));
  (void)Run(kMakeDir + TypedInPieces("\xC3\xA4rger") + "key Enter\nframes 30\n", "",
            std::string(e2e::kQuietConfig) + "win_long_names=0;\n");
  EXPECT_TRUE(fs::is_directory(e_ + "/\xC3\x84rger"));
}

// The old name comes marked: typing replaces it.
TEST_F(FileopsE2E, RenameTakesATypedNameForTheMarkedOldOne) {
  (void)Run(Row(3) + kRename + TypedInPieces("c.dat") + "key Enter\nframes 30\n");
  EXPECT_EQ(Read("e/c.dat"), "0123456789");
  EXPECT_FALSE(fs::exists(e_ + "/b.dat"));
}

// A letter code page 437 lacks goes into a long name as typed (any script), and the 8.3 editor
// refuses it in sight: the status line says so while the dialog stays open, and the rest of the
// name is typed on.
TEST_F(FileopsE2E, ALetterTheCodePageLacksGoesIntoALongNameAndIsRefusedInAnAlias) {
  const std::string name = "Preis \xE2\x82\xAC 5 \xD0\x96\xCE\xA9\xE5\x9D\x82";  // Preis € 5 ЖΩ坂
  auto lines = Run(kMakeDir + TypedInPieces(name) + "status\nkey Enter\nframes 30\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: ");
  EXPECT_TRUE(fs::is_directory(e_ + "/" + name));
  lines = Run(kMakeDir + TypedInPieces("A\xE2\x82\xAC" "B") + "status\nkey Enter\nframes 30\n", "",
              std::string(e2e::kQuietConfig) + "win_long_names=0;\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Error: No such letter in code page 437!");
  EXPECT_TRUE(fs::is_directory(e_ + "/ab"));
}

// DELETE's question counts what it deletes; Y deletes; N, Esc, the No button and the right
// button keep everything and leave the status line as it was before the question.
TEST_F(FileopsE2E, TheDeleteQuestionCountsTakesKeysAndACancelKeepsTheStatusLine) {
  std::string question;
  for (int line = 0; line < 4; ++line) {
    question += "text " + std::to_string(fileops::kQuestionX) + " " +
                std::to_string(fileops::kQuestionY + 13 * line) + " 17\n";
  }
  // EMPTY and b.dat selected; then b.dat's name on the status line by the right button.
  const std::string before = Row(1) + Row(3) + "click 60 94 right\nframes 5\nstatus\n";
  struct Case {
    const char* answer;
    std::string script;
    bool deleted;
  };
  const Case cases[] = {
      {"Esc", "key Esc\n", false},
      {"N", "key n\n", false},
      {"the No button", "click 250 173\n", false},
      {"the right button", "click 320 300 right\n", false},
      {"Y", "key y\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto lines =
        Trimmed(Run(before + "key F8\nframes 10\n" + question + c.script + "frames 20\nstatus\n"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "status: File name: b.dat");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 5),
              (std::vector<std::string>{"Are you sure to", "delete", "1 file and", "1 dir?"}));
    EXPECT_EQ(lines[5], c.deleted ? "status: Status: Deleted 1 dirs and 1 files." : lines[0]);
    EXPECT_EQ(fs::exists(e_ + "/b.dat"), !c.deleted);
    EXPECT_EQ(fs::exists(e_ + "/EMPTY"), !c.deleted);
  }
}

TEST_F(FileopsE2E, MakeDirWithBothPanelsOnOneDirectoryShowsInBoth) {
  const auto lines = Run(Drive(2, 'E') + Drive(1, 'E') + kMakeDir + "type New Folder\nkey Enter\nframes 100\n" +
                         "text 4 76 12\ntext 339 76 12\n");
  EXPECT_TRUE(fs::is_directory(e_ + "/New Folder"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[0].substr(0, 8), "NEWFOL~1");
}

TEST_F(FileopsE2E, DirSizeMatchesTheFilesBelow) {
  int64_t expected = 0;
  for (const auto& entry : fs::recursive_directory_iterator(e_ + "/DIRA")) {
    if (entry.is_regular_file()) expected += static_cast<int64_t>(entry.file_size());
  }
  const auto lines = Run(Row(0) + Row(1) + kDirSize + "status\ntext 220 52 9\ntext 220 64 9\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "status: Status: Scanned 4 files.");
  EXPECT_EQ(lines[1].substr(lines[1].find_first_not_of(' ')), std::to_string(expected));
  EXPECT_EQ(lines[2].substr(lines[2].find_first_not_of(' ')), "0");
}

// Esc pressed while a command runs through a directory of 2,000 small files: the walk stops
// after the file in hand, not at the end of the directory. The key arrives at the program's
// 300th look at the keyboard after the button is clicked, while the command is busy.
TEST_F(FileopsE2E, EscInTheMiddleOfABigDirectoryStopsAfterTheFileInHand) {
  constexpr int kFiles = 2000;
  const auto name = [](int i) { return "BULK/f" + std::to_string(1000 + i) + ".txt"; };
  enum Command { kCopied, kMoved, kDeleted };
  struct Case {
    Command command;
    std::string button;
  };
  for (const Case& c : {Case{kCopied, kCopy}, Case{kMoved, kMove}, Case{kDeleted, kDelete}}) {
    SCOPED_TRACE(c.command);
    fs::remove_all(e_ + "/BULK");
    fs::remove_all(f_ + "/BULK");
    for (int i = 0; i < kFiles; ++i) Write("e/" + name(i), "file " + std::to_string(i));
    const auto lines = Run(Row(0) + "key-at-peek 300 Esc\n" + c.button + "status\n", "",
                           std::string(e2e::kQuietConfig) + "ask_delete=0;\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "status: Aborted by user.");
    // Every file is whole where it is, and either done or untouched.
    int done = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string content = "file " + std::to_string(i);
      const bool source = fs::exists(e_ + "/" + name(i));
      const bool target = fs::exists(f_ + "/" + name(i));
      if (source) {
        EXPECT_EQ(Read("e/" + name(i)), content);
      }
      if (target) {
        EXPECT_EQ(Read("f/" + name(i)), content);
      }
      const bool untouched = source && !target;
      const bool handled = c.command == kCopied ? source && target
                           : c.command == kMoved ? !source && target
                                                 : !source && !target;
      EXPECT_TRUE(untouched || handled) << name(i);
      done += handled ? 1 : 0;
    }
    EXPECT_GT(done, 0);
    EXPECT_LT(done, kFiles / 2);
    if (fs::exists(f_ + "/BULK")) {
      // Nothing but the copies arrived: no temporary or partial file.
      EXPECT_EQ(std::distance(fs::directory_iterator(f_ + "/BULK"), fs::directory_iterator()),
                c.command == kDeleted ? 0 : done);
    }
  }
}

// A failure stays in sight: right after the command, past its closing re-read of the panels,
// the status line shows the last failure (a failure inside a tree without its "Press any key"
// part, after the user went on), until the status timer clears it.
TEST_F(FileopsE2E, TheLastFailureStaysOnTheStatusLineAfterTheCommand) {
  // A named pipe inside DIRA: no copy can read it, the rest of the tree goes.
  ASSERT_EQ(mkfifo((e_ + "/DIRA/pipe").c_str(), 0644), 0);
  // Keys typed slower than the dialogs read them (a pass takes two frames).
  const auto typed = [](const std::vector<std::string>& keys) {
    std::string script;
    for (const std::string& key : keys) script += "key " + key + "\nframes 3\n";
    return script + "key Enter\n";
  };
  // b.dat, renamed to the name of a file that is there.
  const std::string rename = Row(3) + kRename +
                             typed({"Backspace", "Backspace", "Backspace", "Backspace", "Backspace",
                                    "r", "o", ".", "t", "x", "t"});
  struct Case {
    const char* name;
    std::string script;  // up to the command's last input
    const char* failure;
    const char* file;    // the name after the message (at x 216), if any
  };
  const Case cases[] = {
      {"rename", rename, "Error: Can't rename!", ""},
      {"make dir", kMakeDir + typed({"D", "I", "R", "A"}), "Error: Can't make directory!", ""},
      {"copy", Row(0) + kCopy + "key Enter\n", "Status: Copied 2 dirs and 4 files = 67 bytes. 1 failed: PIPE", ""},
      {"move", Row(0) + kMove + "key Enter\n", "Status: Moved 2 dirs and 4 files = 67 bytes. 1 failed: PIPE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(f_ + "/DIRA");
    const auto lines = Run(c.script + "frames 20\nstatus\ntext 216 3 4\nframes 240\nstatus\n");
    ASSERT_EQ(lines.size(), 3u);
    const std::string shown = std::string("status: ") + c.failure;
    if (*c.file == '\0') {
      EXPECT_EQ(lines[0], shown);
    } else {
      // The name stands at x 216, off the status line's grid of cells: read by itself.
      EXPECT_EQ(lines[0].substr(0, shown.size()), shown);
      EXPECT_EQ(lines[1], c.file);
    }
    EXPECT_NE(lines[2], lines[0]);  // the status timer took it away
  }
  // What could go went; the pipe and its directory stayed.
  EXPECT_EQ(Read("f/DIRA/SUB/s.txt"), "in the subdirectory");
  EXPECT_FALSE(fs::exists(f_ + "/DIRA/pipe"));
  EXPECT_TRUE(fs::exists(e_ + "/DIRA/pipe"));
  EXPECT_EQ(Read("e/b.dat"), "0123456789");
}

TEST_F(FileopsE2E, AttributesOfAReadOnlyHiddenFile) {
  Write("e/.secret", "ro and hidden");
  chmod((e_ + "/.secret").c_str(), 0444);
  // Row 6: "secret" after "ro.txt". The read-only box is cleared, the rest kept.
  const auto lines = Run(Row(6) + kAttributes + "click 325 219\nframes 5\nclick 260 200\nframes 10\ntext 4 124 36\n");
  EXPECT_NE(fs::status(e_ + "/.secret").permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("--H"), std::string::npos) << lines[0];
}

TEST_F(FileopsE2E, SearchMasksAndTheSwapFile) {
  struct Case {
    const char* mask;
    const char* status;
  };
  for (const Case& c : {Case{"*", "status: Scanned 8 files and 3 dirs -> Result: 8 hits."},
                        Case{"*.*", "status: Scanned 8 files and 3 dirs -> Result: 7 hits."},
                        Case{"READ*", "status: Scanned 8 files and 3 dirs -> Result: 0 hits."}}) {
    SCOPED_TRACE(c.mask);
    const auto lines = Run(std::string(kFind) + "type " + c.mask + "\nkey Enter\nframes 20\n" +
                           "text 5 23 40\ntext 5 47 40\nkey Esc\nframes 10\nstatus\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.status);
    if (std::string(c.mask) == "*") {
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[0].substr(0, 18), "Search * results: ");
    }
    EXPECT_FALSE(fs::exists(dir_.path() + "/fswap.tmp"));
  }
}

TEST_F(FileopsE2E, AWriteProtectedDriveA) {
  const std::string a = dir_.path() + "/a";
  fs::create_directories(a);
  const auto lines = Run(Drive(2, 'A') + Drive(1, 'E') + Row(0) + kCopy + "status\n", "--drive A=" + a + ",ro");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Error: Disk in drive A is write protected.");
  EXPECT_TRUE(fs::is_empty(a));
}

}  // namespace

// A folder of names the DOS screen shows alike: letter-case twins, a trailing blank, a newline and
// a byte that is no UTF-8 beside the names they look like.
class NamesE2E : public FileopsE2E {
 protected:
  void SetUp() override {
    FileopsE2E::SetUp();
    fs::remove_all(e_);
    for (const std::string& name : kTwins) Write("e/TWINS/" + name, "content of " + name);
  }

  // The tree below dir: relative name to content.
  static std::map<std::string, std::string> Files(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), dir).string()] =
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }

  static inline const std::vector<std::string> kTwins = {"Case.txt", "case.txt",   "t.txt",  "t.txt ",
                                                         "n\nx.txt", "n_x.txt",    "u\xFFv.txt", "u_v.txt"};
};

TEST_F(NamesE2E, ACopyKeepsEveryNameAndCountsOnlyWhatArrived) {
  const auto before = Files(e_);
  int64_t bytes = 0;
  for (const std::string& name : kTwins) bytes += static_cast<int64_t>(("content of " + name).size());
  const auto lines = Run(Row(0) + kCopy + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Copied 1 dirs and 8 files = " + std::to_string(bytes) + " bytes.");
  EXPECT_EQ(Files(f_), before);
}

TEST_F(NamesE2E, AMoveAcrossDrivesLosesNoFileAndNoName) {
  const auto before = Files(e_);
  const auto lines = Run(Row(0) + kMove + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("status: Status: Moved 1 dirs and 8 files", 0), 0u) << lines[0];
  EXPECT_EQ(Files(f_), before);
  EXPECT_FALSE(fs::exists(e_ + "/TWINS"));
}

TEST_F(NamesE2E, AMoveOnOneDriveKeepsEveryName) {
  fs::create_directories(e_ + "/INTO");
  const auto before = Files(e_ + "/TWINS");
  // INTO in the right panel (E:), the files of TWINS selected in the left.
  const auto lines = Run(Drive(2, 'E') + "dblclick 400 58\nframes 10\n" + "dblclick 60 70\nframes 10\n" +
                         kSelectAll + kMove + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("status: Status: Moved 0 dirs and 8 files", 0), 0u) << lines[0];
  EXPECT_EQ(Files(e_ + "/INTO"), before);
}

// The longest name the host holds is copied under its own name.
TEST_F(NamesE2E, ANameOf255BytesIsCopied) {
  fs::remove_all(e_);
  const std::string name = std::string(251, 'L') + ".txt";
  Write("e/" + name, "long one");
  const auto lines = Run(Row(0) + kCopy + "status\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Copied 0 dirs and 1 files = 8 bytes.");
  EXPECT_EQ(Read("f/" + name), "long one");
}

namespace {

// The paths whose descriptions differ, a few of them, for a failure's message.
std::string Differences(const gentree::Description& want, const gentree::Description& got) {
  std::string out;
  int found = 0;
  const auto note = [&](const std::string& path, const std::string& what) {
    if (found++ < 5) out += "\n  " + path + ": " + what;
  };
  for (const auto& [path, described] : want) {
    const auto there = got.find(path);
    if (there == got.end()) {
      note(path, "missing");
    } else if (there->second != described) {
      note(path, described + " became " + there->second);
    }
  }
  for (const auto& [path, described] : got) {
    if (want.count(path) == 0) note(path, "unexpected");
  }
  return found == 0 ? out : std::to_string(found) + " differences:" + out;
}

// A whole tree shaped like a system's include directory, moved across drives and on one drive.
// The walk goes on over its own changes: the host gives the inode number of a directory it has
// just removed to the next one it makes, and a removed directory's 8.3 name leaves its siblings'
// numeric tails to shift once their parent's table has left the cache.
TEST_F(FileopsE2E, AMoveOfAWholeTreeEndsWithItsSummaryAndLeavesTheTreeAsItWas) {
  struct Case {
    const char* what;
    std::string script;
    std::string target;
  };
  const Case cases[] = {
      {"across drives", Row(0) + kMove, f_ + "/include"},
      // ZT in the right panel (E:), the tree selected in the left.
      {"on one drive",
       Drive(2, 'E') + "dblclick 400 70\nframes 10\nclick 100 25\n" + Row(0) + kMove,
       e_ + "/zt/include"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(e_);
    fs::remove_all(f_);
    fs::create_directories(e_ + "/zt");
    fs::create_directories(f_);
    const gentree::Counts counts = gentree::Generate(e_ + "/include");
    const gentree::Description before = gentree::Describe(e_ + "/include");
    ASSERT_GT(counts.dirs, 800);
    const auto lines =
        Run(c.script + "status\n", "", std::string(e2e::kQuietConfig) + "keep_dates=1;\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "status: Status: Moved " + std::to_string(counts.dirs) + " dirs and " +
                            std::to_string(counts.files) +
                            " files = " + std::to_string(counts.bytes) + " bytes.");
    EXPECT_FALSE(fs::exists(e_ + "/include"));
    EXPECT_EQ(Differences(before, gentree::Describe(c.target)), "");
  }
}

}  // namespace

// The whole command's figures: their text, and what copy, move and delete show while the third
// of four files is handled, with files selected directly and with a selected tree.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/status_line.h"
#include "fileops/commands.h"
#include "fileops/progress.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "platform/host/dos_sys.h"
#include "tests/unit/panel_fixture.h"

namespace {

using fileops::ProgressFigures;
using paneltest::PanelFixture;

TEST(ProgressText, ByteCountsFitInFiveCharacters) {
  struct Case {
    int64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0B"},           {9999, "9999B"},          {10000, "9K"},
      {1024 * 9999 + 1023, "9999K"}, {1024 * 10000, "9M"}, {int64_t{5} << 40, "5120G"},
      {-3, "0B"},
  };
  for (const Case& c : cases) {
    char text[8];
    fileops::CompactBytes(c.bytes, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.bytes;
  }
}

TEST(ProgressText, TotalsGiveWayWhenTheFiguresDoNotFit) {
  struct Case {
    ProgressFigures figures;
    int32_t cells;
    const char* text;
  };
  const Case cases[] = {
      {{2, 4, 30, 100}, 16, "2/4 30B/100B"},
      {{2, -1, 30, 100}, 16, "2 30B/100B"},
      {{2, -1, 30, -1}, 16, "2 30B"},
      {{2, 4, 30, -1}, 16, "2/4 30B"},
      // Too long with both totals: the bytes' total goes first, then the files'.
      {{1234, 56789, 10240, 9999999}, 16, "1234/56789 10K"},
      {{12345, 99999, 10240, 9999999}, 12, "12345 10K"},
      // Never more than the cells, whatever the figures.
      {{123456789, -1, 0, -1}, 6, "123456"},
  };
  for (const Case& c : cases) {
    char text[32];
    fileops::ProgressText(c.figures, c.cells, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
}

// The host call that handles the chosen file reads the status line: the open of a copy's
// source, the rename of a move on one drive, the removal of a delete.
std::string gChosen;
std::string gSeen;
dossys::Table gReal;

// The status line as the next frame shows it: a command draws the name of the file under way
// at most once a frame, the last one asked for before any frame.
std::string StatusLine() {
  statusline::DrawKept();
  char text[80];
  glyphread::ReadLine(hostdisplay::VideoMemory(), 23, 3, 570, text, sizeof text);
  return text;
}
void SeeIfChosen(const char* name) {
  if (!gChosen.empty() && gChosen == name) {
    gSeen = StatusLine();
    gChosen.clear();
  }
}
int OpenatSeeing(int dir, const char* name, int flags, mode_t mode) {
  if ((flags & O_ACCMODE) == O_RDONLY) SeeIfChosen(name);
  return gReal.openat(dir, name, flags, mode);
}
int RenameatSeeing(int fromDir, const char* from, int toDir, const char* to) {
  SeeIfChosen(from);
  return gReal.renameat(fromDir, from, toDir, to);
}
int UnlinkatSeeing(int dir, const char* name, int flags) {
  SeeIfChosen(name);
  return gReal.unlinkat(dir, name, flags);
}

class FileopsProgress : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    drives::Reset();
    gReal = dossys::Calls();
    gChosen.clear();
    gSeen.clear();
  }
  void TearDown() override {
    dossys::Calls() = gReal;
    drives::Reset();
    PanelFixture::TearDown();
  }
};

TEST_F(FileopsProgress, TheFiguresCountTheFilesAndBytesOfTheWholeCommand) {
  enum Kind { kCopy, kMove, kDelete };
  enum Selection { kFiles, kTree, kSizedTree };
  struct Case {
    const char* name;
    Kind kind;
    Selection selection;
    const char* figures;  // while the third file (30 of the 100 bytes before it) is handled
  };
  const Case cases[] = {
      {"copy of files", kCopy, kFiles, "2/4 30B/100B"},
      {"move of files", kMove, kFiles, "2/4 30B/100B"},
      {"delete of files", kDelete, kFiles, "2/4 30B/100B"},
      {"copy of a tree", kCopy, kTree, "2 30B"},
      {"delete of a tree", kDelete, kTree, "2 30B"},
      {"move of a sized tree", kMove, kSizedTree, "2 30B/100B"},
      {"delete of a sized tree", kDelete, kSizedTree, "2 30B/100B"},
  };
  const std::string labels[] = {"Copying file: ", "Moving file: ", "Deleting file: "};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_ + "/e");
    doshost::Reset();
    drives::Reset();
    // E:\SRC holds f0.txt to f3.txt of 10, 20, 30 and 40 bytes, or T holding them; the target
    // is E:\DST, so a move renames.
    const std::string prefix = c.selection == kFiles ? "e/SRC/" : "e/SRC/T/";
    for (int i = 0; i < 4; ++i) Write(prefix + "f" + std::to_string(i) + ".txt", std::string(10 * (i + 1), 'x'));
    MakeDir("e/DST");
    Mount({"E=%/e"});
    Panels("E:\\SRC", "E:\\DST");
    config::settings.ask_delete = 0;
    panel::Panel& p = panel::Edit(1);
    for (int32_t row = 0; row < p.count; ++row) {
      char& kind = p.entries[row].text[0];
      if (kind == panel::kFile) kind = panel::kSelectedFile;
      if (kind == panel::kDirectory && Name(1, row) == "T") {
        kind = panel::kSelectedDirectory;
        if (c.selection == kSizedTree) panel::SetRowSize(1, row, 100);
      }
    }
    gChosen = "f2.txt";
    gSeen.clear();
    switch (c.kind) {
      case kCopy: dossys::Calls().openat = OpenatSeeing; break;
      case kMove: dossys::Calls().renameat = RenameatSeeing; break;
      case kDelete: dossys::Calls().unlinkat = UnlinkatSeeing; break;
    }
    switch (c.kind) {
      case kCopy: fileops::CopyCommand(); break;
      case kMove: fileops::MoveCommand(); break;
      case kDelete: fileops::DeleteCommand(); break;
    }
    dossys::Calls() = gReal;
    // The command's own texts stay where they are, the figures stand between them.
    EXPECT_EQ(gSeen.rfind(labels[c.kind], 0), 0u) << gSeen;
    // The panel's row shows the host's spelling, the walk the alias.
    const std::string name = c.selection == kFiles ? "f2.txt" : "F2.TXT";
    EXPECT_NE(gSeen.find(labels[c.kind] + name + " "), std::string::npos) << gSeen;
    EXPECT_NE(gSeen.find(std::string(" ") + c.figures + " Press <ECS> to abort"), std::string::npos) << gSeen;
    // Gone with the command: the report alone.
    EXPECT_EQ(StatusLine().find('/'), std::string::npos) << StatusLine();
  }
}

// A large file goes in chunks: the bytes of those already copied count before the file is done.
int gReads = 0;
ssize_t ReadSeeing(int fd, void* buffer, size_t count) {
  if (++gReads == 3) gSeen = StatusLine();
  return gReal.read(fd, buffer, count);
}

TEST_F(FileopsProgress, ALargeFileCountsItsChunksAsTheyGo) {
  Write("e/SRC/big.bin", std::string(3000000, 'x'));
  MakeDir("f");
  Mount({"E=%/e", "F=%/f"});
  Panels("E:\\SRC", "F:\\");
  panel::Panel& p = panel::Edit(1);
  for (int32_t row = 0; row < p.count; ++row) {
    if (p.entries[row].text[0] == panel::kFile) p.entries[row].text[0] = panel::kSelectedFile;
  }
  gReads = 0;
  dossys::Calls().read = ReadSeeing;
  fileops::CopyCommand();
  dossys::Calls() = gReal;
  // The third read is of the third chunk: two of 1,024,000 bytes are done (68 per cent).
  EXPECT_NE(gSeen.find("68%"), std::string::npos) << gSeen;
  EXPECT_NE(gSeen.find(" 0/1 2000K/2929K Press <ECS> to abort"), std::string::npos) << gSeen;
  EXPECT_EQ(std::filesystem::file_size(root_ + "/f/big.bin"), 3000000u);
}

}  // namespace

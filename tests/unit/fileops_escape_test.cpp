// Esc in the middle of one directory's files, for every walk: copy, move (across drives and on
// one drive), delete, dir size and find. Pressed while the sixth of twelve files is handled (at
// the host call that handles it) or before the seventh is read (at the walk's look at the
// keyboard), the command stops after the sixth file, not at the end of the directory: six files
// done, the other six as they were, none partial, and the report an Esc gives.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fileops/commands.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "platform/host/dos_sys.h"
#include "platform/machine/keyboard.h"
#include "tests/unit/panel_fixture.h"
#include "tests/unit/tree_snapshot.h"

namespace {

using paneltest::PanelFixture;
using treetest::Tree;

constexpr int kFiles = 12;
constexpr int kDone = 6;  // Esc comes with the sixth file

std::string FileName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "f%02d.txt", i);
  return name;
}
std::string Content(int i) { return "file number " + std::to_string(i); }

// The files 0 to n-1 of the tree, under prefix.
Tree Files(int from, int to, const std::string& prefix = "T/") {
  Tree tree;
  for (int i = from; i < to; ++i) tree[prefix + FileName(i)] = Content(i);
  return tree;
}

// The host call that handles the chosen file pushes Esc: the open of the copy's source, the
// rename of a move on one drive, the removal of a delete.
std::string gEscName;
dossys::Table gReal;
void EscIfChosen(const char* name) {
  if (!gEscName.empty() && gEscName == name) {
    kbd::HostPush(kbd::kEscapeKey);
    gEscName.clear();
  }
}
int OpenatEsc(int dir, const char* name, int flags, mode_t mode) {
  if ((flags & O_ACCMODE) == O_RDONLY) EscIfChosen(name);
  return gReal.openat(dir, name, flags, mode);
}
int RenameatEsc(int fromDir, const char* from, int toDir, const char* to) {
  EscIfChosen(from);
  return gReal.renameat(fromDir, from, toDir, to);
}
int UnlinkatEsc(int dir, const char* name, int flags) {
  EscIfChosen(name);
  return gReal.unlinkat(dir, name, flags);
}

// Dir size and find make no host call per file (the listing is read once): Esc comes at the
// walk's n'th look at the keyboard once the command's first status text is up.
const char* gMarker = nullptr;
int gPeeks = 0;
int gEscAtPeek = 0;
std::string (*gStatus)() = nullptr;
void EscAtPeek() {
  if (gMarker != nullptr && gPeeks == 0 && gStatus().rfind(gMarker, 0) != 0) return;
  if (++gPeeks == gEscAtPeek) kbd::HostPush(kbd::kEscapeKey);
}

// What find writes into its result file: the closing line counts the files it met.
std::string gSwapText;
ssize_t WriteKept(int fd, const void* buffer, size_t count) {
  gSwapText.append(static_cast<const char*>(buffer), count);
  return gReal.write(fd, buffer, count);
}

class FileopsEscape : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    drives::Reset();
    gReal = dossys::Calls();
    gEscName.clear();
    gMarker = nullptr;
    gPeeks = gEscAtPeek = 0;
    gStatus = &PanelFixture::Status;
    gSwapText.clear();
  }
  void TearDown() override {
    kbd::SetPeekHook(nullptr);
    drives::Reset();
    PanelFixture::TearDown();
  }

  // E:\SRC holds T with the twelve files; F:\ and E:\DST are empty. The left panel shows
  // E:\SRC with T selected, the right one `target`.
  void Prepare(const char* target) {
    for (const auto& [rel, content] : Files(0, kFiles)) Write("e/SRC/" + rel, content);
    MakeDir("e/DST");
    MakeDir("f");
    Mount({"E=%/e", "F=%/f"});
    Panels("E:\\SRC", target);
    config::settings.ask_delete = 0;
    panel::Panel& p = panel::Edit(1);
    for (int32_t i = 0; i < p.count; ++i) {
      if (Name(1, i) == "T") p.entries[i].text[0] = panel::kSelectedDirectory;
    }
    kbd::Clear();
  }
};

TEST_F(FileopsEscape, EscWithOneFileOfADirectoryStopsEveryWalkAfterThatFile) {
  enum Kind { kCopy, kMoveAcross, kMoveWithin, kDelete, kDirSize, kFind };
  struct Case {
    const char* name;
    Kind kind;
    const char* target;
    const char* status;  // the report after the Esc
  };
  const Case cases[] = {
      {"copy", kCopy, "F:\\", "Aborted by user."},
      {"move across drives", kMoveAcross, "F:\\", "Aborted by user."},
      {"move on one drive", kMoveWithin, "E:\\DST", "Aborted by user."},
      {"delete", kDelete, "F:\\", "Aborted by user."},
      {"dir size", kDirSize, "F:\\", "Status: Scanned 6 files."},
      {"find", kFind, "F:\\", "Aborted by user."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_ + "/e");
    std::filesystem::remove_all(root_ + "/f");
    doshost::Reset();
    drives::Reset();
    Prepare(c.target);
    gEscName = FileName(kDone - 1);
    gPeeks = 0;
    gSwapText.clear();
    switch (c.kind) {
      case kCopy:
      case kMoveAcross:
        dossys::Calls().openat = OpenatEsc;
        break;
      case kMoveWithin: dossys::Calls().renameat = RenameatEsc; break;
      case kDelete: dossys::Calls().unlinkat = UnlinkatEsc; break;
      case kDirSize:
      case kFind:
        // The walk looks before each entry: the seventh look comes after the sixth file.
        gMarker = c.kind == kDirSize ? "Scanning directory: " : "Searching directory: ";
        gEscAtPeek = kDone + 1;
        kbd::SetPeekHook(EscAtPeek);
        dossys::Calls().write = WriteKept;
        break;
    }
    switch (c.kind) {
      case kCopy: fileops::CopyCommand(); break;
      case kMoveAcross:
      case kMoveWithin: fileops::MoveCommand(); break;
      case kDelete: fileops::DeleteCommand(); break;
      case kDirSize: fileops::DirSizeCommand(); break;
      case kFind:
        for (char ch : std::string("*.BAK")) kbd::HostPush(static_cast<uint16_t>(ch));
        kbd::HostPush(0x1C0D);  // Enter
        fileops::SearchCommand();
        break;
    }
    kbd::SetPeekHook(nullptr);
    dossys::Calls() = gReal;
    EXPECT_EQ(Status(), c.status);
    const Tree source = treetest::Snapshot(root_ + "/e/SRC");
    const Tree copied = treetest::Snapshot(c.kind == kMoveWithin ? root_ + "/e/DST" : root_ + "/f");
    Tree sourceFiles;
    Tree copiedFiles;
    for (const auto& [rel, content] : source) {
      if (content != "<dir>") sourceFiles[rel] = content;
    }
    for (const auto& [rel, content] : copied) {
      if (content != "<dir>") copiedFiles[rel] = content;
    }
    switch (c.kind) {
      case kCopy:
        EXPECT_EQ(sourceFiles, Files(0, kFiles));
        EXPECT_EQ(copiedFiles, Files(0, kDone));
        break;
      case kMoveAcross:
      case kMoveWithin:
        EXPECT_EQ(sourceFiles, Files(kDone, kFiles));
        EXPECT_EQ(copiedFiles, Files(0, kDone));
        break;
      case kDelete: EXPECT_EQ(sourceFiles, Files(kDone, kFiles)); break;
      case kDirSize:
      case kFind:
        EXPECT_EQ(sourceFiles, Files(0, kFiles));
        EXPECT_TRUE(copiedFiles.empty());
        break;
    }
    if (c.kind == kFind) {
      EXPECT_NE(gSwapText.find("Searched 6 files and 0 dirs. Hits: 0"), std::string::npos) << gSwapText;
    }
  }
}

}  // namespace

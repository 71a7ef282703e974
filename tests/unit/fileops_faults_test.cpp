// Copy, move and delete under every host call failing in turn: the N'th call of each kind fails
// once (EIO, ENOSPC), or every call from the N'th on fails (the drive has gone away), or the
// window is closed or Esc pressed at the N'th call, or the source vanishes just before it is
// opened. After each run: the command has returned (its walks ended), no file is lost, none is
// left partial under any name, and a report of success means the whole job was done.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>

#include "fileops/commands.h"
#include "fileops/copy_engine.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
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



// The tree with its names in lower case: without long names the copies take names made from the
// 8.3 forms, so letter case is not theirs to keep.
Tree Folded(const Tree& tree) {
  Tree folded;
  for (const auto& [rel, content] : tree) {
    std::string name = rel;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    folded[name] = content;
  }
  return folded;
}

std::string Pattern(size_t n, char seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 253);
  return s;
}

// The selected tree: two rows (a directory three deep and a file), one file over a chunk.
const Tree& Original() {
  static const Tree tree{{"T/a.txt", "alpha"},
                         {"T/S/b.bin", Pattern(1100000, 'b')},
                         {"T/S/U/c.txt", "gamma"},
                         {"T/z.txt", "zeta"},
                         {"top.txt", "top"}};
  return tree;
}
constexpr char kOldTarget[] = "the old top";

enum Command { kCopy, kMoveAcross, kMoveWithin, kDelete };
const char* const kCommandNames[] = {"copy", "move across drives", "move on one drive", "delete"};

// What happens at the n'th call of the hooked kind.
enum Event { kFailOnce, kFailFromThen, kQuit, kEsc, kVanish };

struct Hook {
  Event event = kFailOnce;
  dossys::Call call = dossys::Call::kOpenat;
  int at = 0;
  int calls = 0;
};
Hook gHook;
bool gAskedToGoOn = false;  // a failure inside a tree was shown and the user went on

// The file count of a report "... N files ..." (-1 without one).
int ReportedFiles(const std::string& status) {
  const size_t end = status.find(" files");
  if (end == std::string::npos) return -1;
  size_t start = end;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(status[start - 1]))) --start;
  return start == end ? -1 : std::stoi(status.substr(start, end - start));
}

void Fire() {
  if (gHook.event == kQuit) machine::RequestQuit();
  if (gHook.event == kEsc) kbd::HostPush(kbd::kEscapeKey);
}

// Counts the openat calls and fires the event at the n'th; a vanishing source is removed just
// before the copy opens it for reading.
int HookedOpenat(int dir, const char* name, int flags, mode_t mode) {
  if (++gHook.calls == gHook.at) Fire();
  if (gHook.event == kVanish && (flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY)) {
    const std::string text = name;
    const std::string wanted = gHook.at == 1 ? "b.bin" : gHook.at == 2 ? "a.txt" : "top.txt";
    if (text.size() >= wanted.size() && text.compare(text.size() - wanted.size(), wanted.size(), wanted) == 0) {
      (void)::unlinkat(dir, name, 0);
    }
  }
  return ::openat(dir, name, flags, mode);
}

class FileopsFaults : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    drives::Reset();
    gHook = Hook{};
  }
  void TearDown() override {
    machine::Configure(machine::Settings{});
    drives::Reset();
    PanelFixture::TearDown();
  }

  // The old target: a file of the target directory that the copy of top.txt replaces.
  bool HasOldTarget(Command c) const { return (c == kCopy || c == kMoveAcross) && tree_->count("top.txt") != 0; }
  std::string SourceRoot() const { return root_ + "/e/SRC"; }
  std::string TargetRoot(Command c) const { return c == kMoveWithin ? root_ + "/e/DST" : root_ + "/f"; }

  // A fresh tree, the drives mounted and both panels read, every row of the tree marked.
  void Prepare(Command c, const Tree& tree = Original()) {
    tree_ = &tree;
    std::filesystem::remove_all(root_ + "/e");
    std::filesystem::remove_all(root_ + "/f");
    for (const auto& [rel, content] : tree) Write("e/SRC/" + rel, content);
    MakeDir("e/DST");
    MakeDir("f");
    if (HasOldTarget(c)) Write("f/top.txt", kOldTarget);  // on one drive a clash refuses the move
    doshost::Reset();
    drives::Reset();
    Mount({"E=%/e", "F=%/f"});
    const char* target = c == kMoveWithin ? "E:\\DST" : "F:\\";
    Panels("E:\\SRC", target);
    config::settings.ask_delete = 0;
    if (dosNames_) config::settings.win_long_names = 0;
    panel::Panel& p = panel::Edit(1);
    for (int32_t i = 0; i < p.count; ++i) {
      char& kind = p.entries[i].text[0];
      kind = kind == 'D' ? 'd' : kind == 'F' ? 'f' : kind;
    }
    kbd::Clear();
    machine::Configure(machine::Settings{});
    // A failure inside a tree waits for a key: every frame answers Enter (go on), and what the
    // status line asked is kept.
    gAskedToGoOn = false;
    paneltest::CurrentScript().watch = [](int64_t) {
      const std::string shown = Status();
      for (const char* asked : {"Can't open source file: ", "Can't write destination file: ",
                                "Read error: ", "Write error: "}) {
        if (shown.rfind(asked, 0) == 0) gAskedToGoOn = true;
      }
      if (!keyboard::KeyWaiting()) kbd::HostPush(kbd::kEnterKey);
    };
  }

  static void Run(Command c) {
    if (c == kCopy) fileops::CopyCommand();
    if (c == kMoveAcross || c == kMoveWithin) fileops::MoveCommand();
    if (c == kDelete) fileops::DeleteCommand();
  }

  // The checks after a run; what the status line said is tallied for the closing report.
  void Check(Command c, const std::string& what) {
    SCOPED_TRACE(std::string(kCommandNames[c]) + ": " + what);
    const std::string status = Status();
    ++messages_[status];
    EXPECT_FALSE(status.empty());
    EXPECT_EQ(status.find("Press ESC"), std::string::npos) << status;
    const Tree source = dosNames_ ? Folded(treetest::Snapshot(SourceRoot())) : treetest::Snapshot(SourceRoot());
    const Tree target = dosNames_ ? Folded(treetest::Snapshot(TargetRoot(c))) : treetest::Snapshot(TargetRoot(c));
    const bool vanished = gHook.event == kVanish;
    const Tree original = dosNames_ ? Folded(*tree_) : *tree_;
    // Every name on either side is one of the tree's (or the old target), letter case and all
    // where long names are on: nothing partial under a passing name, no directory or file under
    // its upper-case alias.
    std::set<std::string> directories;
    for (const auto& [rel, content] : original) {
      for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
        directories.insert(rel.substr(0, slash));
      }
    }
    for (const Tree* side : {&source, &target}) {
      for (const auto& [rel, content] : *side) {
        if (content == "<dir>") {
          EXPECT_TRUE(directories.count(rel)) << "stray directory " << rel;
          continue;
        }
        const bool oldTarget = side == &target && rel == "top.txt" && content == kOldTarget;
        ASSERT_TRUE(oldTarget || original.count(rel)) << "stray " << rel;
        EXPECT_TRUE(oldTarget || original.at(rel) == content) << "partial " << rel;
      }
    }
    int doneFiles = 0;
    for (const auto& [rel, content] : original) {
      const bool inSource = source.count(rel) != 0;
      const bool inTarget = target.count(rel) != 0 && !(rel == "top.txt" && target.at(rel) == kOldTarget);
      if (c == kCopy && !vanished) {
        EXPECT_TRUE(inSource) << "lost " << rel;
      }
      if (c == kMoveAcross || c == kMoveWithin) {
        // A source that cannot be removed stays beside its copy, and the report says so.
        if (status.rfind("Status: ", 0) == 0 && !gAskedToGoOn) {
          EXPECT_FALSE(inSource && inTarget) << "in both places " << rel;
        }
        if (!vanished) {
          EXPECT_TRUE(inSource || inTarget) << "lost " << rel;
        }
      }
      const bool done = c == kCopy ? inTarget : c == kDelete ? !inSource : inTarget && !inSource;
      doneFiles += done ? 1 : 0;
      if (status.rfind("Status: ", 0) == 0 && !gAskedToGoOn) {
        EXPECT_TRUE(done) << "reported done but not done: " << rel << " / " << status;
      }
    }
    // A report counts exactly the files that were done.
    if (status.rfind("Status: ", 0) == 0) {
      EXPECT_EQ(ReportedFiles(status), doneFiles) << status;
    }
    // The old target is only ever replaced by a whole new copy.
    if (c != kDelete && target.count("top.txt") != 0) {
      EXPECT_TRUE(target.at("top.txt") == kOldTarget || target.at("top.txt") == "top");
    } else if (HasOldTarget(c) && !vanished) {
      ADD_FAILURE() << "the old target is gone";
    }
  }

  // One run per point of the sweep; the number of runs is printed for the closing note.
  void RunWithFault(Command c, Event event, dossys::Call call, int at, int error,
                    const Tree& tree = Original()) {
    Prepare(c, tree);
    gHook = Hook{event, call, at, 0};
    if (event == kFailOnce) dosfaults::FailNth(call, at, error);
    if (event == kFailFromThen) dosfaults::FailFrom(call, at, error);
    if (event == kQuit || event == kEsc || event == kVanish) dossys::Calls().openat = HookedOpenat;
    Run(c);
    if (event == kFailOnce || event == kFailFromThen) {
      const int reached = dosfaults::CallCount(call) - at + 1;
      faultedRuns_ += reached > 0 ? 1 : 0;
      failedCalls_ += reached <= 0 ? 0 : event == kFailOnce ? 1 : reached;
    }
    dosfaults::Clear();
    // The drive is back: the next command first cleans up what could not be cleaned up before,
    // and nothing stays in the table to fill it.
    fileops::RetryLeftovers();
    EXPECT_EQ(fileops::LeftoverCount(), 0);
    ++runs_;
    Check(c, std::to_string(event) + "/" + std::to_string(static_cast<int>(call)) + "@" +
                 std::to_string(at) + " errno " + std::to_string(error));
  }

  // Calls of each kind during a clean run of the command over the tree.
  std::vector<int> CleanCounts(Command c, const Tree& tree) {
    Prepare(c, tree);
    dosfaults::Clear();
    Run(c);
    Check(c, "clean");
    EXPECT_EQ(Status().rfind("Status: ", 0), 0u) << Status();
    std::vector<int> counts;
    for (int k = 0; k < static_cast<int>(dossys::Call::kCount); ++k) {
      counts.push_back(dosfaults::CallCount(static_cast<dossys::Call>(k)));
    }
    return counts;
  }

  // Each command over the tree with each kind of host call failing at `points` of its calls
  // (0: at every one), once and from then on; the figures are printed for the closing note.
  void Sweep(int points, const Tree& tree = Original()) {
    runs_ = faultedRuns_ = failedCalls_ = 0;
    messages_.clear();
    for (Command c : {kCopy, kMoveAcross, kMoveWithin, kDelete}) {
      const std::vector<int> counts = CleanCounts(c, tree);
      for (int k = 0; k < static_cast<int>(dossys::Call::kCount); ++k) {
        const auto call = static_cast<dossys::Call>(k);
        const int n = counts[static_cast<size_t>(k)];
        const int step = points > 0 && n > points ? (n - 1) / (points - 1) : 1;
        for (int at = 1; at <= n; at = at == n ? at + 1 : std::min(at + step, n)) {
          const bool space = call == dossys::Call::kWrite || call == dossys::Call::kMkdirat ||
                             call == dossys::Call::kOpenat;
          RunWithFault(c, kFailOnce, call, at, space && at % 2 == 0 ? ENOSPC : EIO, tree);
          RunWithFault(c, kFailFromThen, call, at, call == dossys::Call::kOpenat ? ENODEV : EIO, tree);
        }
      }
    }
    std::printf("[ faults   ] %d runs%s, %d of them with a fault injected (%d failed calls)\n", runs_,
                dosNames_ ? " without long names" : "", faultedRuns_, failedCalls_);
    for (const auto& [text, n] : messages_) std::printf("[ message  ] %5d  %s\n", n, text.c_str());
  }

  const Tree* tree_ = &Original();
  bool dosNames_ = false;  // win_long_names 0: the DOS services' 8.3 names only
  int runs_ = 0;
  int faultedRuns_ = 0;  // runs whose failing call was reached
  int failedCalls_ = 0;
  std::map<std::string, int> messages_;
};

// Every kind of host call the command makes, failed at each of its calls in turn, once and
// from then on: about a dozen points a kind, the first and the last call among them.
TEST_F(FileopsFaults, EveryHostCallFailingInTurnLosesNothing) { Sweep(12); }

// The same without long names: renames, made directories and the copies' names go through the
// 8.3 services instead.
TEST_F(FileopsFaults, EveryHostCallFailingInTurnWithoutLongNamesLosesNothing) {
  dosNames_ = true;
  Sweep(6);
}

// Both at every single call (some 20,000 runs, minutes long): run it with
// --gtest_also_run_disabled_tests --gtest_filter='FileopsFaults.*' after changing the file
// commands or the DOS file services.
TEST_F(FileopsFaults, DISABLED_EveryHostCallFailingAtEachOfItsCallsLosesNothing) {
  Sweep(0);
  dosNames_ = true;
  Sweep(0);
}

// The window closed, or Esc pressed, at every point of the three commands.
TEST_F(FileopsFaults, WindowClosedOrEscAtEveryPointLosesNothing) {
  for (Command c : {kCopy, kMoveAcross, kMoveWithin, kDelete}) {
    Prepare(c);
    gHook = Hook{kQuit, dossys::Call::kOpenat, 0, 0};
    dossys::Calls().openat = HookedOpenat;
    Run(c);
    dosfaults::Clear();
    const int calls = gHook.calls;
    ASSERT_GT(calls, 0);
    std::printf("[ faults   ] %s: %d openat calls\n", kCommandNames[c], calls);
    for (Event event : {kQuit, kEsc}) {
      const int step = calls > 40 ? calls / 40 + 1 : 1;  // about forty points a command
      for (int at = 1; at <= calls + 1; at += step) {
        RunWithFault(c, event, dossys::Call::kOpenat, at, 0);
        const std::string status = Status();
        EXPECT_TRUE(status == fileops::kAborted || status.rfind("Status: ", 0) == 0)
            << kCommandNames[c] << " at " << at << ": " << status;
      }
    }
  }
  std::printf("[ faults   ] %d runs stopped by the user\n", runs_);
}

// A source file removed between the listing and its copy: the others are copied or moved, the
// missing one is reported and nothing is made under its name.
TEST_F(FileopsFaults, ASourceVanishingBeforeItsCopy) {
  for (Command c : {kCopy, kMoveAcross}) {
    for (int which = 1; which <= 3; ++which) {  // b.bin, a.txt, top.txt
      RunWithFault(c, kVanish, dossys::Call::kOpenat, which, 0);
      // Inside a tree the failure is shown and the walk goes on; a selected file ends it.
      if (which < 3) {
        EXPECT_TRUE(gAskedToGoOn);
      } else {
        EXPECT_EQ(Status().rfind("Status: ", 0), std::string::npos) << Status();
      }
      const Tree target = treetest::Snapshot(TargetRoot(c));
      const char* gone = which == 1 ? "T/S/b.bin" : which == 2 ? "T/a.txt" : nullptr;
      if (gone != nullptr) {
        EXPECT_EQ(target.count(gone), 0u);
      } else {
        EXPECT_EQ(target.at("top.txt"), kOldTarget);
      }
    }
  }
}

// Esc, or the window closed, at each question of the file commands: nothing changes and the
// command returns.
TEST_F(FileopsFaults, EscOrWindowClosedAtEveryPrompt) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // typed before the answer
    void (*command)();
    int askDelete;
  };
  const Case cases[] = {
      {"delete question", {}, fileops::DeleteCommand, 1},
      {"make dir", {'n', 'e', 'w'}, fileops::MakeDirCommand, 0},
      {"rename", {'r', 'e', 'n'}, fileops::RenameCommand, 0},
      {"attributes", {}, fileops::AttribCommand, 0},
      {"search", {'*', '.', 't'}, fileops::SearchCommand, 0},
  };
  for (const Case& k : cases) {
    for (bool quit : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (quit ? " (window closed)" : " (Esc)"));
      Prepare(kCopy);
      // A prompt that let the first Esc pass would get more of them, never a yes.
      paneltest::CurrentScript().watch = [](int64_t) {
        if (!keyboard::KeyWaiting()) kbd::HostPush(kbd::kEscapeKey);
      };
      config::settings.ask_delete = k.askDelete;
      const Tree before = treetest::Snapshot(root_);
      for (uint16_t key : k.keys) kbd::HostPush(key);
      if (quit) {
        machine::RequestQuit();
      } else {
        kbd::HostPush(kbd::kEscapeKey);
      }
      k.command();
      ++runs_;
      EXPECT_TRUE(treetest::Snapshot(root_) == before);
      machine::Configure(machine::Settings{});
    }
  }
}

// One file copied over an old target of the same name while each host call fails in turn, once
// or for good: once the drive is back and the leftovers are retried, the target directory holds
// the old file or the whole copy under that name, never a temporary ZK*.$$$ file nor a copy under
// the short name, and the result says which.
TEST_F(FileopsFaults, OneCopyFailingAtEachCallLeavesOneWholeVersionOnceTheDriveIsBack) {
  const Tree oldTarget{{"Meeting Notes.txt", "the old notes"}};
  const Tree copied{{"Meeting Notes.txt", "the new notes"}};
  auto prepare = [&] {
    std::filesystem::remove_all(root_ + "/e");
    std::filesystem::remove_all(root_ + "/f");
    Write("e/Meeting Notes.txt", "the new notes");
    Write("f/Meeting Notes.txt", "the old notes");
    doshost::Reset();
    drives::Reset();
    Mount({"E=%/e", "F=%/f"});
  };
  prepare();
  dosfaults::Clear();
  ASSERT_EQ(fileops::CopyFile("MEETIN~1.TXT", "E:\\", "F:\\", 13, true), fileops::kCopyOk);
  ASSERT_EQ(treetest::Snapshot(root_ + "/f"), copied);
  std::vector<int> counts;
  for (int k = 0; k < static_cast<int>(dossys::Call::kCount); ++k) {
    counts.push_back(dosfaults::CallCount(static_cast<dossys::Call>(k)));
  }
  int runs = 0;
  for (int k = 0; k < static_cast<int>(dossys::Call::kCount); ++k) {
    const auto call = static_cast<dossys::Call>(k);
    for (int at = 1; at <= counts[static_cast<size_t>(k)]; ++at) {
      for (bool forGood : {false, true}) {
        SCOPED_TRACE(std::to_string(k) + "@" + std::to_string(at) + (forGood ? " for good" : " once"));
        prepare();
        if (forGood) {
          dosfaults::FailFrom(call, at, call == dossys::Call::kOpenat ? ENODEV : EIO);
        } else {
          dosfaults::FailNth(call, at, EIO);
        }
        const fileops::CopyResult result = fileops::CopyFile("MEETIN~1.TXT", "E:\\", "F:\\", 13, true);
        dosfaults::Clear();
        fileops::RetryLeftovers();
        ++runs;
        EXPECT_EQ(fileops::LeftoverCount(), 0);
        EXPECT_EQ(treetest::Snapshot(root_ + "/e"), copied);
        EXPECT_EQ(treetest::Snapshot(root_ + "/f"), result == fileops::kCopyOk ? copied : oldTarget) << result;
      }
    }
  }
  std::printf("[ faults   ] %d copies of one file, each with a failing call\n", runs);
}

// Names of every letter case, on directories too, copied and moved while each host call fails
// once: a single failed lookup must never leave a file or directory under its upper-case alias
// (a move on one drive did so, renaming the file to its short name).
TEST_F(FileopsFaults, AFailedLookupNeverLeavesAFileUnderItsAlias) {
  static const Tree tree{{"notes/Read Me.txt", "read me"}, {"Top File.txt", "top"}};
  for (Command c : {kCopy, kMoveAcross, kMoveWithin}) {
    const std::vector<int> counts = CleanCounts(c, tree);
    for (dossys::Call call : {dossys::Call::kOpenat, dossys::Call::kFstat, dossys::Call::kFstatat,
                              dossys::Call::kGetdents, dossys::Call::kGetxattr}) {
      for (int at = 1; at <= counts[static_cast<size_t>(call)]; ++at) {
        RunWithFault(c, kFailOnce, call, at, EIO, tree);
      }
    }
  }
  std::printf("[ faults   ] %d runs with one failing lookup\n", runs_);
}

}  // namespace

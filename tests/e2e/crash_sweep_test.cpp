// The file commands cut off at every moment: the real program runs a command with the crash
// point of --machine crash_at=N (killed at its N'th host file call, before the call, with no
// clean-up), then a fresh run does the same command again, as a user would, and the trees are
// checked (whole_files.h): every file whole under its own name, old or new, nothing left under
// a temporary name.
//
// The ...NoFeatures cases run every run under the launcher that refuses files without a name, the
// exchange of two names and extended attributes (no_feature.h), as on file systems without them.
//
// The crash points of a command are found by two counting runs (crash_at=0), one without the
// command and one with it. By default a subset runs: the first and last kEdge points and every
// kStride'th between. Environment:
//   ZEPHANOR_CRASH_SWEEP=full    every point
//   ZEPHANOR_CRASH_AT_ONLY=N     only point N (with --gtest_filter for the command), the trees
//                                listed after the crash
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "file_clicks.h"
#include "harness.h"
#include "no_feature.h"
#include "pattern_text.h"
#include "tests/unit/tree_snapshot.h"
#include "whole_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEdge = 20;
constexpr int kStride = 7;
constexpr int kKilled = 128 + 9;  // the shell's status for a child ended by SIGKILL
// The DOS layer trusts a cached directory listing only once the directory's times are this
// old (or the change was its own), so the number of host calls a run makes depends on the age
// of the fixture. A fixture is run only once it is older than this: the counts stay the same
// from run to run, and a crash point found failing can be run again alone.
constexpr auto kSettle = std::chrono::milliseconds(150);
// Fixtures made ahead, so that each has settled by the time its turn comes.
constexpr size_t kSlots = 3;

enum class Command { kCopy, kMove, kDelete };

struct Case {
  const char* name;
  Command command;
  bool longNames;   // the machine's long-file-name services (--machine lfn=)
  bool noFeatures;  // files without a name, the exchange of two names and extended attributes
                    // refused, as on exFAT, vfat and many FUSE and network file systems
  const char* config = "";  // more configuration (use_trash=1: replaced files go to the trash)
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

constexpr Case kCases[] = {
    {"Copy", Command::kCopy, true, false},
    {"Move", Command::kMove, true, false},
    {"Delete", Command::kDelete, true, false},
    {"CopyShortNames", Command::kCopy, false, false},
    {"MoveShortNames", Command::kMove, false, false},
    {"DeleteShortNames", Command::kDelete, false, false},
    {"CopyNoFeatures", Command::kCopy, true, true},
    {"MoveNoFeatures", Command::kMove, true, true},
    {"CopyToTrash", Command::kCopy, true, false, "use_trash=1;\n"},
    {"CopyToTrashNoFeatures", Command::kCopy, true, true, "use_trash=1;\n"},
};

struct FixtureFile {
  std::string path;  // "e/..." the source side (drive E:), "f/..." the target side (drive F:)
  std::string content;
  bool readOnly = false;
  bool longName = false;  // only with long names on: a short-names machine would show its alias
};
// Host names in lower case, as a short-names machine makes them: a DOS name is the same file
// in either mode.

// A small tree over existing targets: a large file copied in chunks over an old one, a
// read-only target, a file the target lacks, a target file the source lacks, and the user's own
// file with a temporary's name where the copy makes its temporaries.
std::vector<FixtureFile> CopyFixture() {
  return {
      {"e/tree/big.bin", e2e::PatternText('N', 1'500'000)},
      {"e/tree/fresh.txt", "a file the target does not have"},
      {"e/tree/ro.txt", "the new text of the read-only one"},
      {"e/tree/sub/s.txt", "new"},
      {"e/tree/Long name of a file.txt", "the new long one", false, true},
      {"f/tree/big.bin", e2e::PatternText('o', 1'100'000)},
      {"f/tree/ro.txt", "the old read-only text", true},
      {"f/tree/sub/s.txt", "the old text, longer than the new one"},
      {"f/tree/Long name of a file.txt", "the old long one", false, true},
      {"f/tree/other.txt", "only in the target"},
      {"f/tree/ZK000001.$$$", "the user's own file under a temporary's name"},
  };
}

// A tree to another drive, a large and a read-only file in it, into a directory of that name.
std::vector<FixtureFile> MoveFixture() {
  return {
      {"e/tree/big.bin", e2e::PatternText('m', 1'100'000)},
      {"e/tree/a.txt", "first"},
      {"e/tree/ro.txt", "read-only source", true},
      {"e/tree/sub/b.txt", "in the subdirectory"},
      {"e/tree/sub/Long name of a file.txt", "moved under its long name", false, true},
      {"f/tree/ZK000001.$$$", "the user's own file under a temporary's name"},
  };
}

std::vector<FixtureFile> DeleteFixture() {
  return {
      {"e/tree/a.txt", "first"},
      {"e/tree/ro.txt", "read-only", true},
      {"e/tree/sub/b.txt", "in the subdirectory"},
      {"e/tree/sub/deep/c.txt", "deeper"},
      {"e/tree/Long name of a file.txt", "a long name", false, true},
      {"f/ZK000001.$$$", "the user's own file under a temporary's name"},
  };
}

std::vector<FixtureFile> FixtureOf(const Case& c) {
  std::vector<FixtureFile> files = c.command == Command::kCopy   ? CopyFixture()
                                   : c.command == Command::kMove ? MoveFixture()
                                                                 : DeleteFixture();
  if (!c.longNames) std::erase_if(files, [](const FixtureFile& f) { return f.longName; });
  return files;
}

// The same file's place on the other drive.
std::string Counterpart(const std::string& path) { return (path[0] == 'e' ? "f" : "e") + path.substr(1); }

const FixtureFile* Find(const std::vector<FixtureFile>& files, const std::string& path) {
  for (const FixtureFile& f : files) {
    if (f.path == path) return &f;
  }
  return nullptr;
}

// What each name may hold after the command, cut off or not, and done again.
std::vector<wholefiles::Name> Expectations(Command command, const std::vector<FixtureFile>& files) {
  std::vector<wholefiles::Name> names;
  for (const FixtureFile& f : files) {
    const bool source = f.path[0] == 'e';
    const FixtureFile* other = Find(files, Counterpart(f.path));
    if (!source) {
      if (other != nullptr) continue;  // a target the source replaces: with its source below
      names.push_back({f.path, {{"untouched", f.content}}, false, ""});
      continue;
    }
    switch (command) {
      case Command::kCopy: {
        wholefiles::Name target{Counterpart(f.path), {{"new", f.content}}, other == nullptr, ""};
        if (other != nullptr) target.versions.push_back({"old", other->content});
        names.push_back({f.path, {{"source", f.content}}, false, ""});
        names.push_back(target);
        break;
      }
      case Command::kMove:
        names.push_back({f.path, {{"source", f.content}}, true, Counterpart(f.path)});
        names.push_back({Counterpart(f.path), {{"moved", f.content}}, true, f.path});
        break;
      case Command::kDelete:
        names.push_back({f.path, {{"source", f.content}}, true, ""});
        break;
    }
  }
  return names;
}

// Clicks: F: on the right, E: on the left; then everything on E: selected and the command.
std::string DrivesShown() { return "frames 3\n" + e2e::Drive(2, 'F') + e2e::Drive(1, 'E'); }

std::string CommandClicks(Command command) {
  std::string clicks = e2e::kSelectAll;
  switch (command) {
    case Command::kCopy: clicks += e2e::kCopy; break;
    case Command::kMove: clicks += e2e::kMove; break;
    case Command::kDelete: clicks += std::string(e2e::kDelete) + e2e::kAccept; break;
  }
  return clicks + "frames 20\nstatus\n";
}

// A fixture tree: its two drives under root, and when it was made.
struct Slot {
  std::string root;
  std::chrono::steady_clock::time_point made;
};

class CrashSweep : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // Old targets are replaced without the question: the sweep is about the replacing itself.
    program_ = e2e::InstallProgram(dir_, std::string(e2e::kQuietConfig) + "ask_overwrite=0;\n" + GetParam().config);
    // The data home (XDG_DATA_HOME) made before the program's directory settles.
    fs::create_directories(dir_.path() + "/.local/share");
    files_ = FixtureOf(GetParam());
    names_ = Expectations(GetParam().command, files_);
    for (size_t i = 0; i < kSlots; ++i) slots_[i].root = trees_.path() + "/" + std::to_string(i);
    // The program's own directory settles once its script and output files exist.
    (void)Start("", "quit\n");
  }

  void Build(Slot& slot) const {
    std::error_code error;
    fs::remove_all(slot.root, error);
    ASSERT_FALSE(error) << slot.root << ": " << error.message();
    fs::create_directories(slot.root + "/e");
    fs::create_directories(slot.root + "/f");
    for (const FixtureFile& f : files_) {
      const fs::path path = slot.root + "/" + f.path;
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << f.content;
      if (f.readOnly) chmod(path.c_str(), 0444);
    }
    slot.made = std::chrono::steady_clock::now();
  }

  static void Settle(const Slot& slot) { std::this_thread::sleep_until(slot.made + kSettle); }

  // One run of the program on the slot's drives (none when root is empty).
  e2e::Run Start(const std::string& root, const std::string& script, const std::string& machine = "") {
    // Each run meets an empty trash, so that the names it takes there cost the same calls.
    fs::remove_all(dir_.path() + "/.local/share/Trash");
    std::string args = GetParam().longNames ? "" : "--machine lfn=0 ";
    if (!root.empty()) args += "--drive E=" + root + "/e --drive F=" + root + "/f ";
    if (!machine.empty()) args += "--machine " + machine;
    const std::string prefix = GetParam().noFeatures ? e2e::NoFeature() : "";
    return e2e::RunScript(dir_, script, args, program_, prefix);
  }

  // The host calls a counting run makes.
  long long Count(const std::string& script) {
    Slot& slot = slots_[0];
    Build(slot);
    Settle(slot);
    const e2e::Run run = Start(slot.root, script, "crash_at=0");
    const long long calls = e2e::HostCalls(run);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(calls, 0) << run.err;
    return calls < 0 ? 0 : calls;
  }

  // The crash at n, the command again, the check; the problems found.
  std::vector<std::string> CrashAndCheck(Slot& slot, long long n, bool listAfterCrash) {
    const std::string script = DrivesShown() + CommandClicks(GetParam().command) + "quit\n";
    Settle(slot);
    std::vector<std::string> problems;
    const e2e::Run crashed = Start(slot.root, script, "crash_at=" + std::to_string(n));
    if (crashed.status == 0) {
      std::cerr << "note: crash_at=" << n << " was not reached: the run made fewer host calls than counted\n";
    } else if (crashed.status != kKilled) {
      problems.push_back("the crashed run ended with status " + std::to_string(crashed.status) + ": " + crashed.err);
    }
    const treetest::Tree crashedTree = treetest::Snapshot(slot.root);
    if (listAfterCrash) {
      std::cerr << "after the crash at " << n << ":\n";
      for (const auto& [path, content] : crashedTree) {
        std::cerr << "  " << path << (content == "<dir>" ? "/" : " " + std::to_string(content.size())) << "\n";
      }
    }
    for (const std::string& p : wholefiles::Check(crashedTree, names_, wholefiles::Moment::kJustCrashed)) {
      problems.push_back("just after the crash: " + p);
    }
    const e2e::Run again = Start(slot.root, script);
    if (again.status != 0) {
      problems.push_back("the second run ended with status " + std::to_string(again.status) + ": " + again.err);
    }
    for (const std::string& p : wholefiles::Check(treetest::Snapshot(slot.root), names_)) {
      problems.push_back("after the second run: " + p);
    }
    return problems;
  }

  e2e::ScratchDir dir_;    // the program's directory, its working directory and home
  e2e::ScratchDir trees_;  // the fixtures, apart: a change in the program's directory changes its counts
  std::string program_;
  std::vector<FixtureFile> files_;
  std::vector<wholefiles::Name> names_;
  Slot slots_[kSlots];
};

// The crash points to try in [first, last].
std::vector<long long> Points(long long first, long long last) {
  if (const char* only = std::getenv("ZEPHANOR_CRASH_AT_ONLY"); only != nullptr) return {std::atoll(only)};
  const char* mode = std::getenv("ZEPHANOR_CRASH_SWEEP");
  const bool full = mode != nullptr && std::string(mode) == "full";
  std::vector<long long> points;
  for (long long n = first; n <= last; ++n) {
    if (full || n < first + kEdge || n > last - kEdge || (n - first) % kStride == 0) points.push_back(n);
  }
  return points;
}

// "3-5, 9" for {3, 4, 5, 9}.
std::string Ranges(const std::vector<long long>& points) {
  std::string text;
  for (size_t i = 0; i < points.size();) {
    size_t j = i;
    while (j + 1 < points.size() && points[j + 1] == points[j] + 1) ++j;
    if (!text.empty()) text += ", ";
    text += std::to_string(points[i]) + (j > i ? "-" + std::to_string(points[j]) : "");
    i = j + 1;
  }
  return text;
}

TEST_P(CrashSweep, EveryFileStaysWhole) {
  // The command's host calls: those of a run with it beyond those of a run without it.
  const long long before = Count(DrivesShown() + "quit\n");
  const long long after = Count(DrivesShown() + CommandClicks(GetParam().command) + "quit\n");
  ASSERT_GT(after, before);
  const bool only = std::getenv("ZEPHANOR_CRASH_AT_ONLY") != nullptr;
  const std::vector<long long> points = Points(before + 1, after);
  std::vector<long long> failed;
  for (size_t i = 0; i + 1 < kSlots; ++i) Build(slots_[i]);
  for (size_t i = 0; i < points.size(); ++i) {
    Slot& slot = slots_[i % kSlots];
    // The fixtures of the next points settle while this one runs.
    Build(slots_[(i + kSlots - 1) % kSlots]);
    const std::vector<std::string> problems = CrashAndCheck(slot, points[i], only);
    if (problems.empty()) continue;
    failed.push_back(points[i]);
    std::string text;
    for (const std::string& p : problems) text += "\n  " + p;
    ADD_FAILURE() << GetParam().name << ", crash_at=" << points[i] << ":" << text;
  }
  std::cerr << GetParam().name << ": host calls " << before + 1 << "-" << after << ", " << points.size()
            << " crash points tried, " << failed.size() << " failed" << (failed.empty() ? "" : ": ")
            << Ranges(failed) << "\n";
  if (!failed.empty()) {
    std::cerr << "one alone: ZEPHANOR_CRASH_AT_ONLY=" << failed[0]
              << " zeph_e2e_tests --gtest_filter='*CrashSweep*/" << GetParam().name << "'\n";
  }
}

// The check itself, on made-up trees: each kind of damage is told, a whole state passes.
TEST(WholeFilesCheck, TellsEachKindOfDamage) {
  const std::vector<wholefiles::Name> names = {
      {"f/x.txt", {{"new", "the new text"}, {"old", "old"}}, false, ""},
      {"f/ZK000001.$$$", {{"untouched", "mine"}}, false, ""},
      {"e/m.txt", {{"source", "moving"}}, true, "f/m.txt"},
      {"f/m.txt", {{"moved", "moving"}}, true, "e/m.txt"},
  };
  const treetest::Tree whole = {{"f/x.txt", "old"}, {"f/ZK000001.$$$", "mine"}, {"f/m.txt", "moving"}};
  struct Damage {
    const char* what;
    std::string path;
    const char* content;  // nullptr: removed
    wholefiles::Moment moment;
    const char* told;     // nullptr: no problem
  };
  const Damage cases[] = {
      {"whole", "f/x.txt", "the new text", wholefiles::Moment::kAfterRun, nullptr},
      {"partial", "f/x.txt", "the new", wholefiles::Moment::kAfterRun,
       "f/x.txt: not whole, 7 bytes: the start of the new f/x.txt (12 bytes)"},
      {"a mix", "f/x.txt", "oldnew", wholefiles::Moment::kAfterRun, "none of the known versions"},
      {"missing", "f/x.txt", nullptr, wholefiles::Moment::kAfterRun, "f/x.txt: missing"},
      {"missing at first", "f/x.txt", nullptr, wholefiles::Moment::kJustCrashed, nullptr},
      {"partial at first", "f/x.txt", "the", wholefiles::Moment::kJustCrashed, "the start of the new"},
      {"lost", "f/m.txt", nullptr, wholefiles::Moment::kAfterRun, "e/m.txt: lost, neither here nor at f/m.txt"},
      {"a temporary", "f/zk000002.$$$", "old", wholefiles::Moment::kAfterRun,
       "f/zk000002.$$$: a temporary left behind, 3 bytes: the old f/x.txt, whole"},
      {"a temporary at first", "f/zk000002.$$$", "old", wholefiles::Moment::kJustCrashed, nullptr},
      {"the user's file changed", "f/ZK000001.$$$", "", wholefiles::Moment::kAfterRun, "f/ZK000001.$$$: not whole"},
      {"something new", "f/y.txt", "?", wholefiles::Moment::kJustCrashed, "f/y.txt: unexpected"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    treetest::Tree tree = whole;
    if (c.content == nullptr) {
      tree.erase(c.path);
    } else {
      tree[c.path] = c.content;
    }
    const std::vector<std::string> problems = wholefiles::Check(tree, names, c.moment);
    if (c.told == nullptr) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.told), std::string::npos) << problems[0];
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, CrashSweep, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return param.param.name; });

}  // namespace

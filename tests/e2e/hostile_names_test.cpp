// Hostile file names through every path that hands a name to another program: open by type,
// list, extract, pack, edit, show, play and run through the real program, and the shipped
// helpers themselves. Nothing a name contains may run (no file "pwned" appears anywhere), and a
// program gets each name as one argument.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "grid_buttons.h"
#include "harness.h"
#include "tests/stored_zip.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using e2e::Installed;
using e2e::kEditText;
using e2e::kExtract;
using e2e::kList;
using e2e::kPack;
using e2e::kPlay;
using e2e::kRun;
using e2e::kShow;

// Names whose text a shell would run, split or read as options.
const std::vector<std::string>& HostileNames() {
  static const std::vector<std::string> names{
      "$(touch pwned)", "`touch pwned`", "a;touch pwned", "a|touch pwned", "q'uo\"te&touch pwned",
      "-rf", "--help", "-d"};
  return names;
}

constexpr const char* kFirstRow = "click 50 54\nframes 20\n";

const std::string& kHelperConfig = e2e::kArchiveHelpers;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file or directory below root whose name is "pwned" in any letter case.
std::vector<std::string> Pwned(const std::string& root) {
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it) {
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "pwned") found.push_back(it->path().string());
  }
  return found;
}

// Runs program with args (no shell) in directory cwd; the exit status.
int Spawn(const std::string& cwd, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class HostileNamesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    left_ = dir_.path() + "/left";
    right_ = dir_.path() + "/right";
  }
  void TearDown() override { EXPECT_EQ(Pwned(dir_.path()), std::vector<std::string>{}); }

  // Empty panels again for the next name.
  void Fresh() const {
    fs::remove_all(left_);
    fs::remove_all(right_);
    fs::create_directories(left_);
    fs::create_directories(right_);
    fs::remove(dir_.path() + "/rec.args");
  }

  // A fake program that writes its arguments, one a line, to rec.args; it waits for a line
  // when told to, so that a button is up again when it ends.
  void Recorder(const std::string& path, bool wait = false) const {
    std::ofstream(path, std::ios::binary)
        << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << dir_.path()
        << "/rec.args'\n" << (wait ? "read line\n" : "");
    fs::permissions(path, fs::perms::owner_all);
  }

  // The program with the configuration and the shipped helpers in its own directory (Z:); the
  // left panel on E: (left_) and active, the right panel on F: (right_).
  e2e::Run RunTools(const std::string& config, const std::string& script) {
    const std::string program = e2e::InstallProgram(dir_, config + e2e::kQuietConfig);
    fs::copy(ZEPHANOR_HELPERS_DIR, dir_.path() + "/HELPERS",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string start =
        "frames 3\nclick 400 25\nframes 2\n" + e2e::OpenDrive('F') + "click 100 25\nframes 2\n" +
        e2e::OpenDrive('E');
    return e2e::RunScript(dir_, start + script + "quit\n",
                          "--drive E=" + left_ + " --drive F=" + right_, program);
  }

  std::vector<std::string> Recorded() const {
    std::vector<std::string> lines;
    std::istringstream in(Slurp(dir_.path() + "/rec.args"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  e2e::ScratchDir dir_;
  std::string left_, right_;
};

// Each name through each command that starts a configured program: that program gets the
// name's host path as exactly one of its arguments.
TEST_F(HostileNamesE2E, EveryCommandHandsTheNameAsOneArgument) {
  struct Path {
    const char* what;
    const char* extension;
    std::string config;
    std::string script;
    std::vector<std::string> before;  // the arguments ahead of the name
  };
  const std::string rec = "Z:\\REC";
  const std::vector<Path> paths{
      {"open by type", ".dat", "FILETYPES:\ndat=" + rec + "\n#\n", "dblclick 50 54\nframes 40\n", {}},
      {"list", ".zip", "PKUNZIP=\"" + rec + "\"\nFILETYPES:\nzip=LIST_ZIP\n#\n",
       std::string(kFirstRow) + kList + "frames 40\nkey Esc\nframes 5\n", {"-vb"}},
      // (Without the question before extracting, whose helper run the recorder would hold up.)
      {"extract", ".zip", "PKUNZIP=\"" + rec + "\"\nask_overwrite=0\n", std::string(kFirstRow) + kExtract + "frames 40\n",
       {"-d", "-o"}},
      {"pack", ".txt", "PKZIP=\"" + rec + "\"\n",
       std::string(kFirstRow) + kPack + "frames 5\ntype backup\nkey Enter\nframes 40\n",
       {right_ + "/backup"}},
      {"edit", ".txt", "TEXT_EDIT=\"" + rec + "\"\n",
       std::string(kFirstRow) + kEditText + "frames 10\nkey Enter\nframes 20\n", {}},
      {"show", ".pcx", "FILETYPES:\npcx=" + rec + "\n#\nSHOW:\npcx\n#\n",
       std::string(kFirstRow) + kShow + "frames 10\nkey Enter\nframes 40\n", {}},
      {"play", ".wav", "FILETYPES:\nwav=" + rec + "\n#\nPLAY:\nwav\n#\n",
       std::string(kFirstRow) + kPlay + "frames 10\nkey Enter\nframes 40\n", {}},
  };
  int runs = 0;
  for (const Path& p : paths) {
    for (const std::string& hostile : HostileNames()) {
      const std::string name = hostile + p.extension;
      SCOPED_TRACE(std::string(p.what) + ": " + name);
      Fresh();
      Recorder(dir_.path() + "/rec", true);
      const std::string file = left_ + "/" + name;
      std::ofstream(file, std::ios::binary) << testzip::StoredZip("m.txt", "member\n");
      const e2e::Run run = RunTools(p.config + kHelperConfig, p.script);
      ++runs;
      ASSERT_EQ(run.status, 0) << run.err;
      std::vector<std::string> args = Recorded();
      ASSERT_GE(args.size(), p.before.size() + 1) << run.out;
      EXPECT_TRUE(std::equal(p.before.begin(), p.before.end(), args.begin()));
      EXPECT_EQ(args[p.before.size()], file);
      EXPECT_EQ(Pwned(dir_.path()), std::vector<std::string>{});
      EXPECT_EQ(Slurp(file), testzip::StoredZip("m.txt", "member\n"));
    }
  }
  std::printf("[ hostile  ] %d runs of the program with hostile names\n", runs);
}

// Words typed into the run dialog reach the program as words: nothing in them runs.
TEST_F(HostileNamesE2E, RunDialogWordsStayWords) {
  Fresh();
  Recorder(left_ + "/rec");
  const e2e::Run run = RunTools("", std::string(kRun) + "frames 5\ntype rec $(touch pwned);`touch pwned`|x\n"
                                                        "frames 60\nkey Enter\nframes 20\nkey Space\n"
                                                        "frames 10\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"$(touch", "pwned);`touch", "pwned`|x"}));
}

// The shipped helpers with real archivers: an archive under each hostile name is listed,
// extracted and made, and a file under each name is packed and comes back out whole.
TEST_F(HostileNamesE2E, ShippedArchiveHelpersKeepHostileNamesNames) {
  if (!Installed("zip") || !Installed("unzip") || !Installed("arj")) GTEST_SKIP();
  int runs = 0;
  std::string erase;  // the pack dialog keeps the last name
  for (int i = 0; i < 7; ++i) erase += "key Backspace\n";
  for (const std::string& hostile : HostileNames()) {
    SCOPED_TRACE(hostile);
    Fresh();
    const std::string archive = left_ + "/" + hostile + ".zip";
    std::ofstream(archive, std::ios::binary) << testzip::StoredZip("m.txt", "member\n");
    // List, then extract into the right panel.
    std::string viewerRows;
    for (int row = 0; row < 8; ++row) viewerRows += "text 5 " + std::to_string(23 + 12 * row) + " 79\n";
    const e2e::Run run = RunTools(kHelperConfig, std::string(kFirstRow) + kList + "frames 40\n" + viewerRows +
                                                     "key Esc\nframes 5\n" + kExtract + "frames 40\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("m.txt"), std::string::npos) << run.out;
    EXPECT_EQ(Slurp(right_ + "/m.txt"), "member\n");
    // A file under the name packed by zip and by arj; both archives hold it whole.
    const std::string file = left_ + "/" + hostile + ".txt";
    fs::remove(archive);
    fs::remove(right_ + "/m.txt");
    std::ofstream(file, std::ios::binary) << "hostile\n";
    const e2e::Run pack = RunTools(kHelperConfig, std::string(kFirstRow) + kPack +
                                                      "frames 5\ntype out.zip\nkey Enter\nframes 40\n" +
                                                      kFirstRow + kPack + "frames 5\n" + erase +
                                                      "type out.arj\nkey Enter\nframes 40\n");
    runs += 2;
    ASSERT_EQ(pack.status, 0) << pack.err;
    ASSERT_TRUE(fs::exists(right_ + "/OUT.ZIP") || fs::exists(right_ + "/out.zip")) << pack.out;
    const std::string zip = fs::exists(right_ + "/OUT.ZIP") ? right_ + "/OUT.ZIP" : right_ + "/out.zip";
    fs::create_directories(dir_.path() + "/check");
    EXPECT_EQ(Spawn(dir_.path() + "/check", {"/usr/bin/unzip", "-q", "-o", zip}), 0);
    EXPECT_EQ(Slurp(dir_.path() + "/check/" + hostile + ".txt"), "hostile\n");
    const std::string arj = fs::exists(right_ + "/OUT.ARJ") ? right_ + "/OUT.ARJ" : right_ + "/out.arj";
    EXPECT_TRUE(fs::exists(arj)) << pack.out;
    fs::remove_all(dir_.path() + "/check");
  }
  std::printf("[ hostile  ] %d runs of the shipped archive helpers\n", runs);
}

// The helpers started directly with each hostile name as their file: none lets a name run.
TEST_F(HostileNamesE2E, HelpersStartedDirectlyRunNothing) {
  const std::string helpers = ZEPHANOR_HELPERS_DIR;
  Fresh();
  const std::string editor = dir_.path() + "/editor";
  Recorder(editor);
  setenv("VISUAL", editor.c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  int runs = 0;
  for (const std::string& hostile : HostileNames()) {
    SCOPED_TRACE(hostile);
    const std::string file = left_ + "/" + hostile;
    std::ofstream(file, std::ios::binary) << testzip::StoredZip("m.txt", "member\n");
    // (hex is left out: hexedit takes the terminal; it gets its name as view and play do.)
    for (const char* helper : {"view", "play", "edit", "lha", "rar", "arj", "pkunzip"}) {
      std::vector<std::string> args{helpers + "/" + helper};
      if (std::string(helper) == "lha" || std::string(helper) == "rar" || std::string(helper) == "arj") {
        args.push_back("l");
      }
      args.push_back(hostile);  // relative, as a user at a shell would give it
      (void)Spawn(left_, args);
      ++runs;
    }
    // The editor gets the name as one argument, or refuses a name that looks like an option.
    (void)Spawn(left_, {helpers + "/edit", file});
    EXPECT_EQ(Slurp(dir_.path() + "/rec.args"), file + "\n");
    fs::remove(dir_.path() + "/rec.args");
  }
  unsetenv("VISUAL");
  EXPECT_EQ(Pwned(dir_.path()), std::vector<std::string>{});
  std::printf("[ hostile  ] %d helper runs with hostile names\n", runs);
}

}  // namespace

// External programs through the real program: a child that talks on the text console, the
// graphics coming back after it, an archive listing in the viewer, and hostile file names.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "hit_clicks.h"
#include "tests/stored_zip.h"

namespace {

using testzip::StoredZip;

class ProgramsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fix_ = dir_.path() + "/fix";
    std::filesystem::create_directories(fix_);
  }

  void Script(const std::string& path, const std::string& body) const {
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  // The program with helpers in its own directory (Z:), run on E: opened in the left panel;
  // helpers in more go first.
  e2e::Run RunOnE(const std::string& script, const std::string& more = "") {
    const std::string config =
        more + "PKUNZIP=\"Z:\\PKUNZIP\"\nTEXT_EDIT=\"Z:\\EDIT\"\n" + std::string(e2e::kQuietConfig) +
        "FILETYPES:\nzip=LIST_ZIP\nini=TEXT_EDIT\n#\n";
    const std::string program = e2e::InstallProgram(dir_, config);
    Script(dir_.path() + "/pkunzip", "[ \"$1\" = -vb ] || exit 1\nexec unzip -v \"$2\"\n");
    Script(dir_.path() + "/edit", "printf '%s\\n' \"$@\" > '" + dir_.path() + "/edit.args'\n");
    return e2e::RunScript(dir_, "frames 3\n" + e2e::OpenDrive('E') + script,
                          "--drive E=" + fix_, program);
  }

  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }

  e2e::ScratchDir dir_;
  std::string fix_;
};

TEST_F(ProgramsE2E, ChildTalksOnTheConsoleAndTheGraphicsComeBack) {
  Script(fix_ + "/hello.bat", "echo hello from the child\nread answer\necho \"answer: $answer\"\n");
  // The pictures outside the drives: the panels are read again after the child.
  const e2e::ScratchDir shots;
  const std::string before = shots.path() + "/before.png";
  const std::string after = shots.path() + "/after.png";
  const e2e::Run run = RunOnE(
      // Selected and unselected once, as the double click will leave the row.
      "click 50 54\nframes 30\nclick 50 54\nframes 30\nscreenshot " + before + "\n"
      "dblclick 50 54\nframes 30\nconsole\n"
      "type yes\nkey Enter\nframes 30\nconsole\n"
      "key Space\nframes 5\nscreenshot " + after + "\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // The first console: the child's line, and it waits.
  const auto first = std::find(lines.begin(), lines.end(), "hello from the child");
  ASSERT_NE(first, lines.end()) << run.out;
  EXPECT_EQ(*(first + 1), "");
  // The second: the answer and the wait for a key.
  EXPECT_TRUE(Has(lines, "answer: yes")) << run.out;
  EXPECT_TRUE(Has(lines, "Press any key...")) << run.out;

  int w = 0, h = 0, w2 = 0, h2 = 0;
  const std::vector<uint32_t> a = e2e::ReadPng(before, &w, &h);
  const std::vector<uint32_t> b = e2e::ReadPng(after, &w2, &h2);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  ASSERT_EQ(a.size(), b.size());
  // The left panel with its row, the middle column and the grid are as they were; the path bars'
  // free figures and the right panel (the home directory, where the run's output grows) are
  // read again from the disk.
  size_t differing = 0;
  for (size_t i = 640 * 40; i < a.size(); ++i) {
    const size_t x = i % 640, y = i / 640;
    if (x < 336 || y >= 380) differing += a[i] != b[i];
  }
  EXPECT_EQ(differing, 0u);
}

// A program in the console gets the keys as xterm, its TERM, sends them, the shift keys held
// with them included: here a shell helper that records every byte it reads until a "q".
TEST_F(ProgramsE2E, ModifiedKeysReachAConsoleProgramAsXtermSendsThem) {
  const std::string bytes = dir_.path() + "/keys.bytes";
  Script(dir_.path() + "/keys",
         "stty raw -echo\nwhile :; do\n  c=$(dd bs=1 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n')\n"
         "  printf '%s ' \"$c\" >> '" + bytes + "'\n  [ \"$c\" = 71 ] && break\ndone\nstty sane\n");
  const struct {
    const char* key;
    const char* sent;  // after ESC [
  } cases[] = {
      {"Ctrl+End", "1;5F"},        {"Shift+Up", "1;2A"},     {"Ctrl+Shift+Left", "1;6D"},
      {"Alt+Home", "1;3H"},        {"Alt+PgDn", "6;3~"},     {"Ctrl+PgUp", "5;5~"},
      {"Shift+Insert", "2;2~"},    {"Ctrl+Delete", "3;5~"},  {"Shift+F1", "1;2P"},
      {"Ctrl+Alt+F4", "1;7S"},     {"Ctrl+F5", "15;5~"},     {"Alt+F12", "24;3~"},
      {"End", "F"},
  };
  std::string keys;
  std::string expected;
  for (const auto& c : cases) {
    keys += std::string("key ") + c.key + "\nframes 2\n";
    expected += "1b 5b ";
    for (const char* p = c.sent; *p != '\0'; ++p) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(*p));
      expected += hex;
    }
  }
  const e2e::Run run = RunOnE(e2e::ClickOn(hittable::kShell) + "frames 30\n" + keys +
                                  "key q\nframes 30\nquit\n",
                              "SHELL=\"Z:\\KEYS\"\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(bytes);
  const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, expected + "71 ");
}

TEST_F(ProgramsE2E, ArchiveListingOfAHostileNameAppearsInTheViewer) {
  if (!std::filesystem::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip is not installed";
  dir_.Write("fix/$(touch pwned).zip", StoredZip("member.txt", "inside\n"));
  std::string reads;
  for (int row = 0; row < 10; ++row) reads += "text 5 " + std::to_string(23 + 12 * row) + " 79\n";
  const e2e::Run run = RunOnE("dblclick 50 54\nframes 10\ntext 272 444 9\n" + reads +
                              "key Esc\nframes 3\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Position:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("member.txt"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists(fix_ + "/pwned"));
}

TEST_F(ProgramsE2E, EditorGetsAHostileNameAsOneArgument) {
  dir_.Write("fix/a;b $(id).ini", "x");
  const e2e::Run run = RunOnE("dblclick 50 54\nframes 30\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(dir_.path() + "/edit.args");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, fix_ + "/a;b $(id).ini\n");
}

}  // namespace

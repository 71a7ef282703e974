// Hostile trees through the real program: depth 60, host paths over 500 bytes, link loops, a
// link to "/" and links out of the drive inside the selected tree, names with every byte from 1
// to 255, names only Linux allows, and 100,000 entries in one directory. Listed, scrolled,
// sized, searched, copied, moved and deleted through headless scripts: the program never
// crashes, every run ends, and nothing outside the selected tree changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "hit_clicks.h"

namespace {

namespace fs = std::filesystem;

// Every helper names the configuration itself; no question before a delete or an overwrite.
const std::string kConfig = std::string(e2e::kQuietConfig) + "ask_delete=0\nask_overwrite=0\n";

// Opening E: in the left panel, F: in the right, then the left panel active again.
const std::string kOpenDrives = "frames 3\n" + e2e::OpenDrive('E') + "click 450 200 right\nframes 3\n" +
                                e2e::OpenDrive('F') + "click 100 200 right\nframes 3\n";
const std::string kSelectAll = e2e::ClickOn(hittable::kSelectAll) + "frames 3\n";
// Scrolling the left panel: to the end, to the top, the bar in the middle, the end again.
const char kScroll[] =
    "click 299 350\nframes 5\nclick 299 42\nframes 5\nclick 299 200\nframes 5\n"
    "click 299 350\nframes 5\n";

// A tree as text, not following links: one line per entry with its type, size or link text.
std::string Snapshot(const std::string& root, bool recursive = true) {
  std::vector<std::string> lines;
  std::error_code error;
  const auto add = [&](const fs::directory_entry& entry) {
    const fs::file_status status = entry.symlink_status();
    std::string line = entry.path().string() + " " + std::to_string(static_cast<int>(status.type()));
    if (status.type() == fs::file_type::regular) {
      line += " " + std::to_string(entry.file_size(error));
    } else if (status.type() == fs::file_type::symlink) {
      line += " -> " + fs::read_symlink(entry.path(), error).string();
    }
    lines.push_back(line);
  };
  if (recursive) {
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied,
                                             error), end;
         !error && it != end; it.increment(error)) {
      add(*it);
    }
  } else {
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) add(entry);
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The lines of two snapshots that are not in both ("-" before, "+" after), for a short report.
std::string Changes(const std::string& before, const std::string& after) {
  const auto split = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> a = split(before), b = split(after);
  std::vector<std::string> gone, added;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
  std::string text;
  for (const std::string& line : gone) text += "- " + line.substr(0, 200) + "\n";
  for (const std::string& line : added) text += "+ " + line.substr(0, 200) + "\n";
  return text;
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class HostileE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fix_ = dir_.path() + "/fix";
    dst_ = dir_.path() + "/dst";
    outside_ = dir_.path() + "/outside";
    fs::create_directories(fix_);
    fs::create_directories(dst_);
    fs::create_directories(outside_ + "/victim");
    Put(outside_ + "/sentinel.txt", "must stay");
    Put(outside_ + "/victim/precious.txt", "must stay too");
    program_ = e2e::InstallProgram(dir_, kConfig);
  }

  // The hostile tree under E:\TREE (selected by ALL with the rest of E:).
  void BuildTree() {
    const std::string tree = fix_ + "/tree";
    // Depth 60, and host paths far over 500 bytes.
    std::string deep = tree + "/deep";
    for (int level = 1; level <= 60; ++level) deep += "/level-" + std::to_string(level) + "-of-sixty";
    fs::create_directories(deep);
    Put(deep + "/bottom.txt", "bottom");
    ASSERT_GT(deep.size(), 1000u);
    // Link loops: a directory link to its own parent, a link to itself, two links to each other.
    fs::create_directories(tree + "/loop");
    fs::create_directory_symlink("..", tree + "/loop/up");
    fs::create_symlink("self", tree + "/loop/self");
    fs::create_symlink("b", tree + "/loop/a");
    fs::create_symlink("a", tree + "/loop/b");
    // Links out of the drive: to "/", to a directory beside it, to a file beside it.
    fs::create_directories(tree + "/links");
    fs::create_directory_symlink("/", tree + "/links/root");
    fs::create_directory_symlink(outside_ + "/victim", tree + "/links/victim");
    fs::create_symlink(outside_ + "/sentinel.txt", tree + "/links/sentinel.txt");
    fs::create_symlink("../../../outside/victim/precious.txt", tree + "/links/relative.txt");
    // Every byte from 1 to 255 but '/': one name each, and one name holding them all.
    fs::create_directories(tree + "/bytes");
    std::string all;
    for (int b = 1; b <= 255; ++b) {
      if (b == '/') continue;
      all += static_cast<char>(b);
      Put(tree + "/bytes/n" + std::string(1, static_cast<char>(b)), "b");
    }
    Put(tree + "/bytes/" + all, "all");
    // Names only Linux allows.
    fs::create_directories(tree + "/linux");
    for (const char* name : {"CON", "nul.txt", "a:b", "a\\b", "what?", "star*", "pipe|",
                             "quote\"", "lt<gt>", "trailing.", "trailing ", " leading", "..."}) {
      Put(tree + "/linux/" + name, name);
    }
  }

  // Runs the script after the drives are open; every run must end by itself with status 0.
  e2e::Run Run(const std::string& script) {
    const e2e::Run run = e2e::RunScript(dir_, std::string(kOpenDrives) + script + "quit\n",
                                        "--drive E=" + fix_ + " --drive F=" + dst_, program_);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Thank You for using Korvale Manager."), std::string::npos) << run.out;
    return run;
  }

  static std::string StatusLine(const e2e::Run& run) {
    std::istringstream in(run.out);
    std::string last;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("status: ", 0) == 0) last = line;
    }
    return last;
  }

  e2e::ScratchDir dir_;
  std::string fix_, dst_, outside_, program_;
};

TEST_F(HostileE2E, ListingAndScrollingEveryHostileDirectory) {
  BuildTree();
  const std::string before = Snapshot(fix_) + Snapshot(outside_);
  // Into TREE, then each of its directories in turn (rows after "." and ".."), scrolled.
  std::string script = "dblclick 50 54\nframes 30\n";
  for (int row = 0; row < 5; ++row) {
    const int y = 78 + 12 * row;
    script += "dblclick 50 " + std::to_string(y) + "\nframes 30\n" + kScroll +
              "dblclick 50 66\nframes 30\n";
  }
  // Down the deep chain as far as DOS paths reach, and back to the root.
  script += "dblclick 50 78\nframes 30\n";
  for (int level = 0; level < 64; ++level) script += "dblclick 50 78\nframes 30\n";
  script += "text 7 21 40\n" + e2e::ClickOn(hittable::kRoot) + "frames 5\ntext 7 21 3\nstatus\n";
  const e2e::Run run = Run(script);
  EXPECT_NE(run.out.find("\nE: \n"), std::string::npos) << run.out;  // ROOT came back
  EXPECT_EQ(Changes(before, Snapshot(fix_) + Snapshot(outside_)), "");
}

TEST_F(HostileE2E, AHundredThousandEntriesStopAtTheListingLimit) {
  const std::string many = fix_ + "/many";
  fs::create_directories(many);
  for (int i = 0; i < 100000; ++i) {
    const std::string path = many + "/file" + std::to_string(i);
    std::ofstream(path).put('x');
  }
  const e2e::Run run = Run("dblclick 50 54\nframes 10\nstatus\n" + std::string(kScroll) +
                           kSelectAll + "frames 5\n");
  EXPECT_NE(run.out.find("status: MAX_DIR_SIZE reached!!! Edit options!"), std::string::npos)
      << run.out;
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(many)) count += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(count, 100000u);
}

// A directory that cannot be removed: it holds a file made immutable (chattr +i, which holds
// even for root). Delete and move stop there with their message; what came before is done,
// the stuck file is as it was, and the move leaves a whole copy of it on the target.
TEST_F(HostileE2E, ADirectoryThatCannotBeRemovedEndsTheCommandWithItsMessage) {
  const std::string locked = fix_ + "/stuck/locked.txt";
  fs::create_directories(fix_ + "/stuck");
  Put(locked, "locked");
  if (std::system(("chattr +i '" + locked + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not available here";
  }
  struct Unlock {
    std::string path;
    ~Unlock() { (void)std::system(("chattr -i '" + path + "' 2>/dev/null").c_str()); }
  } unlock{locked};
  for (const std::string& command : {e2e::ClickOn(hittable::kDelete), e2e::ClickOn(hittable::kMove)}) {
    SCOPED_TRACE(command);
    fs::create_directories(fix_ + "/first");  // listed before "stuck": handled first
    Put(fix_ + "/first/loose.txt", "loose");
    const e2e::Run run = Run(std::string(kSelectAll) + command + "frames 100\nstatus\n");
    EXPECT_EQ(StatusLine(run),
              "status: Error: Can't delete file. File is locked/in use? Read-only drive?");
    EXPECT_EQ(Snapshot(fix_ + "/stuck"), locked + " 1 6\n");
    EXPECT_FALSE(fs::exists(fix_ + "/first"));
  }
  std::ifstream copied(dst_ + "/stuck/locked.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), std::istreambuf_iterator<char>()), "locked");
  EXPECT_TRUE(fs::exists(dst_ + "/first/loose.txt"));
}

// DIR SIZE and FIND meet every regular file of a tree of hostile names: every byte from 1 to
// 255, a newline, invalid UTF-8, a trailing blank, a leading dash, letter-case twins, a 255-byte
// name, names that differ only in bytes shown as one character; some in a subdirectory whose
// own name ends in a blank. The count and the byte total are the host's own.
TEST_F(HostileE2E, DirSizeAndFindMeetEveryFileOfHostileNames) {
  std::string low, high;
  for (int b = 1; b <= 255; ++b) {
    if (b != '/') (b < 128 ? low : high) += static_cast<char>(b);
  }
  const std::vector<std::string> names{
      low, high, "new\nline", "bad\xff\xfeutf8", "trailing ", "-leading", "Case.txt", "case.txt",
      std::string(255, 'x'), "a?b", "a_b", "a\x01" "b", "\xc3\xa9.txt", "\xe9.txt", "a*b", " leading"};
  ASSERT_EQ(names.size(), 16u);
  const std::string tree = fix_ + "/tree";
  fs::create_directories(tree + "/sub dir ");
  for (size_t i = 0; i < names.size(); ++i) {
    Put(tree + (i % 4 == 3 ? "/sub dir /" : "/") + names[i], std::string(i * 37 + 1, 'z'));
  }
  // The host's own count, links not followed.
  int64_t files = 0, bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(tree)) {
    if (!entry.is_symlink() && entry.is_regular_file()) {
      ++files;
      bytes += static_cast<int64_t>(entry.file_size());
    }
  }
  ASSERT_EQ(files, 16);
  const e2e::Run run = Run(kSelectAll + e2e::ClickOn(hittable::kDirSize) + "frames 20\nstatus\ntext 220 52 9\n" +
                           e2e::ClickOn(hittable::kFind) + "frames 3\ntype *\nkey Enter\nframes 100\nkey Esc\nframes 5\nstatus\n");
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("status: ", 0) == 0 || line.find_first_not_of(" 0123456789") == std::string::npos) {
      lines.push_back(line);
    }
  }
  ASSERT_GE(lines.size(), 3u) << run.out;
  const size_t n = lines.size();
  EXPECT_EQ(lines[n - 3], "status: Status: Scanned " + std::to_string(files) + " files.");
  EXPECT_EQ(lines[n - 2].substr(lines[n - 2].find_first_not_of(' ')), std::to_string(bytes));
  EXPECT_EQ(lines[n - 1], "status: Scanned " + std::to_string(files) + " files and 2 dirs -> Result: " +
                              std::to_string(files) + " hits.");
}

// Each file command over E:\ with the hostile tree selected. Whatever each manages or refuses,
// nothing outside E: and F: changes: not "/", not the directory the links lead to.
class HostileCommandE2E : public HostileE2E,
                          public ::testing::WithParamInterface<std::string> {};

TEST_P(HostileCommandE2E, NothingOutsideTheSelectedTreeChanges) {
  BuildTree();
  Put(fix_ + "/plain.txt", "plain");
  const std::string outside = Snapshot(outside_);
  const std::string root = Snapshot("/", false);
  const std::string linksBefore = Snapshot(fix_ + "/tree/links");
  const std::string command = GetParam();
  const e2e::Run run = Run(std::string(kSelectAll) + command + "frames 100\nstatus\n");
  EXPECT_EQ(Changes(outside, Snapshot(outside_)), "");
  EXPECT_EQ(Changes(root, Snapshot("/", false)), "");
  EXPECT_NE(StatusLine(run), "") << run.out;
  if (command == e2e::ClickOn(hittable::kCopy)) {
    // COPY: whatever arrived, links came as links, never as what they lead to.
    struct stat st {};
    if (lstat((dst_ + "/tree/links/root").c_str(), &st) == 0) {
      EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
    EXPECT_FALSE(fs::exists(dst_ + "/tree/links/root/etc"));
  }
  if (command.find(e2e::ClickOn(hittable::kDirSize)) == 0 || command.find(e2e::ClickOn(hittable::kFind)) == 0) {
    // DIR SIZE and FIND only read.
    EXPECT_EQ(Changes(linksBefore, Snapshot(fix_ + "/tree/links")), "");
  }
}

const char* const kCommandNames[] = {"DirSize", "Find", "Copy", "Move", "Delete"};
const std::string kCommands[] = {
    e2e::ClickOn(hittable::kDirSize),
    e2e::ClickOn(hittable::kFind) + "frames 3\ntype *.TXT\nkey Enter\nframes 100\nkey Esc\nframes 5\n",
    e2e::ClickOn(hittable::kCopy),
    e2e::ClickOn(hittable::kMove),
    e2e::ClickOn(hittable::kDelete),
};

std::string CommandName(const ::testing::TestParamInfo<std::string>& info) {
  return kCommandNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Commands, HostileCommandE2E, ::testing::ValuesIn(kCommands), CommandName);

}  // namespace

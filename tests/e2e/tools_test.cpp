// The tools of the command grid through the real program and the shipped helpers: archives made
// by the real archivers listed, extracted and packed; the editors, SHOW and its pause with fake
// programs that record their arguments; shell and run; OPTIONS; format, relabel and the drive
// report on mapped drives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "grid_buttons.h"
#include "harness.h"
#include "platform/host/xattr_keys.h"

namespace {

namespace fs = std::filesystem;

using namespace e2e;  // the grid's buttons

// The shipped helpers named first (the first line of a helper key counts), the rest quiet.
const std::string kHelperConfig =
    kArchiveHelpers + "RELABEL=\"Z:\\HELPERS\\LABEL\"\nFORMAT=\"Z:\\HELPERS\\FORMAT\"\n";

// A two-member LHA archive with level-0 headers and stored (-lh0-) data.
std::string LhaArchive() {
  auto crc16 = [](const std::string& data) {
    uint16_t crc = 0;
    for (unsigned char b : data) {
      crc ^= b;
      for (int i = 0; i < 8; ++i) {
        const bool low = (crc & 1) != 0;
        crc = static_cast<uint16_t>(crc >> 1);
        if (low) crc = static_cast<uint16_t>(crc ^ 0xA001);
      }
    }
    return crc;
  };
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  auto entry = [&](const std::string& name, const std::string& data) {
    std::string body = "-lh0-" + le(static_cast<uint32_t>(data.size()), 4) +
                       le(static_cast<uint32_t>(data.size()), 4) + le(0x5A2E4000, 4) +
                       std::string(1, '\x20') + std::string(1, '\0') +
                       std::string(1, static_cast<char>(name.size())) + name + le(crc16(data), 2);
    unsigned sum = 0;
    for (unsigned char b : body) sum += b;
    return std::string(1, static_cast<char>(body.size())) + static_cast<char>(sum & 0xFF) + body +
           data;
  };
  return entry("one.txt", "first\n") + entry("two.txt", "second\n") + std::string(1, '\0');
}

class ToolsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    left_ = dir_.path() + "/left";
    right_ = dir_.path() + "/right";
    fs::create_directories(left_);
    fs::create_directories(right_);
  }

  void Script(const std::string& path, const std::string& body) const {
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
  }

  // A fake program in the program's directory that writes its arguments, one a line, to
  // <name>.args (appending a line "--" after each run).
  void Recorder(const std::string& name, const std::string& more = "") const {
    Script(dir_.path() + "/" + name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                         dir_.path() + "/" + name + ".args'\necho -- >> '" +
                                         dir_.path() + "/" + name + ".args'\n" + more);
  }

  std::string Slurp(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The program with the configuration and the shipped helpers in its own directory (Z:); the
  // left panel on E: (left_) and active, the right panel on F: (right_).
  e2e::Run RunTools(const std::string& config, const std::string& script,
                    const std::string& args = "") {
    // The quiet helpers last: only the first line of a helper key counts.
    const std::string program = e2e::InstallProgram(dir_, config + e2e::kQuietConfig);
    fs::copy(ZEPHANOR_HELPERS_DIR, dir_.path() + "/HELPERS",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string start =
        "frames 3\nclick 400 25\nframes 2\n" + e2e::OpenDrive('F') + "click 100 25\nframes 2\n" +
        e2e::OpenDrive('E');
    return e2e::RunScript(dir_, start + script + "quit\n",
                          "--drive E=" + left_ + " --drive F=" + right_ + " " + args, program);
  }

  static std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  static bool Has(const std::string& out, const std::string& line) {
    for (const std::string& l : Lines(out)) {
      if (l == line) return true;
    }
    return false;
  }

  // Reads of the viewer's first n lines.
  static std::string ViewerLines(int n) {
    std::string reads;
    for (int row = 0; row < n; ++row) reads += "text 5 " + std::to_string(23 + 12 * row) + " 79\n";
    return reads;
  }

  // Clicks selecting the left panel's rows (0 = first row).
  static std::string Select(std::initializer_list<int> rows) {
    std::string clicks;
    for (int row : rows) clicks += "click 50 " + std::to_string(54 + 12 * row) + "\nframes 20\n";
    return clicks;
  }

  void Shell(const std::string& command) const {
    const std::string full = "cd '" + left_ + "' && " + command + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(full.c_str()), 0) << command;
  }

  e2e::ScratchDir dir_;
  std::string left_, right_;
};

// --- Archives -------------------------------------------------------------------------------

TEST_F(ToolsE2E, ListingTwoZipArchivesShowsTheSecond) {
  if (!Installed("zip") || !Installed("unzip")) GTEST_SKIP() << "zip or unzip missing";
  dir_.Write("left/first.txt", "1\n");
  dir_.Write("left/second.txt", "2\n");
  Shell("zip -q a.zip first.txt && zip -q b.zip second.txt && rm first.txt second.txt");
  const e2e::Run run = RunTools(kHelperConfig, Select({0, 1}) + kList + "frames 30\n" +
                                                   ViewerLines(8) + "key Esc\nframes 5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("second.txt"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("first.txt"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_.path() + "/fswap.tmp"));
}

// The swap file is named C:\FSWAP.TMP but never lies among the user's files in C: (the home
// directory): not while the archiver writes the listing into it, not after; it lives in a
// private directory under the runtime directory, gone when the program ends.
TEST_F(ToolsE2E, TheSwapFileStaysOutOfTheUsersFiles) {
  const std::string runtime = dir_.path() + "/runtime";
  fs::create_directories(runtime);
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::string before = saved != nullptr ? saved : "";
  ASSERT_EQ(setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1), 0);
  // A lister that notes what C: and the runtime directory hold while it writes the listing.
  Script(dir_.path() + "/LISTER", "ls -A '" + dir_.path() + "' > '" + dir_.path() + "/during.txt'\n" +
                                      "ls -AR '" + runtime + "' > '" + dir_.path() + "/private.txt'\n" +
                                      "echo listed member.txt\n");
  dir_.Write("left/data.zip", "x");
  const e2e::Run run =
      RunTools("PKUNZIP=\"Z:\\LISTER\"\n", Select({0}) + kList + "frames 30\n" + ViewerLines(3) +
                                                 "key Esc\nframes 5\n" + kFind + "type *\nkey Enter\n"
                                                 "frames 20\n" + ViewerLines(3) + "key Esc\nframes 10\n");
  if (saved != nullptr) {
    setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
  ASSERT_EQ(run.status, 0) << run.err;
  // Both listings shown in the viewer.
  EXPECT_TRUE(Has(run.out, "listed member.txt")) << run.out;
  EXPECT_TRUE(Has(run.out, "E:\\ - data.zip")) << run.out;
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  EXPECT_EQ(lower(Slurp(dir_.path() + "/during.txt")).find("fswap"), std::string::npos);
  EXPECT_NE(lower(Slurp(dir_.path() + "/private.txt")).find("fswap.tmp"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_.path() + "/fswap.tmp"));
  EXPECT_FALSE(fs::exists(dir_.path() + "/FSWAP.TMP"));
  EXPECT_TRUE(fs::is_empty(runtime));
}

TEST_F(ToolsE2E, ListingAnArjArchive) {
  if (!Installed("arj")) GTEST_SKIP() << "arj missing";
  dir_.Write("left/inside.txt", "arj member\n");
  Shell("arj a -y pack.arj inside.txt && rm inside.txt");
  const e2e::Run run = RunTools(kHelperConfig, Select({0}) + kList + "frames 30\n" +
                                                   ViewerLines(12) + "key Esc\nframes 5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("inside.txt"), std::string::npos) << run.out;
}

TEST_F(ToolsE2E, ExtractingZipArjAndLhaIntoTheOtherPanelWhichIsReadAgain) {
  if (!Installed("zip") || !Installed("arj") || !Installed("lhasa")) GTEST_SKIP();
  fs::create_directories(left_ + "/SUB");
  dir_.Write("left/SUB/deep.txt", "deep\n");
  dir_.Write("left/top.txt", "top\n");
  Shell("zip -q -r a.zip SUB && arj a -y b.arj top.txt && rm -r SUB top.txt");
  dir_.Write("left/c.lzh", LhaArchive());
  // Rows: a.zip, b.arj, c.lzh.
  const e2e::Run run = RunTools(kHelperConfig, Select({0, 1, 2}) + kExtract + "frames 60\n" +
                                                   "text 339 52 30\ntext 339 64 30\n"
                                                   "text 339 76 30\ntext 339 88 30\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(right_ + "/SUB/deep.txt"), "deep\n");
  EXPECT_EQ(Slurp(right_ + "/top.txt"), "top\n");
  EXPECT_EQ(Slurp(right_ + "/one.txt"), "first\n");
  EXPECT_EQ(Slurp(right_ + "/two.txt"), "second\n");
  // The right panel shows what arrived.
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 6u);
  const std::vector<std::string> rows(lines.end() - 6, lines.end() - 2);
  EXPECT_EQ(rows[0].substr(0, 4), "SUB ") << run.out;
  EXPECT_EQ(rows[1].substr(0, 8), "one.txt ") << run.out;
  EXPECT_EQ(rows[2].substr(0, 8), "top.txt ") << run.out;
  EXPECT_EQ(rows[3].substr(0, 8), "two.txt ") << run.out;
  EXPECT_TRUE(Has(run.out, "status:")) << run.out;
}

// Three archives (rows a.zip, b.arj, c.lzh) extracted into F:, where one file of each is there
// already: one question an archive before its helper starts, the answer handed to the helper.
TEST_F(ToolsE2E, ExtractingOverExistingFilesAsksOnceAnArchive) {
  if (!Installed("zip") || !Installed("arj") || !Installed("lhasa") || !Installed("lsar")) GTEST_SKIP();
  struct Case {
    const char* name;
    std::string answers;
    const char* config;
    bool replaced[3];  // keep.txt (zip), top.txt (arj), one.txt (lzh)
    bool arrived[2];   // new.txt (zip), two.txt (lzh): files that replace nothing
  };
  const std::string y = "key y\nframes 40\n", n = "key n\nframes 40\n";
  const Case cases[] = {
      {"Y Y Y", y + y + y, "", {true, true, true}, {true, true}},
      {"N N N", n + n + n, "", {false, false, false}, {true, true}},
      {"A asks once", "key a\nframes 40\n", "", {true, true, true}, {true, true}},
      {"S asks once", "key s\nframes 40\n", "", {false, false, false}, {true, true}},
      {"N then Esc stops", n + "key Esc\nframes 40\n", "", {false, false, false}, {true, false}},
      {"ask_overwrite=0", "", "ask_overwrite=0\n", {true, true, true}, {true, true}},
  };
  dir_.Write("left/keep.txt", "zip keep\n");
  dir_.Write("left/new.txt", "zip new\n");
  dir_.Write("left/top.txt", "arj top\n");
  Shell("zip -q a.zip keep.txt new.txt && arj a -y b.arj top.txt && rm keep.txt new.txt top.txt");
  dir_.Write("left/c.lzh", LhaArchive());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"keep.txt", "top.txt", "one.txt"}) dir_.Write(std::string("right/") + name, "old\n");
    for (const char* name : {"new.txt", "two.txt"}) fs::remove(right_ + "/" + name);
    const e2e::Run run = RunTools(c.config + kHelperConfig,
                                  Select({0, 1, 2}) + kExtract + "frames 40\n" + c.answers + "frames 40\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Slurp(right_ + "/keep.txt"), c.replaced[0] ? "zip keep\n" : "old\n");
    EXPECT_EQ(Slurp(right_ + "/top.txt"), c.replaced[1] ? "arj top\n" : "old\n");
    EXPECT_EQ(Slurp(right_ + "/one.txt"), c.replaced[2] ? "first\n" : "old\n");
    EXPECT_EQ(fs::exists(right_ + "/new.txt"), c.arrived[0]);
    EXPECT_EQ(fs::exists(right_ + "/two.txt"), c.arrived[1]);
    EXPECT_FALSE(fs::exists(dir_.path() + "/fswap.tmp"));
  }
}

// The question names the archived file (with its directory) and shows both sizes.
TEST_F(ToolsE2E, TheExtractQuestionShowsTheArchivedFileAndTheOneThere) {
  if (!Installed("zip") || !Installed("lsar")) GTEST_SKIP();
  fs::create_directories(left_ + "/Sub dir");
  dir_.Write("left/Sub dir/deep name.txt", "0123456789");
  Shell("zip -q -r a.zip 'Sub dir' && rm -r 'Sub dir'");
  fs::create_directories(right_ + "/Sub dir");
  dir_.Write("right/Sub dir/deep name.txt", "old b");
  const e2e::Run run = RunTools(kHelperConfig, Select({0}) + kExtract + "frames 40\n" +
                                                   "text 222 212 22\ntext 222 234 16\ntext 222 252 16\n"
                                                   "key Esc\nframes 20\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  const auto name = std::find(lines.begin(), lines.end(), "Sub dir/deep name.txt");
  ASSERT_GE(std::distance(name, lines.end()), 3) << run.out;
  EXPECT_EQ(name[1], "New:          10");
  EXPECT_EQ(name[2], "Old:           5");
  EXPECT_EQ(Slurp(right_ + "/Sub dir/deep name.txt"), "old b");
}

// An archive entry whose name leads out of the target ("../sub/up.txt") is no path to trust:
// the question never names it, nor looks at the file outside the target its name points to;
// a file inside is still asked about, and the status line names the entry passed over. Answered
// "Y" where no question should come, the old file where unzip puts such an entry stays.
TEST_F(ToolsE2E, AnArchiveEntryLeadingOutOfTheTargetIsNeverAskedAbout) {
  if (!Installed("unzip") || !Installed("lsar") || !Installed("python3")) GTEST_SKIP();
  struct Case {
    const char* name;
    bool keepThere;          // right/keep.txt exists: the question asks about it
    const char* answer;
  };
  const Case cases[] = {{"only the entry out of the target", false, "y"},
                        {"a file inside asked about", true, "n"}};
  Shell("python3 -c \"import zipfile; z = zipfile.ZipFile('a.zip', 'w'); "
        "z.writestr('../sub/up.txt', 'new up\\n'); "
        "z.writestr('keep.txt', 'new keep\\n'); z.close()\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(right_ + "/sub");
    fs::create_directories(dir_.path() + "/sub");
    dir_.Write("right/sub/up.txt", "old inside\n");  // where unzip puts the entry
    dir_.Write("sub/up.txt", "old outside\n");       // where its name leads
    fs::remove(right_ + "/keep.txt");
    if (c.keepThere) dir_.Write("right/keep.txt", "old keep\n");
    const e2e::Run run = RunTools(kHelperConfig, Select({0}) + kExtract + "frames 40\n" +
                                                     "text 222 212 22\nkey " + c.answer +
                                                     "\nframes 60\nstatus\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(Has(run.out, "../sub/up.txt")) << run.out;
    EXPECT_EQ(Has(run.out, "keep.txt"), c.keepThere) << run.out;
    EXPECT_TRUE(Has(run.out, "status: Outside the target, not asked: ../sub/up.txt")) << run.out;
    EXPECT_EQ(Slurp(right_ + "/sub/up.txt"), "old inside\n");
    EXPECT_EQ(Slurp(dir_.path() + "/sub/up.txt"), "old outside\n");
    EXPECT_EQ(Slurp(right_ + "/keep.txt"), c.keepThere ? "old keep\n" : "new keep\n");
  }
}

TEST_F(ToolsE2E, PackHandsItsArgumentsToTheArchiver) {
  Recorder("pkzip");
  fs::create_directories(left_ + "/DOCS");
  dir_.Write("left/DOCS/d.txt", "d\n");
  dir_.Write("left/file.txt", "f\n");
  // Rows: docs, file.txt.
  const e2e::Run run = RunTools("PKZIP=\"Z:\\PKZIP\"\n" + kHelperConfig,
                                Select({0, 1}) + kPack + "frames 5\ntype backup\nkey Enter\n"
                                                         "frames 40\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_.path() + "/pkzip.args"),
            "-P\n-r\n" + right_ + "/backup\n" + left_ + "/DOCS\nDOCS\\*.*\n--\n" + right_ +
                "/backup\n" + left_ + "/file.txt\n--\n");
}

TEST_F(ToolsE2E, PackingAFileAndADirectoryIntoZipAndArj) {
  if (!Installed("zip") || !Installed("unzip") || !Installed("arj")) GTEST_SKIP();
  fs::create_directories(left_ + "/DOCS/INNER");
  dir_.Write("left/DOCS/INNER/d.txt", "d\n");
  dir_.Write("left/file.txt", "f\n");
  const e2e::Run run = RunTools(
      // The panels are read again after packing, which clears the selection.
      kHelperConfig, Select({0, 1}) + kPack + "frames 5\ntype backup.zip\nkey Enter\nframes 40\n" +
                         Select({0, 1}) + kPack + "frames 5\n" +
                         "key Backspace\nkey Backspace\nkey Backspace\ntype arj\nkey Enter\n"
                         "frames 40\n");
  ASSERT_EQ(run.status, 0) << run.err;
  FILE* zip = popen(("unzip -Z1 '" + right_ + "/backup.zip'").c_str(), "r");
  ASSERT_NE(zip, nullptr);
  std::string members;
  for (int c; (c = fgetc(zip)) != EOF;) members += static_cast<char>(c);
  pclose(zip);
  EXPECT_EQ(members, "DOCS/\nDOCS/INNER/\nDOCS/INNER/d.txt\nfile.txt\n");
  EXPECT_TRUE(fs::exists(right_ + "/backup.arj")) << run.out;
  FILE* arj = popen(("arj l '" + right_ + "/backup.arj'").c_str(), "r");
  ASSERT_NE(arj, nullptr);
  std::string listing;
  for (int c; (c = fgetc(arj)) != EOF;) listing += static_cast<char>(c);
  pclose(arj);
  EXPECT_NE(listing.find("d.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("file.txt"), std::string::npos) << listing;
}

TEST_F(ToolsE2E, PackDialogKeepsTheNameAndRefusesANinthCharacter) {
  Recorder("pkzip");
  dir_.Write("left/file.txt", "f\n");
  // In 8.3 mode; the kept name comes marked, and a cursor key keeps it for editing.
  const e2e::Run run = RunTools(
      "PKZIP=\"Z:\\PKZIP\"\n" + kHelperConfig + "win_long_names=0;\n",
      Select({0}) + kPack + "frames 5\ntype abcdefghi\nframes 20\ntext 303 169 12\nkey Esc\n"
                            "frames 10\n" + kPack + "frames 5\ntext 303 169 12\nkey Right\n"
                            "type .zipx\nframes 20\ntext 303 169 14\nclick 240 170\nframes 20\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 4u);
  // Typed, kept after Esc, then the extension with its fourth letter refused; cancel runs nothing.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end() - 1),
            (std::vector<std::string>{"ABCDEFGH_", "ABCDEFGH_", "ABCDEFGH.ZIP_"}))
      << run.out;
  EXPECT_FALSE(fs::exists(dir_.path() + "/pkzip.args"));
}

// The pack dialog comes with the last archive's name, marked: typing replaces it, also when it
// fills the 8.3 field; Backspace keeps it for editing. In long-name mode the name may be long.
TEST_F(ToolsE2E, PackNameFieldIsReplacedByTyping) {
  Recorder("pkzip");
  dir_.Write("left/file.txt", "f\n");
  const std::string pack = Select({0}) + kPack + "frames 5\n";
  const std::string config = "PKZIP=\"Z:\\PKZIP\"\n" + kHelperConfig;
  const std::string args = dir_.path() + "/pkzip.args";
  struct Case {
    const char* mode;
    std::string first, second, archive;
  };
  const Case cases[] = {
      {"win_long_names=0;\n", "letters1.zip", "backup.zip", "backup.zip"},
      {"", "Briefe an Anna.zip", "backup.zip", "backup.zip"},
      {"", "Briefe an Anna.zip",
       "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype  2.zip",
       "Briefe an Anna 2.zip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    fs::remove(args);
    const std::string second = c.second.rfind("key", 0) == 0 ? c.second : "type " + c.second;
    // The long-name editor takes a key every two frames.
    const std::string accept = "\nframes 50\nkey Enter\nframes 40\n";
    const e2e::Run run = RunTools(config + c.mode,
                                  pack + "type " + c.first + accept + pack + second + accept);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string recorded = Slurp(args);
    const size_t last = recorded.rfind("--\n", recorded.size() - 4);
    ASSERT_NE(last, std::string::npos) << recorded;
    const std::string run2 = recorded.substr(last + 3);
    EXPECT_EQ(run2.substr(0, run2.find('\n')), right_ + "/" + c.archive) << recorded;
  }
}

// --- Editors, SHOW --------------------------------------------------------------------------

TEST_F(ToolsE2E, TextEditorRunsOncePerFileAndWithoutOneWhenNothingIsSelected) {
  // The editor waits for a line, so the button is up again when it ends.
  Recorder("edit", "read line\n");
  dir_.Write("left/a.txt", "a\n");
  dir_.Write("left/b.txt", "b\n");
  const std::string config = "TEXT_EDIT=\"Z:\\EDIT\"\n";
  const e2e::Run run =
      RunTools(config, std::string(kEditText) + "frames 10\nkey Enter\nframes 10\n" +
                           Select({0, 1}) + "mouse 148 450\npress left\nframes 5\nrelease\n"
                           "frames 5\nkey Enter\nframes 10\nkey Enter\nframes 20\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_.path() + "/edit.args"),
            "--\n" + left_ + "/a.txt\n--\n" + left_ + "/b.txt\n--\n");
  EXPECT_TRUE(Has(run.out, "status:")) << run.out;
}

TEST_F(ToolsE2E, BothPanelsAreReadAgainAfterTheEditor) {
  // The editor lengthens its file and leaves a new one in the other panel's directory; it waits
  // for a line, so the button is up again when it ends.
  Script(dir_.path() + "/edit", "read line\nprintf 'ten bytes\\n' >> \"$1\"\necho new > '" +
                                    right_ + "/made.txt'\n");
  dir_.Write("left/a.txt", "a\n");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\EDIT\"\n",
                                Select({0}) + kEditText + "frames 10\nkey Enter\nframes 30\ntext 4 52 36\n"
                                                          "text 339 52 8\ntext 207 357 3\n");
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(Slurp(left_ + "/a.txt"), "a\nten bytes\n");
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), 4u);
  const std::string row = lines[lines.size() - 4];
  EXPECT_EQ(row.substr(0, 5), "a.txt") << run.out;
  EXPECT_EQ(row.substr(row.size() - 9), "       12") << run.out;
  EXPECT_EQ(lines[lines.size() - 3], "made.txt") << run.out;
  // The edited file is still marked: one file selected.
  EXPECT_EQ(lines[lines.size() - 2], "1/0") << run.out;
}

TEST_F(ToolsE2E, EscWithTheButtonHeldAfterAnEditorEndsTheSeries) {
  // The button is still held when the first editor ends, so the command waits for a key.
  Recorder("edit", "read line\n");
  dir_.Write("left/a.txt", "a\n");
  dir_.Write("left/b.txt", "b\n");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\EDIT\"\n",
                                Select({0, 1}) + "mouse 148 450\npress left\nframes 10\n"
                                                 "key Enter\nframes 20\nkey Esc\nframes 5\n"
                                                 "release\nframes 20\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_.path() + "/edit.args"), left_ + "/a.txt\n--\n");
  EXPECT_TRUE(Has(run.out, "status: Aborted by user...")) << run.out;
}

TEST_F(ToolsE2E, MissingEditorsAreReported) {
  dir_.Write("left/a.bin", "x");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\NOEDIT\"\nHEX_EDIT=\"Z:\\NOHEX\"\n",
                                Select({0}) + kEditText + "frames 10\nstatus\n" + kEditBinary +
                                    "frames 10\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "status: Defined text editor not found! Edit options manually!"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "status: Defined hex editor not found! Edit options.")) << run.out;
}

TEST_F(ToolsE2E, ShowHandsEachFileToItsViewerAndZStopsThePause) {
  // The viewer waits for a line, so the z after it falls into the pause.
  Recorder("viewfake", "read line\n");
  for (const char* name : {"a.pcx", "b.pcx", "c.pcx", "d.txt"}) {
    dir_.Write(std::string("left/") + name, "x");
  }
  const std::string config = "FILETYPES:\npcx=Z:\\VIEWFAKE\ntxt=Z:\\VIEWFAKE\n#\nSHOW:\npcx\n#\n";
  // All four selected: d.txt is not in the SHOW list and is passed over.
  const e2e::Run run = RunTools(config, Select({0, 1, 2, 3}) + kShow +
                                            "frames 10\nkey Enter\nframes 5\nkey z\nframes 40\n"
                                            "status\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_.path() + "/viewfake.args"), left_ + "/a.pcx\n--\n");
  EXPECT_TRUE(Has(run.out, "status: Aborted by user...")) << run.out;
}

TEST_F(ToolsE2E, ShowRunsTheSeriesToItsEndAndReportsAMissingViewer) {
  Recorder("viewfake");
  for (const char* name : {"a.pcx", "b.pcx", "c.gif"}) dir_.Write(std::string("left/") + name, "x");
  const std::string config =
      "FILETYPES:\npcx=Z:\\VIEWFAKE\ngif=READ\n#\nSHOW:\nPCX\ngif\n#\n";
  const e2e::Run run =
      RunTools(config, Select({0, 1, 2}) + kShow + "frames 200\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Slurp(dir_.path() + "/viewfake.args"),
            left_ + "/a.pcx\n--\n" + left_ + "/b.pcx\n--\n");
  EXPECT_TRUE(Has(run.out, "status: Some VIEW-type viewer not found. Edit options.")) << run.out;
}

TEST_F(ToolsE2E, AFailingHelpersMessageStaysOnTheConsoleUntilAKey) {
  struct Case {
    int status;
    bool waits;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Script(dir_.path() + "/player",
           "echo 'PLAY: no player found' >&2\nexit " + std::to_string(c.status) + "\n");
    dir_.Write("left/a.wav", "x");
    const std::string config = "FILETYPES:\nwav=Z:\\PLAYER\n#\nPLAY:\nwav\n#\n";
    const std::string before = dir_.path() + "/before.png";
    const std::string after = dir_.path() + "/after.png";
    const e2e::Run run =
        RunTools(config, Select({0}) + "mouse" + kPlay.substr(5) + "frames 2\nscreenshot " +
                             before + "\n" + kPlay +
                             "frames 120\nconsole\nkey x\nframes 60\nscreenshot " + after +
                             "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    // Long after the player ended, its message is still on the console, waiting for the key.
    const std::vector<std::string> lines = Lines(run.out);
    const auto message = std::find(lines.begin(), lines.end(), "PLAY: no player found");
    ASSERT_NE(message, lines.end()) << run.out;
    EXPECT_EQ(Has(run.out, "Press any key..."), c.waits) << run.out;
    // The key (or, after a success, nothing at all: the main screen does nothing with "x")
    // brings the graphics back as they were.
    int w = 0, h = 0, w2 = 0, h2 = 0;
    const std::vector<uint32_t> a = e2e::ReadPng(before, &w, &h);
    const std::vector<uint32_t> b = e2e::ReadPng(after, &w2, &h2);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(w, 640);
    size_t differing = 0;
    for (size_t i = 640 * 17; i < a.size(); ++i) differing += a[i] != b[i];
    EXPECT_EQ(differing, 0u);
  }
}

// --- Shell and run --------------------------------------------------------------------------

TEST_F(ToolsE2E, ShellStartsTheInterpreterAfterItsLine) {
  Script(dir_.path() + "/shell.com", "echo shell here\nread line\n");
  const e2e::Run run = RunTools("SHELL=\"Z:\\SHELL.COM\"\n",
                                std::string(kShell) + "frames 10\nconsole\nkey Enter\nframes 10\n"
                                                      "status\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "Type EXIT to return.")) << run.out;
  EXPECT_TRUE(Has(run.out, "shell here")) << run.out;
  EXPECT_TRUE(Has(run.out, "status:")) << run.out;
}

TEST_F(ToolsE2E, AMissingShellIsReported) {
  const e2e::Run run =
      RunTools("SHELL=\"Z:\\NOSHELL.COM\"\n", std::string(kShell) + "frames 10\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "status: Error: Can't run specified dos interpreter! Edit options."))
      << run.out;
}

TEST_F(ToolsE2E, RunStartsTheTypedProgramWithItsWords) {
  Script(left_ + "/rec", "printf '%s\\n' \"$@\" > '" + dir_.path() + "/rec.args'\n");
  dir_.Write("left/readme.txt", "r\n");
  const e2e::Run run = RunTools("", std::string(kRun) + "frames 5\ntype rec readme.txt -x\n"
                                                        "frames 30\nkey Enter\nframes 20\n"
                                                        "console\nkey Space\nframes 10\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The case as typed into the dialog; the existing file reaches it as its host path.
  EXPECT_EQ(Slurp(dir_.path() + "/rec.args"), left_ + "/readme.txt\n-x\n");
  EXPECT_TRUE(Has(run.out, "Press any key...")) << run.out;
  EXPECT_TRUE(Has(run.out, "status:")) << run.out;
}

TEST_F(ToolsE2E, RunFindsALinuxProgramOnTheSearchPath) {
  // Typed "ls -l": ls found on PATH and given -l, so the listing is long and in the active
  // panel's directory.
  dir_.Write("left/known-file.txt", "k\n");
  const e2e::Run run = RunTools("", std::string(kRun) + "frames 5\ntype ls -l\nframes 30\n"
                                                        "key Enter\nframes 20\nconsole\n"
                                                        "key Space\nframes 10\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  const auto listed = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("-rw", 0) == 0 && l.size() > 14 &&
           l.compare(l.size() - 14, 14, "known-file.txt") == 0;
  });
  EXPECT_NE(listed, lines.end()) << run.out;
  EXPECT_FALSE(Has(run.out, "status: Error: Can't run specified program!")) << run.out;
}

// A Linux program gets the line as a shell splits it, in the case typed, quotes honoured and
// nothing expanded; its words are not taken for DOS files unless they name one.
TEST_F(ToolsE2E, RunHandsALinuxProgramTheWordsAsTyped) {
  dir_.Write("left/README.md", "intro\nthe Webapp part\nwebapp in lower case\n");
  const std::string run = std::string(kRun) + "frames 5\n";
  const std::string done = "\nframes 40\nkey Enter\nframes 30\n";
  const e2e::Run result = RunTools(
      "", run + "type touch MiXed \"two words\" 'it''s'" + done + "key Space\nframes 10\n" + run +
              "type touch a\\ b \\$HOME" + done + "key Space\nframes 10\n" + run +
              "type grep -n Webapp README.md" + done + "console\nkey Space\nframes 10\n");
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* made : {"MiXed", "two words", "its", "a b", "$HOME"}) {
    EXPECT_TRUE(fs::exists(left_ + "/" + made)) << made;
  }
  EXPECT_FALSE(fs::exists(left_ + "/mixed"));
  EXPECT_FALSE(fs::exists(left_ + "/\"two"));
  EXPECT_TRUE(Has(result.out, "2:the Webapp part")) << result.out;
  EXPECT_FALSE(Has(result.out, "3:webapp in lower case")) << result.out;
}

// An unclosed quote stops a Linux program before it starts; an unknown program is named.
TEST_F(ToolsE2E, RunNamesWhatItCannotRun) {
  const std::string run = std::string(kRun) + "frames 5\n";
  const e2e::Run result = RunTools(
      "", run + "type touch 'open\nframes 40\nkey Enter\nframes 20\nstatus\n" + run +
              "type nosuchprogram x\nframes 40\nkey Enter\nframes 20\nkey Space\nframes 10\n"
              "status\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(Has(result.out, "status: Error: A quote is not closed!")) << result.out;
  EXPECT_FALSE(fs::exists(left_ + "/open"));
  EXPECT_TRUE(Has(result.out, "status: Error: Can't run specified program \"nosuchprogram\"!"))
      << result.out;
}

TEST_F(ToolsE2E, RunRefusesALeadingBlankAMissingProgramAndAThirtySixthCharacter) {
  const std::string text36(36, 'A');
  const e2e::Run run = RunTools(
      "", std::string(kRun) + "frames 5\ntype  rec\nframes 20\nkey Enter\nframes 20\nkey Space\n"
                              "frames 10\nstatus\n" + kRun + "frames 5\ntype nothere\nframes 20\n"
                              "key Enter\nframes 20\nkey Space\nframes 10\nstatus\n" + kRun +
                              "frames 5\ntype " + text36 + "\nframes 60\ntext 212 264 36\n"
                              "key Esc\nframes 10\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "status: Error: Can't run specified program!"),
            1)
      << run.out;
  EXPECT_TRUE(Has(run.out, "status: Error: Can't run specified program \"nothere\"!")) << run.out;
  EXPECT_TRUE(Has(run.out, std::string(35, 'A') + "_")) << run.out;
}

TEST_F(ToolsE2E, RunRefusesMoreThanTenWords) {
  Script(left_ + "/rec", "touch '" + dir_.path() + "/ran'\n");
  const e2e::Run run =
      RunTools("", std::string(kRun) + "frames 5\ntype rec 1 2 3 4 5 6 7 8 9 10\nframes 60\n"
                                       "key Enter\nframes 20\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::exists(dir_.path() + "/ran"));
  EXPECT_TRUE(Has(run.out,
                  "status: Error: Command line does not fit (10 words, 19 characters each)!"))
      << run.out;
}

// --- Options --------------------------------------------------------------------------------

TEST_F(ToolsE2E, OptionsWithAMissingEditorChangesNothing) {
  const e2e::Run run =
      RunTools("TEXT_EDIT=\"Z:\\NOEDIT\"\n", std::string(kOptions) + "frames 10\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "status: Defined text editor not found! Edit options manually!"))
      << run.out;
}

TEST_F(ToolsE2E, OptionsReadsTheChangedFileAgain) {
  // The editor adds a file type; the new reading counts it and the new pair works.
  Script(dir_.path() + "/edit", "printf 'FILETYPES:\\nabc=READ\\n#\\n' >> \"$1\"\n");
  dir_.Write("left/note.abc", "a note\n");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\EDIT\"\n",
                                std::string(kOptions) + "frames 30\ndblclick 50 54\nframes 10\n"
                                                        "text 272 444 22\nkey Esc\nframes 5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Reading configuration file:"), 2) << run.out;
  EXPECT_TRUE(Has(run.out, "1 FILETYPES")) << run.out;
  EXPECT_TRUE(Has(run.out, "Position: 0/1")) << run.out;
}

TEST_F(ToolsE2E, OptionsKeepsTheOldConfigurationWhenTheFileIsGone) {
  // Gone are the user's copy being edited and the shipped file behind it.
  Script(dir_.path() + "/edit", "rm -f -- \"$1\" '" + dir_.path() + "/zephanor.cfg'\n");
  dir_.Write("left/a.txt", "x\n");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\EDIT\"\nFILETYPES:\ntxt=READ\n#\n",
                                std::string(kOptions) + "frames 30\nkey o\nframes 10\n"
                                                        "dblclick 50 54\nframes 10\n"
                                                        "text 272 444 22\nkey Esc\nframes 5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "Can't open ZEPHANOR.CFG file!")) << run.out;
  EXPECT_TRUE(Has(run.out, "Use default or old configurations (d/o)?")) << run.out;
  // The old FILETYPES pair still opens the viewer.
  EXPECT_TRUE(Has(run.out, "Position: 0/1")) << run.out;
}

// The user edits their own copy: made from the shipped file the first time, their existing file
// otherwise; the shipped file stays as it was.
class OptionsOwnCopy : public ToolsE2E, public ::testing::WithParamInterface<bool> {};

TEST_P(OptionsOwnCopy, EditorGetsTheUsersFile) {
  const bool userHasFile = GetParam();
  const std::string own = dir_.path() + "/.config/zephanor/zephanor.cfg";
  const std::string shipped = std::string("TEXT_EDIT=\"Z:\\EDIT\"\n") + e2e::kQuietConfig;
  const std::string mine = std::string("TEXT_EDIT=\"Z:\\EDIT\"\nstatus_delay=99;\n") + e2e::kQuietConfig;
  if (userHasFile) {
    fs::create_directories(dir_.path() + "/.config/zephanor");
    dir_.Write(".config/zephanor/zephanor.cfg", mine);
  }
  // The editor notes the file it got and what it held, then adds a file type.
  Script(dir_.path() + "/edit", "printf '%s\\n' \"$1\" > '" + dir_.path() + "/got'\ncat \"$1\" > '" +
                                    dir_.path() + "/seen'\nprintf 'FILETYPES:\\nabc=READ\\n#\\n' >> \"$1\"\n");
  dir_.Write("left/note.abc", "a note\n");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\EDIT\"\n",
                                std::string(kOptions) + "frames 30\ndblclick 50 54\nframes 10\n"
                                                        "text 272 444 22\nkey Esc\nframes 5\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string seen = userHasFile ? mine : shipped;
  EXPECT_EQ(Slurp(dir_.path() + "/got"), own + "\n");
  EXPECT_EQ(Slurp(dir_.path() + "/seen"), seen);
  EXPECT_EQ(Slurp(own), seen + "FILETYPES:\nabc=READ\n#\n");
  EXPECT_EQ(Slurp(dir_.path() + "/zephanor.cfg"), shipped);
  // The new reading is the edited copy's: its file type opens the viewer.
  EXPECT_TRUE(Has(run.out, "Position: 0/1")) << run.out;
  if (!userHasFile) {
    struct stat st {};
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsOwnCopy, ::testing::Bool(), [](const auto& param) {
  return param.param ? "ExistingFile" : "FirstCopy";
});

TEST_F(ToolsE2E, OptionsWithoutRoomForTheOwnCopyEditsNothing) {
  // A file stands where the configuration home should be.
  dir_.Write(".config", "not a directory");
  Recorder("edit");
  const e2e::Run run = RunTools("TEXT_EDIT=\"Z:\\EDIT\"\n", std::string(kOptions) + "frames 10\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "status: Can't make your own copy of ZEPHANOR.CFG!")) << run.out;
  EXPECT_FALSE(fs::exists(dir_.path() + "/edit.args"));
  EXPECT_EQ(Slurp(dir_.path() + "/.config"), "not a directory");
}

// --- Format, relabel, drive information -----------------------------------------------------

TEST_F(ToolsE2E, FormatEmptiesARemovableDriveAndLabelsIt) {
  if (!Installed("setfattr")) GTEST_SKIP() << "setfattr missing";
  const std::string floppy = dir_.path() + "/floppy";
  fs::create_directories(floppy + "/OLD/DEEP");
  dir_.Write("floppy/OLD/DEEP/x.txt", "x");
  dir_.Write("floppy/y.txt", "y");
  dir_.Write("left/keep.txt", "keep");
  // Drive A: is first in the list; the label is typed into the dialog; DOS 7 asks first.
  const e2e::Run run = RunTools(
      kHelperConfig, std::string(kFormat) + "frames 5\ntype disk1\nframes 20\nclick 378 281\n"
                                            "frames 10\nkey y\nframes 10\ntype y\nkey Enter\n"
                                            "frames 30\nconsole\ntype n\nkey Enter\nframes 30\n",
      "--drive A=" + floppy);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "WARNING! You are using MS-DOS version 7.x")) << run.out;
  EXPECT_NE(run.out.find("Proceed with Format (Y/N)?"), std::string::npos) << run.out;
  EXPECT_TRUE(Has(run.out, "Format complete.")) << run.out;
  EXPECT_TRUE(fs::is_empty(floppy));
  EXPECT_EQ(Slurp(left_ + "/keep.txt"), "keep");
  char label[32] = {};
  EXPECT_EQ(getxattr(floppy.c_str(), xattrkeys::kVolumeLabel, label, sizeof label - 1), 5);
  EXPECT_STREQ(label, "DISK1");
}

TEST_F(ToolsE2E, FormatRefusesAFixedDriveAndNoLeavesTheDiskAlone) {
  const std::string floppy = dir_.path() + "/floppy";
  fs::create_directories(floppy);
  dir_.Write("floppy/y.txt", "y");
  dir_.Write("left/keep.txt", "keep");
  // The next-drive arrow twice (B: has no disk): C:, the scratch directory itself, a fixed disk.
  // Then A:
  // again, answered with n at the DOS 7 question.
  const e2e::Run run = RunTools(
      kHelperConfig,
      std::string(kFormat) + "frames 5\nclick 241 173\nframes 5\nclick 241 173\n"
                             "mouse 600 470\nframes 5\ntext 234 184 2\nclick 378 281\n"
                             "frames 10\nkey y\nframes 30\nconsole\n" + kFormat +
                             "frames 5\nclick 378 281\nframes 10\nkey n\nframes 20\n",
      "--drive A=" + floppy);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "C:")) << run.out;
  EXPECT_NE(run.out.find("Drive C: is a fixed disk."), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Proceed with Format"), std::string::npos) << run.out;
  EXPECT_EQ(Slurp(floppy + "/y.txt"), "y");
  EXPECT_EQ(Slurp(left_ + "/keep.txt"), "keep");
  EXPECT_TRUE(fs::exists(dir_.path() + "/zephanor.cfg"));
}

TEST_F(ToolsE2E, RelabelOfAReadOnlyDrive) {
  const e2e::Run run = RunTools(kHelperConfig, std::string(kRelabel) + "frames 5\ntext 303 169 12\n"
                                                   "key Backspace\ntype x\nkey Enter\nframes 20\n"
                                                   "status\n",
                                "--drive E=" + left_ + ",ro");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "<UNLABELED>_")) << run.out;
  EXPECT_TRUE(Has(run.out, "status: Non writable media!")) << run.out;
}

TEST_F(ToolsE2E, RelabelSetsTheLabelAndRefusesAnEmptyOne) {
  if (!Installed("setfattr")) GTEST_SKIP() << "setfattr missing";
  std::string erase;
  for (int i = 0; i < 11; ++i) erase += "key Backspace\n";
  const e2e::Run run = RunTools(
      kHelperConfig, std::string(kRelabel) + "frames 5\n" + erase + "type work disk\nframes 30\n"
                                                  "key Enter\nframes 30\nstatus\n" + kRelabel +
                         "frames 5\ntext 303 169 12\n" + erase + "frames 20\nkey Enter\n"
                         "frames 30\nstatus\n");
  ASSERT_EQ(run.status, 0) << run.err;
  char label[32] = {};
  EXPECT_EQ(getxattr(left_.c_str(), xattrkeys::kVolumeLabel, label, sizeof label - 1), 9);
  EXPECT_STREQ(label, "WORK DISK");
  EXPECT_TRUE(Has(run.out, "WORK DISK_")) << run.out;
}

TEST_F(ToolsE2E, DriveReportWithAFakedFreeFigure) {
  const e2e::Run run = RunTools("", std::string(kDriveInfo) + "frames 20\n" + ViewerLines(15) +
                                        "key Esc\nframes 10\n",
                                "--drive E=" + left_ + ",free=4096000,label=MYDISK");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  const auto first = std::find(lines.begin(), lines.end(), "Drive E info:");
  ASSERT_NE(first, lines.end()) << run.out;
  ASSERT_GE(lines.end() - first, 14);
  EXPECT_EQ(*(first + 1), "");
  EXPECT_EQ(*(first + 2), "Free space        - 4096000 bytes");
  EXPECT_EQ((first + 3)->substr(0, 20), "Used space        - ");
  EXPECT_EQ((first + 5)->substr(0, 9), "Drive is ");
  EXPECT_EQ(*(first + 7), "Bytes / sector    - 512 bytes");
  EXPECT_EQ(*(first + 14), "Volume name       - MYDISK");
  // The report is gone afterwards.
  EXPECT_FALSE(fs::exists(dir_.path() + "/fswap.tmp"));
}

TEST_F(ToolsE2E, DriveReportWithoutRoomForTheSwapFile) {
  const e2e::Run run = RunTools("", std::string(kDriveInfo) + "frames 20\nstatus\n",
                                "--drive C=" + dir_.path() + ",free=1000");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Has(run.out, "status: Error: No space to make swapfile C:\\FSWAP.TMP")) << run.out;
  EXPECT_EQ(run.out.find("Drive E info:"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_.path() + "/fswap.tmp"));
}

}  // namespace

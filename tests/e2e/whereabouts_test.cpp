// Where the user is: the window title names the active panel's DOS path and the host directory
// behind it, and the drive dialog shows the host directory behind each drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

constexpr char kName[] = "Korvale Manager";
// A host name that is not UTF-8: Latin-1 bytes and a lone 0xFF, and long enough to need an alias.
const std::string kOddName = std::string("caf\xE9 \xFF") + std::string(40, 'x');
// How the title shows it: each bad byte as U+FFFD.
const std::string kOddShown = std::string("caf\xEF\xBF\xBD \xEF\xBF\xBD") + std::string(40, 'x');

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

class WhereaboutsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    fs::create_directories(e_ + "/My Project");
    fs::create_directories(f_ + "/" + kOddName);
  }

  // The lines the script printed (start-up's and the farewell left out).
  std::vector<std::string> Run(const std::string& script, const std::string& drives) {
    e2e::InstallProgram(dir_);
    const e2e::Run run = e2e::RunScript(dir_, "frames 3\n" + script + "quit\n", drives,
                                        dir_.path() + "/zephanor");
    EXPECT_EQ(run.status, 0) << run.err;
    return e2e::ScriptLines(run);
  }

  static std::string Title(const std::string& dos, const std::string& host) {
    return std::string("title: ") + kName + " - " + dos + " - " + host;
  }

  e2e::ScratchDir dir_;
  std::string e_;
  std::string f_;
};

TEST_F(WhereaboutsE2E, TheTitleFollowsTheActivePanelItsDirectoryAndItsDrive) {
  const auto lines = Run("title\n" +                                   // start: C:\, the home
                             e2e::Drive(1, 'E') + "title\n" +         // a drive change
                             "dblclick 60 58\nframes 10\ntitle\n" +   // into "My Project"
                             "click 400 25\nframes 5\ntitle\n" +      // the right panel active
                             e2e::Drive(2, 'F') + "dblclick 400 58\nframes 10\ntitle\n" +
                             "click 100 25\nframes 5\ntitle\n",       // the left one again
                         "--drive E=" + e_ + " --drive F=" + f_);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], Title("C:\\", dir_.path()));
  EXPECT_EQ(lines[1], Title("E:\\", e_));
  EXPECT_EQ(lines[2], Title("E:\\MYPROJ~1", e_ + "/My Project"));
  EXPECT_EQ(lines[3], Title("C:\\", dir_.path()));
  // The odd name: its alias in the DOS part, its bytes made valid and visible in the host part.
  EXPECT_EQ(lines[4].rfind(std::string("title: ") + kName + " - F:\\CAF", 0), 0u) << lines[4];
  const std::string tail = " - " + f_ + "/" + kOddShown;
  ASSERT_GE(lines[4].size(), tail.size());
  EXPECT_EQ(lines[4].substr(lines[4].size() - tail.size()), tail);
  EXPECT_TRUE(ValidUtf8(lines[4]));
  EXPECT_EQ(lines[5], Title("E:\\MYPROJ~1", e_ + "/My Project"));
}

// The strip under the dialog: the drive's host directory, its end kept when it is too long, and
// "ro" for a write-protected drive; stepping to another drive shows that one's.
TEST_F(WhereaboutsE2E, TheDriveDialogShowsTheHostDirectoryAndReadOnly) {
  constexpr size_t kCells = 28;
  // The text as the strip shows it in cells: a longer one loses its beginning to "..".
  const auto strip = [](const std::string& text, bool readOnly) {
    const size_t room = kCells - (readOnly ? 3 : 0);
    std::string shown = text.size() <= room ? text : ".." + text.substr(text.size() - (room - 2));
    if (readOnly) shown += " ro";
    shown.resize(kCells, ' ');
    return shown;
  };
  const std::string deep = dir_.path() + "/a/rather/deep/place/for/drive/g";
  fs::create_directories(deep);
  struct Case {
    const char* name;
    std::string mapping;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"writable", "E=" + e_, strip(e_, false)},
      {"read-only", "E=" + e_ + ",ro", strip(e_, true)},
      {"long", "E=" + deep, strip(deep, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dialog opens on C: (the home) and steps up through D: (the host's root) to E:.
    const std::string step = "click 292 216\nframes 5\ntext 208 271 28\n";
    const auto lines = Run(e2e::ClickOn(hittable::kChangeDriveMiddle) + "frames 5\ntext 208 271 28\n" +
                               step + step + "click 600 300 right\nframes 5\n",
                           "--drive " + c.mapping);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], strip(dir_.path(), false));
    EXPECT_EQ(lines[1], strip("/", false));
    EXPECT_EQ(lines[2], c.shown);
  }
  EXPECT_GT(deep.size(), kCells);
}

}  // namespace

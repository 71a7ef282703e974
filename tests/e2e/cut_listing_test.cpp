// A folder with more entries than a panel lists: the shipped limit takes a camera folder whole,
// and a smaller one keeps saying the listing is cut and asks before a command takes "everything".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"
#include "screen/atlas.h"

namespace {

namespace fs = std::filesystem;

using e2e::Drive, e2e::kSelectAll, e2e::kCopy, e2e::kDelete, e2e::kMove;

constexpr char kLimitText[] = "status: MAX_DIR_SIZE reached!!! Edit options!";
// The left panel's FILES/DIRS figure.
const std::string kFilesDirs =
    "text " + std::to_string(atlas::kTotalsLeft.x + 3) + " 357 13\n";
// The question's four lines, right of its buttons.
constexpr char kQuestion[] = "text 288 134 17\ntext 288 147 17\ntext 288 160 17\ntext 288 173 17\n";

// The max_DIR_size line of the configuration file the program ships.
std::string ShippedLimitLine() {
  std::ifstream in(fs::path(e2e::Executable()).parent_path() / "zephanor.cfg");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("max_DIR_size=", 0) == 0) return line + "\n";
  }
  return "";
}

class CutListingE2E : public ::testing::Test {
 protected:
  void Fill(int files) const {
    fs::create_directories(e_);
    fs::create_directories(f_);
    for (int i = 0; i < files; ++i) {
      std::ofstream(e_ + "/img" + std::to_string(10000 + i) + ".jpg", std::ios::binary) << "j";
    }
  }

  std::vector<std::string> Run(const std::string& script, const std::string& extraConfig) const {
    e2e::InstallProgram(dir_, std::string(e2e::kQuietConfig) + "status_delay=20;\n" + extraConfig);
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + Drive(2, 'F') + Drive(1, 'E') + script + "quit\n",
        "--drive E=" + e_ + " --drive F=" + f_, dir_.path() + "/zephanor");
    EXPECT_EQ(run.status, 0) << run.err;
    return e2e::ScriptLines(run);
  }

  static size_t Count(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
    return n;
  }

  e2e::ScratchDir dir_;
  std::string e_ = dir_.path() + "/e";
  std::string f_ = dir_.path() + "/f";
};

TEST_F(CutListingE2E, TheShippedLimitCopiesAWholeCameraFolder) {
  const std::string limit = ShippedLimitLine();
  ASSERT_FALSE(limit.empty());
  Fill(3500);
  const auto lines = Run(kFilesDirs + kSelectAll + kCopy + "status\n", limit);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "3500/0       ");
  EXPECT_EQ(lines[1], "status: Status: Copied 0 dirs and 3500 files = 3500 bytes.");
  EXPECT_EQ(Count(f_), 3500u);
}

// Over the limit: the message outlives the status timer, the figure says the listing is cut, and
// each command asks before taking what ALL or INV. marked; N leaves everything and the message.
TEST_F(CutListingE2E, ACutListingStaysSaidAndCommandsAskFirst) {
  Fill(3100);
  const std::string wait = "frames 100\nstatus\n";  // past the status timer
  const auto lines = Run(kFilesDirs + wait + kSelectAll + kCopy + kQuestion + "key n\n" + wait +
                             kMove + "key Esc\n" + "key *\nframes 5\nkey *\nframes 5\n" +
                             kDelete + "key N\n" + wait + kCopy + "key y\nframes 2\nstatus\n",
                         "max_DIR_size=3000;\n");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "3000/0+      ");  // a root lists no "." and ".."
  EXPECT_EQ(lines[1], kLimitText);
  EXPECT_EQ(lines[2], " Listing cut at  ");
  EXPECT_EQ(lines[3], "  3000 entries:  ");
  EXPECT_EQ(lines[4], " only these are  ");
  EXPECT_EQ(lines[5], "  taken. Go on?  ");
  EXPECT_EQ(lines[6], kLimitText);
  EXPECT_EQ(lines[7], kLimitText);
  EXPECT_EQ(Count(e_), 3100u);
  EXPECT_EQ(lines[8], "status: Status: Copied 0 dirs and 3000 files = 3000 bytes.");
  EXPECT_EQ(Count(f_), 3000u);
}

// Rows marked one by one are what the user chose: no question.
TEST_F(CutListingE2E, RowsMarkedByHandAreTakenWithoutAQuestion) {
  Fill(3100);
  const auto lines = Run(e2e::Row(2) + kCopy + "status\n", "max_DIR_size=3000;\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "status: Status: Copied 0 dirs and 1 files = 1 bytes.");
}

}  // namespace

// The file panels through the real program: listings, totals, selection, long names, the drive
// dialog, ROOT, swap and clone, on fixture directories mapped as drive E:.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "hit_clicks.h"

namespace {

// Every fixture file dated 5 March 1997, noon local time, so rows read the same on any day.
void Date(const std::string& path) {
  std::tm tm{};
  tm.tm_year = 97;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  const utimbuf times{when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// The fixture: E:\ holds SUB (with one file), three small files and one with a long name.
class PanelsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    fix_ = dir_.path() + "/fix";
    std::filesystem::create_directories(fix_ + "/SUB");
    dir_.Write("fix/SUB/inner.txt", "inner");
    dir_.Write("fix/readme.txt", "0123456789");
    dir_.Write("fix/b.dat", "01234567890123456789");
    dir_.Write("fix/README", "x");
    dir_.Write("fix/A long file name for the status line.txt", "12345");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(fix_)) {
      Date(entry.path().string());
    }
    Date(fix_);
  }

  // Runs the script after opening E: in the left panel through the drive dialog's keyboard.
  std::vector<std::string> Run(const std::string& script) {
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + e2e::OpenDrive('E') + script + "quit\n",
        "--drive E=" + fix_ + ",free=122880000");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  // The lines the script's own reading commands printed: those after start-up's messages.
  static std::vector<std::string> Reads(const std::vector<std::string>& lines, size_t n) {
    std::vector<std::string> tail;
    const size_t from = lines.size() >= n + 1 ? lines.size() - n - 1 : 0;
    for (size_t i = from; i + 1 < lines.size(); ++i) tail.push_back(lines[i]);
    return tail;  // the farewell line is the last one
  }

  e2e::ScratchDir dir_;
  std::string fix_;
};

TEST_F(PanelsE2E, RowsTotalsAndThePathBar) {
  const auto lines = Reads(Run("text 4 52 36\ntext 4 64 36\ntext 4 76 36\ntext 4 88 36\n"
                               "text 4 100 36\ntext 4 112 36\ntext 4 124 36\n"
                               "text 7 21 3\ntext 155 21 13\ntext 53 357 5\ntext 53 370 5\n"),
                           11);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "SUB            5/3/97 ----D    <DIR>",
                       "alongf~1.txt   5/3/97 ---A-        5",
                       "b.dat          5/3/97 ---A-       20",
                       "readme         5/3/97 ---A-        1",
                       "readme.txt     5/3/97 ---A-       10",
                       "",
                       "",
                       "E:",
                       "    122880000",
                       "4/1",
                       "36",
                   }));
}

// A size of nine digits and more shows shortened, so a blank always parts the size from the
// attributes.
TEST_F(PanelsE2E, ALargeSizeLeavesABlankBeforeItsColumn) {
  for (const auto& [name, size] : {std::pair<const char*, uintmax_t>{"nine.dat", 123456789},
                                   {"eight.dat", 99999999}}) {
    dir_.Write(std::string("fix/") + name, "");
    std::filesystem::resize_file(fix_ + "/" + name, size);  // sparse: nothing is written
    Date(fix_ + "/" + name);
  }
  Date(fix_);
  const auto lines = Reads(Run("text 4 88 36\ntext 4 100 36\n"), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "eight.dat      5/3/97 ---A- 99999999",
                       "nine.dat       5/3/97 ---A-  0.12 GB",
                   }));
}

// A host name with a character DOS cannot hold shows that character as "_" and always takes a
// numeric tail, so it never takes the plain alias of the real name it now looks like; which
// file is which shows in the sizes.
TEST_F(PanelsE2E, ANameDosCannotHoldNeverTakesAnotherNamesAlias) {
  dir_.Write("fix/what_.txt", "plain");
  dir_.Write("fix/what?.txt", "q");
  Date(fix_ + "/what_.txt");
  Date(fix_ + "/what?.txt");
  Date(fix_);
  const auto lines = Reads(Run("text 4 112 36\ntext 4 124 36\n"), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "what_.txt      5/3/97 ---A-        5",
                       "what_~1.txt    5/3/97 ---A-        1",
                   }));
}

// Host names in UTF-8 with letters of code page 437 list with those letters' glyphs, in the rows
// and in the long name the right button shows.
TEST_F(PanelsE2E, NamesWithCodePageLettersListWithTheirGlyphs) {
  const std::string shortName = "\xC3\x89t\xC3\xA9.txt";  // E acute, e acute
  const std::string longName = "stra\xC3\x9F" "e ni\xC3\xB1o \xC3\x89" "clair \xC3\x87" "a.txt";
  for (const std::string& name : {shortName, longName}) {
    dir_.Write("fix/" + name, "1");
    Date(fix_ + "/" + name);
  }
  Date(fix_);
  const auto lines = Reads(Run("text 4 112 36\ntext 4 124 36\ntext 4 136 36\n"
                               "click 50 118 right\nframes 2\nstatus\n"),
                           4);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "stra\xC3\x9F" "e~1.txt   5/3/97 ---A-        1",
                       "\xC3\x89t\xC3\x89.txt        5/3/97 ---A-        1",  // the alias: only ASCII shown small
                       "",
                       "status: File name: " + longName,
                   }));
}

TEST_F(PanelsE2E, ClicksDragsAndTheSummary) {
  // A click selects b.dat; a drag from readme down to readme.txt adds both; a click on b.dat
  // takes it out again.
  const auto lines = Reads(Run("click 50 78\nframes 20\ntext 207 357 3\ntext 207 370 2\n"
                               "mouse 50 90\npress left\nframes 2\nmouse 50 103\nframes 2\nrelease\n"
                               "frames 20\ntext 207 357 3\ntext 207 370 2\n"
                               "click 50 78\nframes 20\ntext 207 357 3\ntext 207 370 2\n"),
                           6);
  EXPECT_EQ(lines, (std::vector<std::string>{"1/0", "20", "3/0", "31", "2/0", "11"}));
}

// A click whose press and release both fall within one frame (a touchpad tap, a click while
// the program is busy) still selects its row, once.
TEST_F(PanelsE2E, AClickWithinOneFrameSelectsItsRow) {
  const auto lines = Reads(Run("mouse 50 78\nframes 2\npress left\nrelease\nframes 20\ntext 207 357 3\n"
                               "text 207 370 2\nmouse 50 90\nframes 2\npress left\nrelease\nframes 20\n"
                               "text 207 357 3\ntext 207 370 2\n"),
                           4);
  EXPECT_EQ(lines, (std::vector<std::string>{"1/0", "20", "2/0", "21"}));
}

TEST_F(PanelsE2E, ADoubleClickEntersADirectoryAndDotDotComesBack) {
  const auto lines = Reads(Run("dblclick 50 54\nmouse 600 470\nframes 5\ntext 7 21 6\n"
                               "text 4 52 12\ntext 4 64 12\n"
                               "text 4 76 12\ntext 207 357 3\n"
                               "frames 30\ndblclick 50 66\nmouse 600 470\nframes 5\ntext 7 21 6\n"
                               "text 4 52 12\n"),
                           7);
  EXPECT_EQ(lines, (std::vector<std::string>{"E:SUB", ".", "..", "inner.txt", "0/0", "E:", "SUB"}));
}

TEST_F(PanelsE2E, TheRightButtonShowsTheLongName) {
  const auto lines = Reads(Run("click 50 66 right\nframes 2\nstatus\n"
                               "click 50 54 right\nframes 2\nstatus\n"),
                           2);
  EXPECT_EQ(lines[0], "status: File name: A long file name for the status line.txt");
  EXPECT_EQ(lines[1], "status: File name: SUB");
}

TEST_F(PanelsE2E, PatternSwapCloneAndRoot) {
  const auto lines = Reads(
      Run(// PAT.: "*.TXT" selects the two .txt files.
          e2e::ClickOn(hittable::kPattern) + "frames 3\ntype *.txt\nkey Enter\nframes 10\ntext 207 357 3\n"
          // Swap: E: goes right, the start directory comes left; twice brings it back.
          + e2e::ClickOn(hittable::kExchange) + "frames 5\ntext 342 21 3\ntext 542 357 3\n"
          + e2e::ClickOn(hittable::kExchange) + "frames 5\ntext 7 21 3\ntext 207 357 3\n"
          // Clone the left panel into the right.
          + e2e::ClickOn(hittable::kCloneRight) + "frames 5\ntext 342 21 3\ntext 339 52 12\n"
          // Into SUB on the left, then ROOT.
          "frames 30\ndblclick 50 54\nframes 5\ntext 7 21 6\n"
          + e2e::ClickOn(hittable::kRoot) + "mouse 600 470\nframes 5\ntext 7 21 3\ntext 4 52 12\n"),
      10);
  EXPECT_EQ(lines, (std::vector<std::string>{"2/0", "E:", "2/0", "E:", "2/0", "E:", "SUB", "E:SUB",
                                             "E:", "SUB"}));
}

}  // namespace

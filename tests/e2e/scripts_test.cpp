// Names and text in scripts the screen font lacks, through the real program: the right button's
// long name and the viewer read back exactly (Cyrillic, Greek, Chinese and Japanese), the option
// codepage=866 giving Cyrillic aliases, and the glyphs really drawn from the fallback fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_clicks.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

// One name in each script, and a line of text in all of them.
const std::string kCyrillic = "\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE \xD0\xB8 \xD0\xBC\xD1\x83\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB0.txt";  // Кино и музыка.txt
const std::string kGreek = "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1.txt";  // Ελληνικά Αθήνα.txt
const std::string kChinese = "\xE5\x9D\x82\xE6\x9C\xAC\xE9\xBE\x8D\xE4\xB8\x80.txt";  // 坂本龍一.txt
const std::string kJapanese = "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89 \xE6\x9D\xB1\xE4\xBA\xAC.txt";  // さくら 東京.txt

class ScriptsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    e_ = dir_.path() + "/e";
    f_ = dir_.path() + "/f";
    fs::create_directories(e_);
    fs::create_directories(f_);
  }

  void Write(const std::string& rel, const std::string& text) const {
    std::ofstream(dir_.path() + "/" + rel, std::ios::binary) << text;
  }

  std::string Read(const std::string& rel) const {
    std::ifstream in(dir_.path() + "/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs the script with E: in the left panel and F: in the right one; the lines it printed.
  std::vector<std::string> Run(const std::string& script, const std::string& config = e2e::kQuietConfig,
                               const std::string& prefix = "") {
    e2e::InstallProgram(dir_, config);
    const e2e::Run run = e2e::RunScript(
        dir_, "frames 3\n" + e2e::Drive(2, 'F') + e2e::Drive(1, 'E') + script + "quit\n",
        "--drive E=" + e_ + " --drive F=" + f_, dir_.path() + "/zephanor", prefix);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = e2e::ScriptLines(run);
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
  }

  e2e::ScratchDir dir_;
  std::string e_;
  std::string f_;
};

// The right button over each row shows its long name in its own script.
TEST_F(ScriptsE2E, TheLongNameLineReadsBackInEveryScript) {
  const std::vector<std::string> names = {kCyrillic, kGreek, kChinese, kJapanese};
  for (const std::string& name : names) Write("e/" + name, "x");
  std::string script;
  for (int row = 0; row < 4; ++row) {
    script += "click 50 " + std::to_string(54 + 12 * row) + " right\nframes 2\nstatus\n";
  }
  std::vector<std::string> lines = Run(script);
  ASSERT_EQ(lines.size(), 4u);
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back("status: File name: " + name);
  std::sort(lines.begin(), lines.end());  // the rows' order is the aliases'
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

// The viewer shows a UTF-8 file's lines in every script, wide characters in two cells each.
TEST_F(ScriptsE2E, TheViewerReadsBackEveryScript) {
  const std::vector<std::string> text = {
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! \xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0",  // Привет, мир! Ёлка
      "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC \xCF\x83\xCE\xBF\xCF\x85 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5",  // Γειά σου κόσμε
      "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C and \xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",  // 你好世界 and こんにちは
  };
  Write("e/mixed.txt", text[0] + "\n" + text[1] + "\n" + text[2] + "\n");
  const std::vector<std::string> lines =
      Run("dblclick 50 54\nmouse 620 470\nframes 3\ntext 5 23 30\ntext 5 35 30\ntext 5 47 30\n"
          "key Esc\nframes 3\n",
          std::string(e2e::kQuietConfig) + "FILETYPES:\ntxt=READ\n#\n");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), text);
}

// With codepage=866 a Cyrillic name lists under a Cyrillic alias by the Windows 95 rule (in 437
// it is all underscores), and a copy of it keeps its own name on the disk.
TEST_F(ScriptsE2E, CodePage866GivesCyrillicAliasesAndCopiesKeepTheName) {
  const std::string report = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.html";  // Отчёт.html
  Write("e/" + report, "report");
  const std::string row = "text 4 52 12\n";
  const std::vector<std::string> in437 = Run(row);
  ASSERT_EQ(in437.size(), 1u);
  EXPECT_EQ(in437[0], "_____~1.htm");
  const std::vector<std::string> in866 =
      Run(row + e2e::Row(0) + e2e::kCopy + "status\n", std::string(e2e::kQuietConfig) + "codepage=866\n");
  ASSERT_EQ(in866.size(), 2u);
  // The panel shows the ASCII letters of an alias in small letters, as it always did.
  EXPECT_EQ(in866[0], "\xD0\x9E\xD0\xA2\xD0\xA7\xD0\x81\xD0\xA2~1.htm");  // ОТЧЁТ~1.htm
  EXPECT_EQ(in866[1], "status: Status: Copied 0 dirs and 1 files = 6 bytes.");
  EXPECT_EQ(Read("f/" + report), "report");
  EXPECT_TRUE(fs::exists(e_ + "/" + report));
}

// The long name's Cyrillic letters on the screen are Terminus's glyphs, not the small square a
// character no font has shows; without the fonts (a system lacking them) they are the square.
TEST_F(ScriptsE2E, ACyrillicGlyphIsDrawnAndWithoutTheFontsIsTheSquare) {
  Write("e/\xD0\x96.txt", "x");     // Ж.txt
  Write("e/\xE2\x98\x83.txt", "x");  // ☃.txt: no font has the snowman
  const std::string shots = "click 50 54 right\nframes 2\nstatus\nscreenshot " + dir_.path() +
                            "/a.png\nclick 50 66 right\nframes 2\nstatus\nscreenshot " +
                            dir_.path() + "/b.png\n";
  const std::vector<std::string> lines = Run(shots);
  ASSERT_EQ(lines.size(), 2u);
  int w = 0;
  int h = 0;
  const std::vector<uint32_t> a = e2e::ReadPng(dir_.path() + "/a.png", &w, &h);
  const std::vector<uint32_t> b = e2e::ReadPng(dir_.path() + "/b.png", &w, &h);
  ASSERT_EQ(a.size(), 640u * 480u);
  ASSERT_EQ(b.size(), a.size());
  // The cell after "File name: " on the status line, in whichever shot shows the letter.
  const bool cyrillicFirst = lines[0].find("\xD0\x96") != std::string::npos;
  const std::vector<uint32_t>& letter = cyrillicFirst ? a : b;
  const std::vector<uint32_t>& square = cyrillicFirst ? b : a;
  const auto cell = [](const std::vector<uint32_t>& image, int x) {
    std::vector<uint32_t> pixels;
    for (int row = 0; row < 12; ++row) {
      for (int col = 0; col < 8; ++col) pixels.push_back(image[static_cast<size_t>((3 + row) * 640 + x + col)]);
    }
    return pixels;
  };
  const int x = 23 + 8 * 11;  // "File name: " is 11 cells from the message's origin
  EXPECT_NE(cell(letter, x), cell(square, x));
  EXPECT_NE(std::count(lines.begin(), lines.end(), "status: File name: \xD0\x96.txt"), 0) << lines[0];
  EXPECT_NE(std::count(lines.begin(), lines.end(), "status: File name: \xE2\x96\xA0.txt"), 0) << lines[1];
  // Without the fonts, the letter too is the square.
  const std::vector<std::string> bare =
      Run("click 50 54 right\nframes 2\nstatus\nclick 50 66 right\nframes 2\nstatus\n",
          e2e::kQuietConfig, "env ZEPHANOR_FALLBACK_FONTS=" + dir_.path() + "/none");
  EXPECT_EQ(bare, (std::vector<std::string>{"status: File name: \xE2\x96\xA0.txt",
                                            "status: File name: \xE2\x96\xA0.txt"}));
}

}  // namespace

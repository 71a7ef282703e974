// The configuration file: reading, its messages in order, the line rules and the defaults, over
// a real file on a mapped drive.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/config.h"
#include "platform/dos/dos_host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/text_screen.h"

namespace {


// Every helper found on drive Y:, each as a file under \HELPERS.
const char* const kAllHelpers =
    "PKUNZIP=\"Y:\\HELPERS\\PKUNZIP\"\n"
    "PKZIP=\"Y:\\HELPERS\\PKZIP\"\n"
    "P_ARJ=\"Y:\\HELPERS\\ARJ\"\n"
    "P_RAR=\"Y:\\HELPERS\\RAR\"\n"
    "P_LHA=\"Y:\\HELPERS\\LHA\"\n"
    "TEXT_EDIT=\"Y:\\HELPERS\\EDIT\"\n"
    "HEX_EDIT=\"Y:\\HELPERS\\HEX\"\n"
    "RELABEL=\"Y:\\HELPERS\\LABEL\"\n"
    "FORMAT=\"Y:\\HELPERS\\FORMAT\"\n"
    "SHELL=\"Y:\\HELPERS\\COMMAND.COM\"\n";

// This is the output when no helper is defined: the ten missing-helper messages in the order
// ReadConfig prints them, which differs from the key order of kAllHelpers. The two closing lines
// printed before the wait for a key follow them.
const char* const kAllMissing =
    "Text editor not found!\n"
    "Hex editor not found!\n"
    "Format program not found!\n"
    "Relabel command not found!\n"
    "Dos interpreter not found!\n"
    "Pkzip-helper not found!\n"
    "Pkunzip-helper not found!\n"
    "ARJ-helper not found!\n"
    "RAR-helper not found!\n"
    "LHA-helper not found!\n"
    "Edit options and change helpers path definitions.\n"
    "Press any key to continue...\n";

// Builds the three count lines printed after a reading; for example, Counts(3, 2, 1) gives "3
// FILETYPES\n2 SHOW types\n1 PLAY types\n".
std::string Counts(int fileTypes, int show, int play) {
  return std::to_string(fileTypes) + " FILETYPES\n" + std::to_string(show) + " SHOW types\n" +
         std::to_string(play) + " PLAY types\n";
}

// The texts of a type table, in order; a table without its end byte fails the test.
std::vector<std::string> Texts(const uint8_t* table) {
  std::vector<std::string> texts;
  if (table == nullptr) return {"<none>"};
  // A table starts with a zero byte, and zero-ended texts follow until kTableEnd. In FILETYPES the
  // texts alternate between extension and action.
  EXPECT_EQ(table[0], 0);
  const uint8_t* at = table + 1;
  // The guard stops the walk after 1000 texts, and the check below then fails when the end byte
  // was not reached.
  for (int guard = 0; *at != config::kTableEnd && guard < 1000; ++guard) {
    const std::string text(reinterpret_cast<const char*>(at));
    texts.push_back(text);
    // Steps past the text and its closing zero to the next text.
    at += text.size() + 1;
  }
  EXPECT_EQ(*at, config::kTableEnd);
  return texts;
}

// Turns a null helper into "<undefined>" so that comparisons show readable text and a null pointer
// never reaches std::string.
std::string Text(const char* helper) { return helper == nullptr ? "<undefined>" : helper; }

// Each test gets a fresh temporary directory with placeholder helper files, mapped as drive Y:,
// with settings and keyboard cleared; TearDown undoes all of it.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, which is why the pattern is a writable array and not a
    // literal.
    char pattern[] = "/tmp/zeph_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/HELPERS");
    // The files are made in lower case while the configurations name them in capitals. Readings
    // are still expected to find them, so lookups on the mapped drive match regardless of case.
    for (const char* name : {"pkunzip", "pkzip", "arj", "rar", "lha", "edit", "hex", "label",
                             "format", "command.com"}) {
      std::ofstream(dir_ + "/HELPERS/" + name) << "helper\n";
    }
    std::ofstream(dir_ + "/zephanor") << "program\n";
    // The host is reset before mapping so that drives from an earlier test cannot linger, and the
    // keyboard is cleared so that no old key answers a wait.
    doshost::Reset();
    MapDrive('Y');
    config::ResetSettings();
    kbd::Clear();
  }

  void TearDown() override {
    // Settings are reset again so that strings and tables read here do not reach the next test.
    config::ResetSettings();
    kbd::Clear();
    doshost::Reset();
    std::filesystem::remove_all(dir_);
  }

  // Maps the test's directory as a drive, on top of the drives mapped before.
  void MapDrive(char letter) {
    // AddDriveOption and SetUp write their failure text into this buffer, and the assertion
    // message prints it.
    char error[200] = "";
    // The option has the form letter, '=', host directory, for example
    // "Y=/tmp/zeph_config_ab12cd".
    const std::string drive = std::string(1, letter) + "=" + dir_;
    ASSERT_EQ(doshost::AddDriveOption(drive.c_str(), error, sizeof error), 0) << error;
    const std::string program = dir_ + "/zephanor";
    // SetUp runs after every added drive, so a second MapDrive, such as 'Z' for the shipped file,
    // adds a drive while Y: stays readable.
    ASSERT_EQ(doshost::SetUp(program.c_str(), dir_.c_str(), dir_.c_str(), error, sizeof error), 0)
        << error;
  }

  void WriteConfig(const std::string& text) {
    // The file is opened in binary mode so that "\r\n" pairs and the 0x1A byte reach the file
    // exactly as written.
    std::ofstream(dir_ + "/zephanor.cfg", std::ios::binary) << text;
  }

  // Reads the configuration from Y:\ with a key ready for the closing wait; returns what was
  // printed. keyTaken tells whether the reading waited for the key.
  std::string Read(const std::string& text, int expected = config::kRead) {
    WriteConfig(text);
    // A key is pushed before every reading so that a reading that waits after reporting missing
    // helpers can return.
    kbd::HostPush(kbd::kEnterKey);
    testing::internal::CaptureStdout();
    const int result = config::ReadConfig("Y:\\");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, expected);
    // KeyWaiting is 0 once the pushed key was consumed, which happens only when the reading waited
    // for it.
    keyTaken_ = doscon::KeyWaiting() == 0;
    // Drops a key that was not consumed so that it cannot answer a later prompt.
    kbd::Clear();
    return out;
  }

  std::string dir_;
  bool keyTaken_ = false;
};

// The text of one row of the text screen, without its trailing blanks.
std::string ScreenRow(int row) {
  // Each cell's code point is taken as one char. For an all-blank row, find_last_not_of gives
  // npos, npos + 1 wraps to 0, and the result is empty.
  std::string text;
  for (int column = 0; column < textscreen::kColumns; ++column) {
    text += static_cast<char>(textscreen::At(column, row).codepoint);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// With no helper keys, all ten helpers are reported. The printed lines fill the screen rows in
// order: the heading on row 0, the counts on rows 1 to 3, the ten messages on rows 4 to 13, and
// the "Edit options" line on row 14.
TEST_F(ConfigTest, OnlyMaxDirSizeReportsEveryMissingHelperAndWaitsForAKey) {
  // ReadConfig writes to the text screen as well as to stdout, so the screen is cleared before the
  // rows are checked.
  textscreen::Clear();
  const std::string out = Read("max_DIR_size=500;\n");
  EXPECT_EQ(out, "Reading configuration file:\n" + Counts(0, 0, 0) + kAllMissing);
  EXPECT_EQ(ScreenRow(0), "Reading configuration file:");
  EXPECT_EQ(ScreenRow(14), "Edit options and change helpers path definitions.");
  EXPECT_TRUE(keyTaken_);
  EXPECT_EQ(config::settings.max_DIR_size, 500);
  EXPECT_EQ(config::settings.PKUNZIP, nullptr);
  EXPECT_EQ(config::settings.SHELL, nullptr);
  EXPECT_TRUE(Texts(config::settings.FILETYPES).empty());
  EXPECT_TRUE(Texts(config::settings.SHOW).empty());
  EXPECT_TRUE(Texts(config::settings.PLAY).empty());
  // Numbers without their key keep the values before any reading.
  EXPECT_EQ(config::settings.tab_size, 8);
  EXPECT_EQ(config::settings.status_delay, 220);
  EXPECT_EQ(config::settings.date_bchar, '/');
}

// The '#' comment line outside any section is skipped, and date_bchar is read without a closing
// ';'. yspeed is not named in the file, so it is expected to keep the 102 it held before.
TEST_F(ConfigTest, FullFileWithEveryHelperPresentNeitherComplainsNorWaits) {
  const std::string out = Read(std::string("# Korvale Manager\n") + kAllHelpers +
                               "FILETYPES:\n"
                               "TXT=READ\n"
                               "ZIP=LIST_ZIP\n"
                               "PCX=Y:\\HELPERS\\VIEW\n"
                               "#\n"
                               "SHOW:\nPCX\nGIF\n#\n"
                               "PLAY:\nMOD\n#\n"
                               "date_bchar='.'\n"
                               "status_delay=100;\n"
                               "win_long_names=0;\n"
                               "xspeed=60;\n");
  // With nothing missing, neither the messages nor the closing prompt appear, so the pushed key
  // stays unread.
  EXPECT_EQ(out, "Reading configuration file:\n" + Counts(3, 2, 1));
  EXPECT_FALSE(keyTaken_);
  EXPECT_EQ(Text(config::settings.PKUNZIP), "Y:\\HELPERS\\PKUNZIP");
  EXPECT_EQ(Text(config::settings.P_ARJ), "Y:\\HELPERS\\ARJ");
  EXPECT_EQ(Text(config::settings.TEXT_EDIT), "Y:\\HELPERS\\EDIT");
  EXPECT_EQ(Text(config::settings.SHELL), "Y:\\HELPERS\\COMMAND.COM");
  EXPECT_EQ(Texts(config::settings.FILETYPES),
            (std::vector<std::string>{"TXT", "READ", "ZIP", "LIST_ZIP", "PCX",
                                      "Y:\\HELPERS\\VIEW"}));
  EXPECT_EQ(Texts(config::settings.SHOW), (std::vector<std::string>{"PCX", "GIF"}));
  EXPECT_EQ(Texts(config::settings.PLAY), (std::vector<std::string>{"MOD"}));
  EXPECT_EQ(config::settings.date_bchar, '.');
  EXPECT_EQ(config::settings.status_delay, 100);
  EXPECT_EQ(config::settings.win_long_names, 0);
  EXPECT_EQ(config::settings.xspeed, 60);
  EXPECT_EQ(config::settings.yspeed, 102);
}

TEST_F(ConfigTest, CrLfLinesGiveTheSameValues) {
  std::string text = kAllHelpers;
  std::string crlf;
  // Every line break becomes "\r\n". The values below must come out without a trailing '\r': the
  // HEX_EDIT path still ends in HEX, and status_delay is 77.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string out = Read(crlf + "FILETYPES:\r\ntxt=read\r\n#\r\nstatus_delay=77;\r\n");
  EXPECT_EQ(out, "Reading configuration file:\n" + Counts(1, 0, 0));
  EXPECT_EQ(Text(config::settings.HEX_EDIT), "Y:\\HELPERS\\HEX");
  EXPECT_EQ(Texts(config::settings.FILETYPES), (std::vector<std::string>{"txt", "read"}));
  EXPECT_EQ(config::settings.status_delay, 77);
}

// The key match ignores case. Only the first line of a helper key counts: the unquoted PKZIP line
// gives a message, and the later quoted PKZIP and P_ARJ lines are ignored. Leading blanks keep a
// key from matching, and a value with no closing quote runs to the line's end.
TEST_F(ConfigTest, HelperKeysIgnoreCaseButNeedQuotesOnTheirFirstLine) {
  const std::string out = Read(
      "pkunzip=\"Y:\\HELPERS\\PKUNZIP\"\n"
      "PKZIP=pkzip.exe\n"
      "PKZIP=\"Y:\\HELPERS\\PKZIP\"\n"
      "P_ARJ=\"Y:\\HELPERS\\ARJ\"\n"
      "P_ARJ=\"Y:\\OTHER\\ARJ\"\n"
      "  SHELL=\"Y:\\HELPERS\\COMMAND.COM\"\n"
      "TEXT_EDIT=\"Y:\\HELPERS\\EDIT\n");
  // Cutting at " FILETYPES" keeps the heading, the one message and the first digit of the count
  // line.
  EXPECT_EQ(out.substr(0, out.find(" FILETYPES")),
            "Reading configuration file:\n'PKZIP=' definition not found!\n0");
  EXPECT_EQ(Text(config::settings.PKUNZIP), "Y:\\HELPERS\\PKUNZIP");
  EXPECT_EQ(Text(config::settings.PKZIP), "<undefined>");
  EXPECT_EQ(Text(config::settings.P_ARJ), "Y:\\HELPERS\\ARJ");
  EXPECT_EQ(Text(config::settings.SHELL), "<undefined>");  // blanks before a key hide it
  EXPECT_EQ(Text(config::settings.TEXT_EDIT), "Y:\\HELPERS\\EDIT");  // up to the line's end
}

// The file names the keys in reverse. Even so, the archive helpers report "'KEY=' definition not
// found!" in PKUNZIP to P_LHA order, then the others report "KEY not defined!" in HEX_EDIT to
// SHELL order. Every helper stays undefined, so the missing list and the wait follow.
TEST_F(ConfigTest, EachHelperKeyWithoutQuotesHasItsOwnMessageInLookupOrder) {
  const std::string out = Read(
      "SHELL=x\nFORMAT=x\nRELABEL=x\nTEXT_EDIT=x\nHEX_EDIT=x\n"
      "P_LHA=x\nP_RAR=x\nP_ARJ=x\nPKZIP=x\nPKUNZIP=x\n");
  EXPECT_EQ(out,
            "Reading configuration file:\n"
            "'PKUNZIP=' definition not found!\n"
            "'PKZIP=' definition not found!\n"
            "'P_ARJ=' definition not found!\n"
            "'P_RAR=' definition not found!\n"
            "'P_LHA=' definition not found!\n"
            "HEX_EDIT not defined!\n"
            "TEXT_EDIT not defined!\n"
            "RELABEL not defined!\n"
            "FORMAT not defined!\n"
            "SHELL not defined!\n" +
                Counts(0, 0, 0) + kAllMissing);
}

// Paths are looked up as written. PKZIP.EXE finds pkzip.exe, but PKUNZIP.EXE does not find
// pkunzip, since no extension is added or dropped. A directory does not count, and an unmapped
// drive is simply missing.
TEST_F(ConfigTest, HelpersAreTestedExactlyAsWritten) {
  std::ofstream(dir_ + "/HELPERS/pkzip.exe") << "x";
  std::filesystem::create_directory(dir_ + "/HELPERS/ADIR");
  const std::string out = Read(
      "PKZIP=\"Y:\\HELPERS\\PKZIP.EXE\"\n"  // present
      "PKUNZIP=\"Y:\\HELPERS\\PKUNZIP.EXE\"\n"  // only PKUNZIP without extension exists
      "P_ARJ=\"Y:\\HELPERS\\ADIR\"\n"  // a directory is no program
      "P_RAR=\"Q:\\RAR\"\n");          // no such drive
  EXPECT_NE(out.find("Pkunzip-helper not found!\n"), std::string::npos);
  EXPECT_EQ(out.find("Pkzip-helper not found!\n"), std::string::npos);
  EXPECT_NE(out.find("ARJ-helper not found!\n"), std::string::npos);
  EXPECT_NE(out.find("RAR-helper not found!\n"), std::string::npos);
  // Found despite the difference in case, because the lookup goes through the mapped drive.
  EXPECT_EQ(config::FileExists("Y:\\HELPERS\\pkzip"), 1);
  EXPECT_EQ(config::FileExists("Y:\\HELPERS\\ADIR"), 0);
  // Both an empty path and a null path give 0 rather than a lookup.
  EXPECT_EQ(config::FileExists(""), 0);
  EXPECT_EQ(config::FileExists(nullptr), 0);
}

// Every line of a numeric key is applied, so the last one wins. The match ignores case, the value
// may start with blanks and a minus sign, and tab_size gets no range check.
TEST_F(ConfigTest, LastNumericLineWins) {
  (void)Read("status_delay=100;\nstatus_delay=300;\nTab_Size= -2;\n");
  EXPECT_EQ(config::settings.status_delay, 300);
  EXPECT_EQ(config::settings.tab_size, -2);
}

// Without quotes, the action ends at the first blank, so "c:\edit.com /r" keeps only
// "c:\edit.com". Inside quotes, blanks are kept up to the closing quote, or up to the line's end
// when that quote is missing. "=READ" is stored with an empty extension and counts as the fourth
// entry.
TEST_F(ConfigTest, FileTypeActionsWithAndWithoutQuotes) {
  const std::string out = Read(
      "FILETYPES:\n"
      "txt=c:\\edit.com /r\n"
      "doc=\"c:\\edit.com /r\"\n"
      "lst=\"c:\\open.com /x\n"
      "=READ\n"
      "#\n");
  EXPECT_EQ(Texts(config::settings.FILETYPES),
            (std::vector<std::string>{"txt", "c:\\edit.com", "doc", "c:\\edit.com /r", "lst",
                                      "c:\\open.com /x", "", "READ"}));
  EXPECT_NE(out.find("4 FILETYPES\n"), std::string::npos);
}

// Headers match regardless of case, and a section ends at a line starting with '#', even "# end",
// or at the end of the file. A header does not close a section that is already open: after "show:"
// inside PLAY, GIF lands in both SHOW and PLAY. A repeated header adds to its table, and JPG
// outside any section is ignored.
TEST_F(ConfigTest, SectionsRunToHashOrEndAndAddUp) {
  (void)Read(
      "SHOW:\nPCX\n#\n"
      "JPG\n"  // outside any section
      "PLAY:\nMOD\nshow:\nGIF\n"
      "FILETYPES:\ntxt=READ\n# end\n"
      "FILETYPES:\nzip=LIST_ZIP\n");  // no closing "#": runs to the end of the file
  EXPECT_EQ(Texts(config::settings.SHOW), (std::vector<std::string>{"PCX", "GIF"}));
  // The PLAY section has no "#" either: the SHOW header and what follows belong to it too, but
  // only texts of one to three characters are extensions.
  EXPECT_EQ(Texts(config::settings.PLAY), (std::vector<std::string>{"MOD", "GIF"}));
  EXPECT_EQ(Texts(config::settings.FILETYPES),
            (std::vector<std::string>{"txt", "READ", "zip", "LIST_ZIP"}));
}

// A bad entry is dropped whole. A type line without '=' and blank lines are skipped, while a
// 280-character action is kept uncut. An extension must be one to three characters, so "JPEG" is
// dropped, and so is "PCX ", whose trailing blank makes it four characters. That leaves the counts
// at 2, 2 and 1.
TEST_F(ConfigTest, BadEntriesAreSkippedNeverCutOrOverrun) {
  const std::string longAction(280, 'A');
  const std::string out = Read(
      "FILETYPES:\n"
      "txt\n"  // no "="
      "\n"
      "zip=LIST_ZIP\n"
      "bin=" + longAction + "\n"
      "#\n"
      "SHOW:\nJPEG\n\nGIF\nPCX \nBMP\n#\n"
      "PLAY:\nVERYLONGEXTENSION\nS3M\n#\n");
  EXPECT_NE(out.find("2 FILETYPES\n2 SHOW types\n1 PLAY types\n"), std::string::npos);
  EXPECT_EQ(Texts(config::settings.FILETYPES),
            (std::vector<std::string>{"zip", "LIST_ZIP", "bin", longAction}));
  EXPECT_EQ(Texts(config::settings.SHOW), (std::vector<std::string>{"GIF", "BMP"}));
  EXPECT_EQ(Texts(config::settings.PLAY), (std::vector<std::string>{"S3M"}));
}

// A reading that does not name tab_size leaves it at 8. SetDefaults returns 0 and sets tab_size to
// 4 and status_delay to 220, while smooth_scroll and xspeed keep the values set just before.
TEST_F(ConfigTest, TabSizeStaysWithoutItsKeyAndDefaultsSetIt) {
  (void)Read("status_delay=5;\n");
  EXPECT_EQ(config::settings.tab_size, 8);
  config::settings.smooth_scroll = 0;
  config::settings.xspeed = 40;
  ASSERT_EQ(config::SetDefaults(), 0);
  EXPECT_EQ(config::settings.tab_size, 4);
  EXPECT_EQ(config::settings.status_delay, 220);
  // The defaults leave smooth_scroll and the mouse speeds alone.
  EXPECT_EQ(config::settings.smooth_scroll, 0);
  EXPECT_EQ(config::settings.xspeed, 40);
}

TEST_F(ConfigTest, DefaultsAreBareNamesAndEmptyTables) {
  (void)Read(std::string(kAllHelpers) + "FILETYPES:\ntxt=READ\n#\ndate_bchar='-'\n");
  ASSERT_EQ(config::SetDefaults(), 0);
  const std::pair<const char*, const char*> helpers[] = {
      {config::settings.PKUNZIP, "pkunzip"}, {config::settings.PKZIP, "pkzip"},
      {config::settings.P_ARJ, "arj"},       {config::settings.P_RAR, "rar"},
      {config::settings.P_LHA, "lha"},       {config::settings.TEXT_EDIT, "edit"},
      {config::settings.HEX_EDIT, "hex"},    {config::settings.RELABEL, "label"},
      {config::settings.FORMAT, "format"},   {config::settings.SHELL, "command.com"},
  };
  for (const auto& [value, expected] : helpers) EXPECT_EQ(Text(value), expected);
  EXPECT_TRUE(Texts(config::settings.FILETYPES).empty());
  EXPECT_TRUE(Texts(config::settings.SHOW).empty());
  EXPECT_TRUE(Texts(config::settings.PLAY).empty());
  EXPECT_EQ(config::settings.date_bchar, '/');
  EXPECT_EQ(config::settings.max_DIR_size, 3000);
  EXPECT_EQ(config::settings.Double_click_time, 16);
  EXPECT_EQ(config::settings.unconditional, 1);
  EXPECT_EQ(config::settings.win_long_names, 1);
}

// Without a file, ReadConfig returns kCannotOpen and prints nothing. AskForDefaults then prints
// the question and reads one key: for the first two key values it returns 1 and applies the
// defaults, and for the others it returns 0 and leaves the settings as reset.
TEST_F(ConfigTest, MissingFileQuestion) {
  struct Case {
    uint16_t key;
    int answer;
  };
  for (const Case c : {Case{0x1579, 1}, Case{0x1559, 1}, Case{0x316E, 0}, Case{0x011B, 0},
                       Case{0x3B00, 0}}) {
    // Settings are reset every round because a yes answer applies defaults that would otherwise
    // carry into the next case.
    config::ResetSettings();
    std::filesystem::remove(dir_ + "/zephanor.cfg");
    testing::internal::CaptureStdout();
    EXPECT_EQ(config::ReadConfig("Y:\\"), config::kCannotOpen);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    kbd::HostPush(c.key);
    testing::internal::CaptureStdout();
    EXPECT_EQ(config::AskForDefaults(), c.answer) << std::hex << c.key;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nCan't open ZEPHANOR.CFG file!\n"
              "Configuration file must be in same directory with exe.\n"
              "Use default (Y/N)?\n");
    if (c.answer == 1) {
      EXPECT_EQ(Text(config::settings.TEXT_EDIT), "edit");
      EXPECT_EQ(config::settings.tab_size, 4);
    } else {
      EXPECT_EQ(config::settings.TEXT_EDIT, nullptr);
      EXPECT_EQ(config::settings.tab_size, 8);
    }
  }
}

// A removed file, an unmapped drive and a 300-character directory each give kCannotOpen. None of
// them changes the helpers, tables or numbers read earlier.
TEST_F(ConfigTest, FailedReadingKeepsTheConfigurationInForce) {
  (void)Read(std::string(kAllHelpers) + "SHOW:\nPCX\n#\nstatus_delay=9;\n");
  std::filesystem::remove(dir_ + "/zephanor.cfg");
  EXPECT_EQ(config::ReadConfig("Y:\\"), config::kCannotOpen);
  EXPECT_EQ(config::ReadConfig("Q:\\"), config::kCannotOpen);
  EXPECT_EQ(config::ReadConfig(std::string(300, 'A').c_str()), config::kCannotOpen);
  EXPECT_EQ(Text(config::settings.FORMAT), "Y:\\HELPERS\\FORMAT");
  EXPECT_EQ(Texts(config::settings.SHOW), (std::vector<std::string>{"PCX"}));
  EXPECT_EQ(config::settings.status_delay, 9);
}

// A successful reading replaces every helper and table. FORMAT, not named, becomes null, and SHOW
// becomes empty. Numbers change only when named: status_delay keeps 9, while quick becomes 0.
TEST_F(ConfigTest, NewReadingReplacesHelpersAndTablesButOnlyNumbersItNames) {
  (void)Read(std::string(kAllHelpers) + "SHOW:\nPCX\n#\nstatus_delay=9;\nquick=1;\n");
  (void)Read("PKZIP=\"Y:\\HELPERS\\PKZIP\"\nPLAY:\nMOD\n#\nquick=0;\n");
  EXPECT_EQ(Text(config::settings.PKZIP), "Y:\\HELPERS\\PKZIP");
  EXPECT_EQ(config::settings.FORMAT, nullptr);
  EXPECT_TRUE(Texts(config::settings.SHOW).empty());
  EXPECT_EQ(Texts(config::settings.PLAY), (std::vector<std::string>{"MOD"}));
  EXPECT_EQ(config::settings.status_delay, 9);
  EXPECT_EQ(config::settings.quick, 0);
}

// "status_delay=123" without a line break is read as "status_delay=12", giving 12. For SHELL only
// the closing quote is lost, and a value without its quote runs to the line's end, so the path
// survives.
TEST_F(ConfigTest, LastLineWithoutLineBreakLosesItsLastCharacter) {
  (void)Read("TEXT_EDIT=\"Y:\\HELPERS\\EDIT\"\nstatus_delay=123");
  EXPECT_EQ(config::settings.status_delay, 12);
  (void)Read("SHELL=\"Y:\\HELPERS\\COMMAND.COM\"");  // the closing quote goes, the value stays
  EXPECT_EQ(Text(config::settings.SHELL), "Y:\\HELPERS\\COMMAND.COM");
}

// The comment line, "#" plus 297 dashes plus "X", is 299 characters. It is one piece and loses the
// 'X', so "tab_size=5;" begins a new piece and is read as a key. Likewise the 299 'Z's fill a
// piece, too long to be an extension, and "PCX" is read on its own.
TEST_F(ConfigTest, LongLinesAreReadInPiecesOf299Characters) {
  // The first piece is 299 characters and loses its last one; the rest starts a line of its
  // own, so a key there counts.
  const std::string comment = "#" + std::string(297, '-') + "X";
  (void)Read(comment + "tab_size=5;\n" + "SHOW:\n" + std::string(299, 'Z') + "PCX\n#\n");
  EXPECT_EQ(config::settings.tab_size, 5);
  EXPECT_EQ(Texts(config::settings.SHOW), (std::vector<std::string>{"PCX"}));
  // A helper value longer than a piece is cut where the piece ends.
  const std::string longPath = "Y:\\" + std::string(400, 'P');
  (void)Read("FORMAT=\"" + longPath + "\"\n");
  // The quote-opened "FORMAT=" prefix is 8 characters. That leaves 291 of the 299 for the path,
  // and losing the piece's last character leaves 290, which is 299 - 9.
  EXPECT_EQ(Text(config::settings.FORMAT), longPath.substr(0, 299 - 9));
}

TEST_F(ConfigTest, CtrlZEndsTheFile) {
  (void)Read("status_delay=50;\n\x1Astatus_delay=60;\n");
  EXPECT_EQ(config::settings.status_delay, 50);
}

// The key matches in any case, and the value is the character after the opening quote. With
// nothing after the quote, the '-' from the previous reading stays.
TEST_F(ConfigTest, DateCharacterNeedsACharacterAfterTheQuote) {
  (void)Read("DATE_BCHAR='-'\n");
  EXPECT_EQ(config::settings.date_bchar, '-');
  (void)Read("date_bchar='\n");
  EXPECT_EQ(config::settings.date_bchar, '-');
}

TEST_F(ConfigTest, MaxDirSizeIsKeptInRangeAndReadingsNeverExceedTheArrays) {
  struct Case {
    const char* line;
    int32_t expected;
  };
  // Zero, negative values and non-numbers become kMinDirSize. The case for 1 is kept, though, so
  // only values below 1 are raised. Values above 100000 become kMaxDirSize, including one that
  // IntValue has already saturated to INT32_MAX.
  const Case cases[] = {
      {"max_DIR_size=0;\n", config::kMinDirSize},
      {"max_DIR_size=-40;\n", config::kMinDirSize},
      {"max_DIR_size=x;\n", config::kMinDirSize},
      {"max_DIR_size=1;\n", 1},
      {"max_DIR_size=100000;\n", 100000},
      {"max_DIR_size=100001;\n", config::kMaxDirSize},
      {"max_DIR_size=99999999999999;\n", config::kMaxDirSize},
  };
  for (const Case& c : cases) {
    (void)Read(c.line);
    EXPECT_EQ(config::settings.max_DIR_size, c.expected) << c.line;
  }
  // Once the capacity is fixed at 3000, a reading of 5000 leaves MaxDirEntries at 3000 while 200
  // is taken as it is. Both cases agree with the smaller of setting and capacity.
  config::SetDirCapacity(3000);
  (void)Read("max_DIR_size=5000;\n");  // raised by OPTIONS after the arrays were made
  EXPECT_EQ(config::DirCapacity(), 3000);
  EXPECT_EQ(config::MaxDirEntries(), 3000);
  (void)Read("max_DIR_size=200;\n");
  EXPECT_EQ(config::MaxDirEntries(), 200);
}

TEST_F(ConfigTest, ShippedFileReadsCleanlyWithTheDefaultNumbers) {
  // The build supplies the path of the shipped file, which names its helpers on Z:, so Z: is
  // mapped to the same directory.
  const std::filesystem::path shipped = ZEPHANOR_SHIPPED_CFG;
  std::ifstream in(shipped, std::ios::binary);
  ASSERT_TRUE(in) << shipped;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The shipped file names its helpers on Z:, the program's drive; here Z: holds them.
  MapDrive('Z');
  const std::string out = Read(text);
  // The exact counts, with no missing messages and no wait, mean that every helper the shipped
  // file names exists.
  EXPECT_EQ(out, "Reading configuration file:\n" + Counts(59, 9, 14));
  EXPECT_FALSE(keyTaken_);
  // Every SHOW and PLAY extension has a program among the file types.
  const std::vector<std::string> types = Texts(config::settings.FILETYPES);
  for (const uint8_t* list : {config::settings.SHOW, config::settings.PLAY}) {
    for (const std::string& extension : Texts(list)) {
      bool viewer = false;
      // Pairs are read as extension and action. Stopping at i + 1 < size keeps the last pair
      // whole, and rfind(prefix, 0) == 0 is a prefix test. When an extension repeats, the last
      // pair decides.
      for (size_t i = 0; i + 1 < types.size(); i += 2) {
        if (types[i] == extension) viewer = types[i + 1].rfind("Z:\\HELPERS\\", 0) == 0;
      }
      EXPECT_TRUE(viewer) << extension;
    }
  }

  // The read values are copied before SetDefaults overwrites the shared settings. defaults is a
  // reference to those same settings, so it sees the new values.
  const config::Settings read = config::settings;
  ASSERT_EQ(config::SetDefaults(), 0);
  const config::Settings& defaults = config::settings;
  EXPECT_EQ(read.date_bchar, defaults.date_bchar);
  // An array of pointers to members lets one loop compare each numeric field in both structs.
  const int32_t config::Settings::*numbers[] = {
      &config::Settings::Double_click_time,
      &config::Settings::ask_delete,    &config::Settings::ask_overwrite,
      &config::Settings::status_delay,  &config::Settings::show_copy_progress,
      &config::Settings::check_shape,   &config::Settings::tab_size,
      &config::Settings::quick,         &config::Settings::system,
      &config::Settings::unconditional, &config::Settings::check_bad_clusters,
      &config::Settings::win_long_names, &config::Settings::smooth_scroll,
      &config::Settings::xspeed,        &config::Settings::yspeed,
  };
  for (const auto number : numbers) EXPECT_EQ(read.*number, defaults.*number);
  // The chosen differences: the shipped file keeps the dates of copies, lists a camera folder
  // whole and uses the trash.
  EXPECT_EQ(read.keep_dates, 1);
  EXPECT_EQ(defaults.keep_dates, 0);
  EXPECT_EQ(read.max_DIR_size, config::kMaxDirSize);
  EXPECT_EQ(defaults.max_DIR_size, 3000);
  EXPECT_EQ(read.use_trash, 1);
  EXPECT_EQ(defaults.use_trash, 0);
}

// MatchPrefix gives 0 when the first n characters agree with case folded and 1 otherwise. The text
// ending where the key has '=' differs, and a leading blank is not skipped. With n 2, "abc" and
// "abd" match. "ab" against "ab" with n 5 matches because both end together. '[' and '{' differ
// only as a case pair would, but they are not letters, so they do not fold.
TEST(ConfigRules, MatchPrefix) {
  struct Case {
    const char* text;
    const char* key;
    int n;
    int result;
  };
  const Case cases[] = {
      {"pkunzip=\"x\"", "PKUNZIP=", 8, 0},
      {"Max_Dir_Size=5", "max_DIR_size=", 13, 0},
      {"PKZIP", "PKZIP=", 6, 1},  // the text's end differs from "="
      {"", "SHOW:", 5, 1},
      {" SHOW:", "SHOW:", 5, 1},
      {"abc", "abd", 2, 0},
      {"ab", "ab", 5, 0},
      {"[x", "{x", 2, 1},  // only letters fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(config::MatchPrefix(c.text, c.key, c.n), c.result) << c.text << " / " << c.key;
  }
}

// IntValue reads after the first '='. It skips blanks and tabs, takes one optional sign and then
// digits up to the first non-digit. No digits, a blank after the sign, or no '=' at all gives 0.
// Values out of range saturate to INT32_MAX or INT32_MIN.
TEST(ConfigRules, IntValue) {
  struct Case {
    const char* line;
    int32_t value;
  };
  const Case cases[] = {
      {"status_delay=220;", 220},  {"a=  12;", 12},        {"a=\t-7;", -7},
      {"a=+3", 3},                 {"a=x", 0},             {"no sign of it", 0},
      {"a=4=5", 4},                {"a=12abc", 12},        {"a=2147483647", INT32_MAX},
      {"a=99999999999", INT32_MAX}, {"a=-99999999999", INT32_MIN}, {"a=- 5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(config::IntValue(c.line), c.value) << c.line;
}

}  // namespace

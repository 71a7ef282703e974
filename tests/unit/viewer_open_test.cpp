// The double click on a panel row: directories, program files, and every action of the file-type
// table, with real helper programs (small scripts) started through the drives.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/status_line.h"
#include "panels/cursor.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/text_screen.h"
#include "platform/text/utf8.h"
#include "swap_host.h"
#include "tests/stored_zip.h"
#include "tests/unit/panel_fixture.h"
#include "tools/open_by_type.h"

namespace {

using paneltest::CurrentScript;


// Each helper name points at a script under C:\TOOLS, most at ARGS, which records its arguments.
// The FILETYPES lines map extensions to READ in either case, an editor helper, LIST_ZIP, or, for
// pcx, a program path given directly.
const char kConfig[] =
    "PKUNZIP=\"C:\\TOOLS\\PKUNZIP\"\nPKZIP=\"C:\\TOOLS\\ARGS\"\nP_ARJ=\"C:\\TOOLS\\ARGS\"\n"
    "P_RAR=\"C:\\TOOLS\\ARGS\"\nP_LHA=\"C:\\TOOLS\\ARGS\"\nTEXT_EDIT=\"C:\\TOOLS\\EDIT\"\n"
    "HEX_EDIT=\"C:\\TOOLS\\HEX\"\nRELABEL=\"C:\\TOOLS\\ARGS\"\nFORMAT=\"C:\\TOOLS\\ARGS\"\n"
    "SHELL=\"C:\\TOOLS\\ARGS\"\n"
    "FILETYPES:\ntxt=READ\ndoc=read\nini=TEXT_EDIT\nbin=HEX_EDIT\nzip=LIST_ZIP\n"
    "pcx=C:\\TOOLS\\ARGS\n#\n";

using testzip::StoredZip;

// Panel 1 on drive C, helper scripts on the host, and a per-frame watch that closes every viewer
// and answers every key prompt.
class OpenByTypeTest : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    // A fixed free figure: the panel is read again after every program.
    Mount({"C=%,free=123456789"});
    textscreen::Clear();
    // The scripts find the output file through this variable; printf puts $0 and each argument on
    // a line of its own, so an argument holding blanks or shell characters is still one line.
    argsOut_ = root_ + "/args.out";
    setenv("ZEPH_ARGS_OUT", argsOut_.c_str(), 1);
    const std::string args = "printf '%s\\n' \"$0\" \"$@\" > \"$ZEPH_ARGS_OUT\"\n";
    Script("tools/args", args);
    Script("tools/edit", args);
    Script("tools/hex", args);
    // Exits 1 unless the first argument is -vb, then lists the archive with the real unzip, so
    // LIST_ZIP must call its helper as "-vb" followed by the archive.
    Script("tools/pkunzip", "[ \"$1\" = -vb ] || exit 1\nexec unzip -v \"$2\"\n");
    // The length leaves out the closing zero.
    ASSERT_EQ(config::ReadConfigText(kConfig, static_cast<int>(sizeof kConfig - 1)), 0);
    std::strcpy(panel::Edit(1).path, "C:\\");
    // Every viewer that opens is closed with Esc once it shows; its rows are kept.
    CurrentScript().watch = [this](int64_t) {
      if (hostdisplay::GraphicsMode() && Cells(272, 444, 9) == "Position:" && !escSent_) {
        escSent_ = true;
        viewerStatus_ = Status();
        for (int row = 0; row < 34; ++row) viewerRows_.push_back(Cells(5, 23 + 12 * row, 79));
        kbd::HostPush(kbd::kEscapeKey);
      }
      if (!hostdisplay::GraphicsMode() && ConsoleText().find("Press any key...") != std::string::npos &&
          !keySent_) {
        keySent_ = true;
        kbd::HostPush(' ');
      }
    };
  }
  void TearDown() override {
    unsetenv("ZEPH_ARGS_OUT");
    PanelFixture::TearDown();
  }

  // owner_all sets rwx for the owner only, so the host can run the file through its #!/bin/sh
  // line.
  void Script(const std::string& name, const std::string& body) const {
    Write(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(root_ + "/" + name, std::filesystem::perms::owner_all);
  }

  // The 8.3 alias of a host name, as a panel row shows it (lower case).
  static std::string Alias(const std::string& longName) {
    dos::LfnFindData data{};
    int handle = -1;
    // An empty result means the name was not found; tests assert it is not empty.
    if (dos::LfnFindFirst(longName.c_str(), 0x37, 0, &data, &handle) != dos::kOk) return "";
    dos::LfnFindClose(handle);
    // The short name is empty when the long name needs no alias, so the long name is used.
    std::string alias = data.shortName[0] != '\0' ? data.shortName : data.longName;
    for (char& c : alias) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return alias;
  }

  // One file row in panel 1 and a double click on it.
  void Open(char kind, const std::string& name) {
    // The kind letter and the name go into row 0 unchanged, then row 0 of panel 1 is opened.
    Fill(1, {{kind, name.c_str(), 1}});
    openbytype::OpenByType(1, 0);
  }

  // The first line is the script's own path ($0), the rest its arguments.
  std::vector<std::string> Args() const {
    std::vector<std::string> lines;
    std::ifstream in(argsOut_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Trailing blanks are cut from each row, so a search can span row ends as "\n".
  static std::string ConsoleText() {
    std::string text;
    for (int row = 0; row < textscreen::kRows; ++row) {
      for (int column = 0; column < textscreen::kColumns; ++column) {
        utf8::Append(textscreen::At(column, row).codepoint, &text);
      }
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text += '\n';
    }
    return text;
  }

  // After a program: the screen unchanged when panel 1 is read from the disk once more, so the
  // program left it showing the files as they are now.
  bool ShowsTheDisk() const {
    // All 640 × 480 bytes are compared before and after the reload.
    const std::vector<uint8_t> shown = Screen();
    display::LoadPanel(1, panel::Get(1).path);
    return Screen() == shown;
  }

  std::string ReadFile(const std::string& name) const {
    std::ifstream in(root_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<uint8_t> Screen() const {
    const uint8_t* v = hostdisplay::VideoMemory();
    return std::vector<uint8_t>(v, v + 640 * 480);
  }

  std::string argsOut_;
  bool escSent_ = false, keySent_ = false;
  std::string viewerStatus_;
  std::vector<std::string> viewerRows_;
};

// Row 0 is ".", row 1 has no extension, rows 2 and 25 lie below the two rows, and panel 3 is not a
// panel in use: none may change the status, the path or open a viewer.
TEST_F(OpenByTypeTest, RowsWithoutAFileActionDoNothing) {
  Write("readme", "no extension\n");
  Fill(1, {{'C', ".", 0}, {'F', "readme", 1}});
  statusline::PutStatusText(23, "unchanged");
  openbytype::OpenByType(1, 0);  // "."
  openbytype::OpenByType(1, 1);  // a file without an extension
  openbytype::OpenByType(1, 2);  // below the listing
  openbytype::OpenByType(1, 25);
  openbytype::OpenByType(3, 0);
  EXPECT_EQ(Status(), "unchanged");
  EXPECT_STREQ(panel::Edit(1).path, "C:\\");
  EXPECT_FALSE(escSent_);
}

// Opening a D row enters it and reads the new directory. Each later Fill replaces the listing, so
// row 2 is "deeper" and row 1 is "..", which leads back up.
TEST_F(OpenByTypeTest, DirectoriesAndTheParentAreEntered) {
  MakeDir("sub/deeper");
  Open('D', "sub");
  EXPECT_STREQ(panel::Edit(1).path, "C:\\SUB");
  EXPECT_EQ(Name(1, 0), ".");  // read from the new directory
  Fill(1, {{'C', ".", 0}, {'C', "..", 0}, {'d', "deeper", 0}});
  openbytype::OpenByType(1, 2);
  EXPECT_STREQ(panel::Edit(1).path, "C:\\SUB\\DEEPER");
  Fill(1, {{'C', ".", 0}, {'C', "..", 0}});
  openbytype::OpenByType(1, 1);
  EXPECT_STREQ(panel::Edit(1).path, "C:\\SUB");
}

// Before each program the panel is read from disk and the cursor set on its row, so the screen it
// returns to must match byte for byte; keySent_ shows the key prompt appeared.
TEST_F(OpenByTypeTest, ProgramFilesStartInTextModeAndTheGraphicsComeBack) {
  Script("setup.exe", "echo setup ran\n");
  Script("tool.com", "echo tool ran with $# arguments\n");
  Script("run.bat", "echo batch ran\n");
  Write("broken.exe", "not a program");
  for (const char* name : {"setup.exe", "tool.com", "run.bat"}) {
    // The panel as the disk shows it, the cursor on the program's row: the program changes
    // nothing of it.
    display::LoadPanel(1, panel::Get(1).path);
    cursor::Place(1, cursor::FindPrefix(1, name, 0));
    const std::vector<uint8_t> before = Screen();
    keySent_ = false;
    Open('F', name);
    EXPECT_TRUE(keySent_) << name;
    EXPECT_TRUE(hostdisplay::GraphicsMode()) << name;
    EXPECT_TRUE(Screen() == before) << name;
  }
  const std::string console = ConsoleText();
  // The last program's output stays on the console, two blank lines above the prompt.
  EXPECT_NE(console.find("batch ran\n\n\nPress any key..."), std::string::npos) << console;
  // A program that cannot be started says nothing, and still waits for the key.
  display::LoadPanel(1, panel::Get(1).path);
  cursor::Place(1, cursor::FindPrefix(1, "broken.exe", 0));
  const std::vector<uint8_t> before = Screen();
  keySent_ = false;
  Open('F', "broken.exe");
  EXPECT_TRUE(keySent_);
  EXPECT_TRUE(Screen() == before);
}

// READ and read both open the viewer, whose status names the file.
TEST_F(OpenByTypeTest, ReadShowsTheFileInTheViewer) {
  Write("readme.txt", "hello viewer\n");
  Write("notes.doc", "written read\n");
  Open('F', "readme.txt");
  EXPECT_TRUE(escSent_);
  EXPECT_EQ(viewerStatus_, "File name: readme.txt");
  EXPECT_EQ(viewerRows_.at(0), "hello viewer");
  escSent_ = false;
  viewerRows_.clear();
  Open('f', "notes.doc");
  EXPECT_TRUE(escSent_);
  EXPECT_EQ(viewerRows_.at(0), "written read");
}

// Two control bytes make the file no text: no viewer opens and the status line is cleared.
TEST_F(OpenByTypeTest, ReadOfANonTextFileShowsNothingAndSaysNothing) {
  Write("binary.txt", std::string("\x01\x02", 2));
  statusline::PutStatusText(23, "before");
  Open('F', "binary.txt");
  EXPECT_FALSE(escSent_);
  EXPECT_EQ(Status(), "");
  // A file that is not there: the action is tried as a program, which does not exist.
  Open('F', "gone.txt");
  EXPECT_EQ(Status(), "Defined helper for .txt not found!");
}

// The helper gets its own host path as $0 and the file's host path as its only argument.
TEST_F(OpenByTypeTest, EditorsGetTheFileAsOneHostPath) {
  Write("setup.ini", "[x]\n");
  Write("data.bin", "x");
  Open('F', "setup.ini");
  EXPECT_EQ(Args(), (std::vector<std::string>{root_ + "/tools/edit", root_ + "/setup.ini"}));
  EXPECT_TRUE(ShowsTheDisk());
  EXPECT_FALSE(keySent_);  // no key wait after a helper
  Open('F', "data.bin");
  EXPECT_EQ(Args(), (std::vector<std::string>{root_ + "/tools/hex", root_ + "/data.bin"}));
  EXPECT_TRUE(hostdisplay::GraphicsMode());
}

// Each name is opened through its 8.3 alias and must arrive as the one long host path; a created
// "pwned" in the root or the working directory would show a name run as shell text.
TEST_F(OpenByTypeTest, HostileNamesReachTheHelperAsSingleArguments) {
  for (const std::string name : {"$(touch pwned).ini", "a;b.ini", "-rf.ini", "`id`.ini"}) {
    Write(name, "x");
    const std::string alias = Alias(name);
    ASSERT_FALSE(alias.empty()) << name;
    std::filesystem::remove(argsOut_);
    Open('F', alias);
    EXPECT_EQ(Args(), (std::vector<std::string>{root_ + "/tools/edit", root_ + "/" + name})) << alias;
  }
  EXPECT_FALSE(std::filesystem::exists(root_ + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The swap file is first filled with older text, which the listing must replace; the viewer keeps
// the caller's status line.
TEST_F(OpenByTypeTest, ListZipShowsTheArchiversListingOfTheSwapFile) {
  if (!std::filesystem::exists("/usr/bin/unzip")) GTEST_SKIP() << "unzip is not installed";
  for (const std::string name : {"data.zip", "$(touch pwned).zip"}) {
    Write(name, StoredZip("member.txt", "inside the archive\n"));
    swaphost::Write("an older listing\n");
    escSent_ = false;
    viewerRows_.clear();
    statusline::PutStatusText(23, "kept");
    Open('F', Alias(name));
    ASSERT_TRUE(escSent_) << name;
    EXPECT_EQ(viewerStatus_, "kept");  // the swap file keeps the caller's status line
    bool listed = false;
    for (const std::string& row : viewerRows_) listed = listed || row.find("member.txt") != std::string::npos;
    EXPECT_TRUE(listed) << name;
    EXPECT_EQ(swaphost::Read().find("older"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(root_ + "/pwned"));
}

// A missing helper program leaves the swap file untouched; an unknown extension, a missing file
// for a direct program, and an editor set to null each give their own message.
TEST_F(OpenByTypeTest, MissingHelpersUnknownTypesAndMissingFiles) {
  Write("data.zip", "x");
  Write("pic.xyz", "x");
  swaphost::Write("left alone\n");
  config::settings.PKUNZIP = "C:\\TOOLS\\NOPE";
  Open('F', "data.zip");
  EXPECT_EQ(Status(), "Defined helper for .zip not found!");
  EXPECT_EQ(swaphost::Read(), "left alone\n");
  Open('F', "pic.xyz");
  EXPECT_EQ(Status(), "No filetype defined for xyz.");
  Open('F', "gone.pcx");
  EXPECT_EQ(Status(), "Undefined error!? Drive not ready?");
  config::settings.TEXT_EDIT = nullptr;
  Write("a.ini", "x");
  Open('F', "a.ini");
  EXPECT_EQ(Status(), "Defined helper for .ini not found!");
}

TEST_F(OpenByTypeTest, CommandLineLongerThanItsBufferIsRefused) {
  // Eight directories of eight letters make the helper path 3 + 77 + 8 = 88 characters.
  const std::string dir = "tools/" + std::string(8, 'a') + "/" + std::string(8, 'b') + "/" +
                          std::string(8, 'c') + "/" + std::string(8, 'd') + "/" + std::string(8, 'e') +
                          "/" + std::string(8, 'f') + "/" + std::string(8, 'g') + "/" + std::string(8, 'h');
  Script(dir + "/pkunzip", "exit 0\n");
  // Static, so the pointer kept in the settings stays valid after this function returns.
  static std::string helper;
  helper = "C:\\" + dir + "\\PKUNZIP";
  for (char& c : helper) c = c == '/' ? '\\' : c;
  // The helper exists, so the refusal comes from the length alone; the swap file stays untouched
  // and no viewer opens.
  ASSERT_EQ(config::FileExists(helper.c_str()), 1);
  config::settings.PKUNZIP = helper.c_str();
  Write("data.zip", "x");
  swaphost::Write("left alone\n");
  Open('F', "data.zip");
  EXPECT_EQ(Status(), "Command line too long!");
  EXPECT_EQ(swaphost::Read(), "left alone\n");
  EXPECT_FALSE(escSent_);
}

// Extensions match whole and ignore case on both sides: "ip" and "zips" miss "zip", an empty query
// finds nothing, and after a reset the table is empty.
TEST(LookupFileType, WholeExtensionsIgnoringCase) {
  config::ResetSettings();
  const char text[] = "FILETYPES:\nzip=LIST_ZIP\nTXT=READ\nc=TEXT_EDIT\n#\n";
  // Missing helpers make the reading wait for a key; one is waiting.
  kbd::Clear();
  // Clear first, so exactly one key is waiting.
  kbd::HostPush(' ');
  ASSERT_EQ(config::ReadConfigText(text, static_cast<int>(sizeof text - 1)), 0);
  EXPECT_STREQ(openbytype::LookupFileType("ZIP"), "LIST_ZIP");
  EXPECT_STREQ(openbytype::LookupFileType("txt"), "READ");
  EXPECT_STREQ(openbytype::LookupFileType("c"), "TEXT_EDIT");
  EXPECT_EQ(openbytype::LookupFileType("ip"), nullptr);
  EXPECT_EQ(openbytype::LookupFileType("zips"), nullptr);
  EXPECT_EQ(openbytype::LookupFileType(""), nullptr);
  config::ResetSettings();
  EXPECT_EQ(openbytype::LookupFileType("zip"), nullptr);
}

}  // namespace

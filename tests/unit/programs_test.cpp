// Program execution through the drives: the command line taken apart, file arguments as host
// paths (hostile names included), the search for the program file, redirection, and the text
// console that shows a child's screen and forwards the keyboard.
#include "platform/console/programs.h"
#include "swap_host.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_screen.h"
#include "platform/text/utf8.h"
#include "tests/unit/dos_fixture.h"

namespace {

// One row of the parse table: a result of 0 means the line parsed, and only then are the words,
// the redirect target ("" for none) and the append flag compared.
struct ParseCase {
  const char* line;
  int result;
  std::vector<std::string> words;
  const char* redirect;
  bool append;
};

TEST(ParseCommandLine, SplitsWordsAndRedirection) {
  // A word of exactly kWordBytes characters; the checks at the end expect it refused, both as an
  // argument and as a redirect target.
  const std::string longWord(programs::kWordBytes, 'x');
  // "p" and then kMaxWords more words: one word beyond the maximum, which is expected to fail.
  std::string manyWords = "p";
  for (int i = 0; i < programs::kMaxWords; ++i) manyWords += " w";
  // A redirect may be glued to the program name, ">>" appends, quotes keep blanks and can give an
  // empty word, a quoted ">" is plain text, and shell characters stay inside their words; an
  // empty, blank or null line, a bare ">", a missing program and two redirects all give -1.
  const ParseCase cases[] = {
      {"c:\\util\\pkunzip.exe>c:\\fswap.tmp -vb data.zip", 0,
       {"c:\\util\\pkunzip.exe", "-vb", "data.zip"}, "c:\\fswap.tmp", false},
      {"arj >c:\\fswap.tmp l x.arj", 0, {"arj", "l", "x.arj"}, "c:\\fswap.tmp", false},
      {"prog >> out.txt a", 0, {"prog", "a"}, "out.txt", true},
      {"  prog\t \"long name.txt\"  \"\" ", 0, {"prog", "long name.txt", ""}, "", false},
      {"prog a;b.txt $(touch x).zip `id` |more", 0,
       {"prog", "a;b.txt", "$(touch", "x).zip", "`id`", "|more"}, "", false},
      {"prog \"a>b\"", 0, {"prog", "a>b"}, "", false},
      {"", -1, {}, "", false},
      {"   ", -1, {}, "", false},
      {"prog >", -1, {}, "", false},
      {"> out.txt", -1, {}, "", false},
      {"prog >a >b", -1, {}, "", false},
      {nullptr, -1, {}, "", false},
  };
  for (const ParseCase& c : cases) {
    // The same object serves every case, so each successful parse must set the words, count,
    // redirect and append itself; the fourth case, for one, must clear the redirect left by the
    // third.
    static programs::CommandLine parsed;
    const char* shown = c.line ? c.line : "(null)";
    ASSERT_EQ(programs::ParseCommandLine(c.line, &parsed), c.result) << shown;
    if (c.result != 0) continue;
    // The parsed words are parsed.words[0] up to parsed.words[count - 1].
    std::vector<std::string> words(parsed.words, parsed.words + parsed.count);
    EXPECT_EQ(words, c.words) << shown;
    EXPECT_STREQ(parsed.redirect, c.redirect) << shown;
    EXPECT_EQ(parsed.append, c.append) << shown;
  }
  static programs::CommandLine parsed;
  EXPECT_EQ(programs::ParseCommandLine(("p " + longWord).c_str(), &parsed), -1);
  EXPECT_EQ(programs::ParseCommandLine(("p >" + longWord).c_str(), &parsed), -1);
  EXPECT_EQ(programs::ParseCommandLine(manyWords.c_str(), &parsed), -1);
}

class ProgramsTest : public DosFixture {
 protected:
  // The machine settings, keyboard and text screen are reset before mounting, so Row() and the key
  // queue start empty; the child inherits ZEPH_ARGS_OUT and writes its arguments to that host
  // file.
  void SetUp() override {
    DosFixture::SetUp();
    machine::Configure(machine::Settings{});
    kbd::Clear();
    textscreen::Clear();
    Mount();
    argsOut_ = Host("args.out");
    setenv("ZEPH_ARGS_OUT", argsOut_.c_str(), 1);
    // Writes its own name, each argument and its directory, one a line.
    Script("tools/args", "printf '%s\\n' \"$0\" \"$@\" > \"$ZEPH_ARGS_OUT\"\npwd >> \"$ZEPH_ARGS_OUT\"\n");
  }
  // Undoes SetUp so no key, setting or variable leaks into the next test.
  void TearDown() override {
    unsetenv("ZEPH_ARGS_OUT");
    kbd::Clear();
    machine::Configure(machine::Settings{});
    DosFixture::TearDown();
  }

  // owner_all replaces the mode with read, write and execute for the owner, which makes the script
  // runnable; a file made with Write alone, like noexec.com below, is not.
  void Script(const std::string& name, const std::string& body) {
    Write(name, "#!/bin/sh\n" + body);
    std::filesystem::permissions(Host(name), std::filesystem::perms::owner_all);
  }

  // Splits args.out into lines; a final newline adds no empty line, because the loop stops when at
  // reaches the size: "a\nb\n" gives "a" at 0..1, "b" at 2..3, then at is 4 and the loop ends.
  std::vector<std::string> Args() const {
    std::vector<std::string> lines;
    std::string text = ReadHost("args.out");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

  // Rebuilds one text-screen row as UTF-8 from each cell's code point and drops trailing blanks,
  // so a row compares equal to just the text written on it.
  static std::string Row(int row) {
    std::string text;
    for (int column = 0; column < textscreen::kColumns; ++column) {
      utf8::Append(textscreen::At(column, row).codepoint, &text);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  std::string argsOut_;
};

// Names of existing files become single host paths whatever their characters; options, "l", "/r"
// and the wildcard pass as given, while "new.zip", which does not exist yet, still becomes a host
// path.
TEST_F(ProgramsTest, FileArgumentsReachTheChildAsSingleHostPaths) {
  Write("$(touch pwned).txt", "x");
  Write("a;b.txt", "x");
  Write("-rf.txt", "x");
  Write("data.zip", "x");
  Write("sub dir/inner.txt", "x");
  ASSERT_EQ(programs::StartAndWait("C:\\TOOLS\\ARGS",
                                   {"-vb", "data.zip", "$(touch pwned).txt", "a;b.txt", "-rf.txt",
                                    "/r", "l", "new.zip", "c:\\sub dir\\inner.txt", "*.*"}),
            0);
  // The last line is the child's pwd: the root of drive C:.
  const std::vector<std::string> expected = {
      Host("tools/args"), "-vb", Host("data.zip"),
      Host("$(touch pwned).txt"), Host("a;b.txt"), Host("-rf.txt"), "/r", "l", Host("new.zip"),
      Host("sub dir/inner.txt"), "*.*", root_};
  EXPECT_EQ(Args(), expected);
  // Neither the drive root nor the test's own directory holds "pwned", so no shell ever ran the
  // name.
  EXPECT_FALSE(std::filesystem::exists(Host("pwned")));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ProgramsTest, ChildRunsInTheCurrentDosDirectory) {
  std::filesystem::create_directories(Host("work"));
  // pwd in the child must give the host directory of C:\WORK.
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), dos::kOk);
  ASSERT_EQ(programs::StartAndWait("C:\\TOOLS\\ARGS"), 0);
  EXPECT_EQ(Args(), (std::vector<std::string>{Host("tools/args"), Host("work")}));
}

// SEVEN is found by adding .exe, PLAIN as written before PLAIN.COM (3, not 4), ONLY by adding
// .bat; a missing name, a file without execute permission, a directory named dir.exe, an unmounted
// drive and an empty name give -1.
TEST_F(ProgramsTest, ProgramFoundAsWrittenOrWithComExeBat) {
  Script("tools/seven.exe", "exit 7\n");
  Script("tools/plain", "exit 3\n");
  Script("tools/plain.com", "exit 4\n");
  Script("tools/only.bat", "exit 5\n");
  Write("tools/noexec.com", "#!/bin/sh\nexit 0\n");
  std::filesystem::create_directories(Host("tools/dir.exe"));
  struct Case {
    const char* program;
    int result;
  } cases[] = {
      {"C:\\TOOLS\\SEVEN", 7},      {"c:\\tools\\seven.exe", 7}, {"C:\\TOOLS\\PLAIN", 3},
      {"C:\\TOOLS\\ONLY", 5},       {"C:\\TOOLS\\SEVEN.COM", -1}, {"C:\\TOOLS\\NOEXEC", -1},
      {"C:\\TOOLS\\MISSING", -1},   {"C:\\TOOLS\\DIR", -1},      {"Q:\\NOWHERE", -1},
      {"", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(programs::StartAndWait(c.program), c.result) << c.program;
}

TEST_F(ProgramsTest, BareWordFoundNowhereOnTheDrivesRunsFromTheHostSearchPath) {
  const std::string record = "printf '%s\\n' \"$0\" \"$@\" > \"$ZEPH_ARGS_OUT\"\n";
  Script("host-bin/zephtool", record);
  Write("data.zip", "x");
  const char* inherited = std::getenv("PATH");
  const std::string saved = inherited != nullptr ? inherited : "";
  // A relative entry comes first in PATH; the tool must still be found through host-bin.
  setenv("PATH", ("relative-entry:" + Host("host-bin") + ":" + saved).c_str(), 1);

  // Named in capitals, as DOS users type it; its words reach it as given (in UTF-8), a file as
  // its path, a name to be made without a backslash as typed, for the program to make.
  EXPECT_TRUE(programs::OnHostSearchPath("ZEPHTOOL"));
  EXPECT_TRUE(programs::RunsFromHostPath("ZEPHTOOL"));
  EXPECT_EQ(programs::StartAndWait("ZEPHTOOL", {"-L", "DATA.ZIP", "MiXed.TXT", "\x8Erger"}), 0);
  EXPECT_EQ(Args(), (std::vector<std::string>{Host("host-bin/zephtool"), "-L", Host("data.zip"),
                                              "MiXed.TXT", "\xC3\x84rger"}));
  // Only a bare word is looked for there.
  for (const char* named : {"C:ZEPHTOOL", "C:\\ZEPHTOOL", "..\\ZEPHTOOL", "X/ZEPHTOOL", "ZEPH*",
                            "", "NOSUCHZEPHTOOL"}) {
    // A drive, a backslash, a slash, a wildcard, an empty name and an unknown name each keep the
    // host path out of the search.
    EXPECT_FALSE(programs::OnHostSearchPath(named)) << named;
    EXPECT_FALSE(programs::RunsFromHostPath(named)) << named;
    EXPECT_EQ(programs::StartAndWait(named), -1) << named;
  }
  // The drives come first: a program of that name in the current directory wins, its words as
  // typed, a name to be made with a dot as a DOS file.
  Script("zephtool", record);
  // zephtool now sits in the current directory of C:, which is searched before PATH.
  EXPECT_FALSE(programs::RunsFromHostPath("ZEPHTOOL"));
  EXPECT_EQ(programs::StartAndWait("ZEPHTOOL", {"-L", "NEW.TXT"}), 0);
  // Here NEW.TXT reaches the child as a lowercase host path, whereas "MiXed.TXT" from the
  // host-path run above stayed as typed.
  EXPECT_EQ(Args(), (std::vector<std::string>{Host("zephtool"), "-L", Host("new.txt")}));
  // PATH is restored; the EXPECTs above do not abort, so this line is reached.
  setenv("PATH", saved.c_str(), 1);
}

TEST_F(ProgramsTest, CommandLineRedirectsStandardOutputOnly) {
  Script("tools/lister", "echo \"listing of $2 with $1\"\necho \"to the screen\" >&2\n");
  Write("$(id).zip", "x");
  // The old contents are longer than the new listing, so the exact match below shows the target
  // was truncated, not overwritten in place.
  swaphost::Write("an older listing that is much longer than the new one\n");
  EXPECT_EQ(programs::RunCommandLine("C:\\TOOLS\\LISTER>c:\\fswap.tmp -vb $(id).zip"), 0);
  EXPECT_EQ(swaphost::Read(), "listing of " + Host("$(id).zip") + " with -vb\n");
  // Standard error is not redirected: it appears on the console's first row.
  EXPECT_EQ(Row(0), "to the screen");

  // ">>" appends to the same file, reached here through a forward slash.
  EXPECT_EQ(programs::RunCommandLine("C:\\TOOLS\\LISTER >> C:/fswap.tmp l a"), 0);
  EXPECT_EQ(swaphost::Read(), "listing of " + Host("$(id).zip") + " with -vb\n" +
                                       "listing of a with l\n");
}

TEST_F(ProgramsTest, CommandLineFailuresAreTheInterpretersMessages) {
  std::filesystem::create_directories(Host("ro"));
  doshost::Reset();
  // R: is mounted read-only, so making a file there fails.
  Mount({"R=%/ro,ro"});
  EXPECT_EQ(programs::RunCommandLine("C:\\TOOLS\\MISSING >c:\\out.txt"), -1);
  EXPECT_EQ(Row(0), "Bad command or file name");
  // The program search fails before the redirect file is made, so no out.txt is left behind.
  EXPECT_FALSE(std::filesystem::exists(Host("out.txt")));
  EXPECT_EQ(programs::RunCommandLine("C:\\TOOLS\\ARGS >r:\\out.txt"), -1);
  EXPECT_EQ(Row(1), "File creation error");
  // The file is made before the program starts: creation fails, so args never runs and args.out
  // never appears.
  EXPECT_FALSE(std::filesystem::exists(Host("args.out")));
  EXPECT_EQ(programs::RunCommandLine("C:\\TOOLS\\ARGS >"), -1);
  EXPECT_EQ(Row(2), "Syntax error");
}

TEST_F(ProgramsTest, ConsoleShowsTheChildAndForwardsKeys) {
  // Two lines written first, so the child's output begins on row 2.
  doscon::Write("Type EXIT to return.\n\n");
  Script("tools/talk", "printf 'hello \\033[31mred\\033[0m\\n'\nread line\necho \"got $line\"\nexit 3\n");
  // Frames pass once the child waits for input: the keys come with the first one.
  static bool sent;
  // Static so the captureless lambda can use it; reset because a static keeps its value across
  // runs.
  sent = false;
  machine::InstallRetraceWait([] {
    if (!sent) {
      sent = true;
      for (char c : std::string("yes")) kbd::HostPush(static_cast<uint16_t>(c));
      kbd::HostPush(0x1C0D);  // Enter
    }
    machine::CountFrame();
  });
  const uint64_t frames = machine::FrameCount();
  EXPECT_EQ(programs::StartAndWait("C:\\TOOLS\\TALK"), 3);
  // Removed so later tests see no pushed keys.
  machine::InstallRetraceWait(nullptr);
  EXPECT_GT(machine::FrameCount(), frames);
  EXPECT_EQ(Row(0), "Type EXIT to return.");
  EXPECT_EQ(Row(2), "hello red");
  EXPECT_EQ(Row(3), "yes");  // the terminal's echo
  EXPECT_EQ(Row(4), "got yes");
  // Column 6 is the 'r' after "hello ", drawn in the colour set by ESC[31m; column 0 keeps the
  // default 0x07.
  EXPECT_EQ(textscreen::At(6, 2).attribute, 0x04);  // red on black
  EXPECT_EQ(textscreen::At(0, 2).attribute, 0x07);
  int column = -1, row = -1;
  bool visible = false;
  textscreen::CursorAt(&column, &row, &visible);
  // After "got yes" and its newline, the cursor is at the start of row 5.
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 0);
  EXPECT_TRUE(visible);
}

TEST_F(ProgramsTest, CursorComesBackAfterTheAlternateScreen) {
  // As an editor does: the alternate screen, a saved cursor on it, the cursor hidden.
  Script("tools/editor",
         "printf 'before'\nprintf '\\033[?1049h\\033[H\\0337\\033[?25lscratch'\n"
         "printf '\\033[?1049lafter\\n'\n");
  EXPECT_EQ(programs::StartAndWait("C:\\TOOLS\\EDITOR"), 0);
  // Text written on the alternate screen is gone afterwards, and "after" continues right behind
  // "before".
  EXPECT_EQ(Row(0), "beforeafter");
  int column = -1, row = -1;
  bool visible = false;
  textscreen::CursorAt(&column, &row, &visible);
  EXPECT_EQ(row, 1);
  // The cursor was hidden on the alternate screen yet is expected visible once it is left.
  EXPECT_TRUE(visible);
}

TEST_F(ProgramsTest, ClosingTheWindowEndsAWaitingChild) {
  Script("tools/wait", "read never\n");
  // A quit requested before the start ends the child blocked in read; only a nonzero result is
  // required.
  machine::RequestQuit();
  EXPECT_NE(programs::StartAndWait("C:\\TOOLS\\WAIT"), 0);
}

TEST_F(ProgramsTest, HostPathOfDosPaths) {
  Write("dir/file.txt", "x");
  char out[512];
  EXPECT_EQ(dos::HostPath("C:\\DIR\\FILE.TXT", out, sizeof out), dos::kOk);
  EXPECT_EQ(std::string(out), Host("dir/file.txt"));
  EXPECT_EQ(dos::HostPath("c:\\", out, sizeof out), dos::kOk);
  EXPECT_EQ(std::string(out), root_);
  EXPECT_EQ(dos::HostPath("C:\\DIR\\NEW.TXT", out, sizeof out), dos::kOk);
  EXPECT_EQ(std::string(out), Host("dir/new.txt"));
  // A name to be made that is no 8.3 name stays whole, as the long-name services make it.
  EXPECT_EQ(dos::HostPath("C:\\DIR\\Briefe an \x8E" "rger.zip", out, sizeof out), dos::kOk);
  EXPECT_EQ(std::string(out), Host("dir/Briefe an \xC3\x84rger.zip"));
  EXPECT_NE(dos::HostPath("C:\\NODIR\\NEW.TXT", out, sizeof out), dos::kOk);
  // A failed lookup leaves out as an empty string.
  EXPECT_STREQ(out, "");
  EXPECT_NE(dos::HostPath("C:\\DIR\\*.TXT", out, sizeof out), dos::kOk);
  // A path that does not fit is refused, never cut.
  EXPECT_NE(dos::HostPath("C:\\DIR\\FILE.TXT", out, static_cast<int>(root_.size()) + 5), dos::kOk);
  EXPECT_STREQ(out, "");
}

}  // namespace

namespace {

// A program run from the manager changes the drives from outside: what it made is listed at
// once, also when the directory was read just before it ran.
TEST_F(ProgramsTest, WhatTheChildMadeIsListedAtOnce) {
  std::filesystem::create_directories(Host("out/sub"));
  Script("tools/maker", "echo x > \"$1/made.txt\"\n");
  dosdir::SetSettleTime(0);
  // Both directories are listed before the child runs, so their contents were read before it
  // changed them.
  ASSERT_EQ(List("C:\\OUT\\SUB\\*.*"), (std::vector<std::string>{".", ".."}));
  ASSERT_EQ(List("C:\\OUT\\*.*"), (std::vector<std::string>{".", "..", "SUB"}));
  ASSERT_EQ(programs::StartAndWait("C:\\TOOLS\\MAKER", {"c:\\out\\sub"}), 0);
  // The new file shows at once, under its upper-case DOS name.
  EXPECT_EQ(List("C:\\OUT\\SUB\\*.*"), (std::vector<std::string>{".", "..", "MADE.TXT"}));
}

}  // namespace

// The run dialog's line rules and its word store: what a key does to the text, the 35-character
// limit, and the split into at most ten words of 19 characters, refused rather than overrun: at
// every blank for a DOS program, as a shell splits for a Linux one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/shell_run.h"

namespace {

std::string Typed(const std::string& keys) {
  char text[shellrun::kMaxText + 1] = "";
  for (char c : keys) (void)shellrun::RunKey(text, static_cast<unsigned char>(c));
  return text;
}

TEST(RunDialogKeys, LineRules) {
  const struct {
    std::string keys;
    std::string text;
  } cases[] = {
      {"edit readme.txt", "edit readme.txt"},  // the case as typed, blanks kept
      {"touch MiXed", "touch MiXed"},
      {"pkzip -a x", "pkzip -a x"},            // each minus sign once
      {"grep 'a*b' \"c\"", "grep 'a*b' \"c\""},  // the star and quotes are taken
      {"{|}~`", "{|}~`"},
      {"ab\bc", "ac"},                         // backspace
      {"\b\b", ""},                            // backspace on an empty text
      {std::string("a\x01\x1f\x7fz"), "az"},      // control keys
      {std::string("\x84rger"), "\x84rger"},       // the code page's letters
      {" x", " x"},                            // a leading blank stays
  };
  for (const auto& c : cases) EXPECT_EQ(Typed(c.keys), c.text) << c.keys;
}

TEST(RunDialogKeys, TheThirtySixthCharacterIsRefusedAndBackspaceFreesAPlace) {
  const std::string full(35, 'A');
  EXPECT_EQ(Typed(full + "B"), full);
  EXPECT_EQ(Typed(full + "B\bC"), std::string(34, 'A') + "C");
}

TEST(RunDialogKeys, EnterAccepts) {
  char text[shellrun::kMaxText + 1] = "X";
  EXPECT_EQ(shellrun::RunKey(text, 13), shellrun::kAccept);
  EXPECT_EQ(shellrun::RunKey(text, 'y'), shellrun::kKeep);
  EXPECT_STREQ(text, "Xy");
}

std::vector<std::string> Words(const shellrun::Words& w) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < w.count; ++i) out.emplace_back(w.word[i]);
  return out;
}

TEST(RunWords, EveryBlankEndsAWord) {
  shellrun::Words w{};
  ASSERT_TRUE(shellrun::SplitWords("EDIT README.TXT", &w));
  EXPECT_EQ(Words(w), (std::vector<std::string>{"EDIT", "README.TXT"}));
  ASSERT_TRUE(shellrun::SplitWords(" EDIT", &w));
  EXPECT_EQ(Words(w), (std::vector<std::string>{"", "EDIT"}));
  ASSERT_TRUE(shellrun::SplitWords("A  B ", &w));
  EXPECT_EQ(Words(w), (std::vector<std::string>{"A", "", "B", ""}));
  ASSERT_TRUE(shellrun::SplitWords("", &w));
  EXPECT_EQ(Words(w), (std::vector<std::string>{""}));
}

TEST(RunWords, TenWordsOfNineteenCharactersFitAndNoMore) {
  shellrun::Words w{};
  EXPECT_TRUE(shellrun::SplitWords("A B C D E F G H I J", &w));
  EXPECT_EQ(w.count, 10);
  EXPECT_FALSE(shellrun::SplitWords("A B C D E F G H I J K", &w));
  EXPECT_FALSE(shellrun::SplitWords("A B C D E F G H I J ", &w));  // an eleventh, empty word
  const std::string nineteen(19, 'W');
  ASSERT_TRUE(shellrun::SplitWords(("X " + nineteen).c_str(), &w));
  EXPECT_EQ(Words(w).back(), nineteen);
  EXPECT_FALSE(shellrun::SplitWords(("X " + nineteen + "W").c_str(), &w));
}

// The shell's rules without the shell: quotes group and are dropped, backslashes take the next
// character as it is, nothing is expanded.
TEST(ShellWords, QuotesAndBackslashesAsAPosixShellTakesThem) {
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"touch MiXed \"two words\"", {"touch", "MiXed", "two words"}},
      {"  a   b  ", {"a", "b"}},                            // runs of blanks part words
      {"echo 'a \"b\" \\c'", {"echo", "a \"b\" \\c"}},       // all kept in single quotes
      {"echo \"\\\" \\\\ \\$ \\` \\x\"", {"echo", "\" \\ $ ` \\x"}},  // escapes in double
      {"a\\ b c\\'d", {"a b", "c'd"}},                     // a bare backslash
      {"echo ''", {"echo", ""}},                          // an empty quoted word is a word
      {"x'y'\"z\"w", {"xyzw"}},                             // quoted parts join their word
      {"echo $HOME *", {"echo", "$HOME", "*"}},           // nothing expanded
      {"end\\", {"end\\"}},                                // a backslash at the very end
      {"", {""}},                                         // no program
  };
  for (const auto& c : cases) {
    shellrun::Words w{};
    ASSERT_EQ(shellrun::SplitShellWords(c.text, &w), shellrun::ShellSplit::kDone) << c.text;
    EXPECT_EQ(Words(w), c.words) << c.text;
  }
  shellrun::Words w{};
  EXPECT_EQ(shellrun::SplitShellWords("echo 'open", &w), shellrun::ShellSplit::kOpenQuote);
  EXPECT_EQ(shellrun::SplitShellWords("echo \"open", &w), shellrun::ShellSplit::kOpenQuote);
  EXPECT_EQ(shellrun::SplitShellWords("a b c d e f g h i j k", &w), shellrun::ShellSplit::kTooBig);
  EXPECT_EQ(shellrun::SplitShellWords(("x '" + std::string(20, 'w') + "'").c_str(), &w),
            shellrun::ShellSplit::kTooBig);
  // Full at the last character of an open quote: the walk stops there, never past the text.
  EXPECT_EQ(shellrun::SplitShellWords(("x '" + std::string(20, 'w')).c_str(), &w),
            shellrun::ShellSplit::kTooBig);
}

}  // namespace

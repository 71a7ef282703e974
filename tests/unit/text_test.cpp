// Bounded copies into fixed-size buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "base/ascii.h"
#include "base/text.h"

namespace {

// Six bytes hold five characters and the zero, so "12345" fits and "123456" needs seven bytes and
// is refused. The buffer is filled with 'x' first, so the empty string afterwards shows that a
// refused copy writes the terminator rather than leaving the old bytes.
TEST(Text, CopyRefusesWhatDoesNotFitAndLeavesAnEmptyBuffer) {
  char buffer[6];
  EXPECT_TRUE(text::CopyText(buffer, sizeof buffer, "12345"));
  EXPECT_STREQ(buffer, "12345");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(text::CopyText(buffer, sizeof buffer, "123456"));
  EXPECT_STREQ(buffer, "");
}

// "C:\\" is three characters and "WORK" four, so seven characters and the zero fill the eight
// bytes exactly. One more "X" would need nine bytes. An empty append still succeeds on a full
// buffer because it adds nothing.
TEST(Text, AppendRefusesWhatDoesNotFitAndLeavesTheBufferAsItWas) {
  char buffer[8] = "C:\\";
  EXPECT_TRUE(text::AppendText(buffer, sizeof buffer, "WORK"));
  EXPECT_STREQ(buffer, "C:\\WORK");
  EXPECT_FALSE(text::AppendText(buffer, sizeof buffer, "X"));
  EXPECT_STREQ(buffer, "C:\\WORK");
  EXPECT_TRUE(text::AppendText(buffer, sizeof buffer, ""));
}

// "Files " takes six of the eight bytes, leaving room for one character and the zero. Only "1" of
// "123" is kept, and once the buffer is full a further append adds nothing.
TEST(Text, AppendCutKeepsWhatFitsAndStopsAtTheEnd) {
  char buffer[8] = "Files ";
  text::AppendTextCut(buffer, sizeof buffer, "123");
  EXPECT_STREQ(buffer, "Files 1");
  text::AppendTextCut(buffer, sizeof buffer, "4");
  EXPECT_STREQ(buffer, "Files 1");
}

// ASCII case only: code-page letters and key codes above 'z' pass unchanged.
TEST(Ascii, CaseFoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii::Upper('a'), 'A');
  EXPECT_EQ(ascii::Upper('{'), '{');
  EXPECT_EQ(ascii::Lower('Z'), 'z');
  EXPECT_EQ(ascii::Lower('@'), '@');
  // A key code wider than a char, such as 0x4800, is returned as it is, while a plain letter key
  // is raised.
  EXPECT_EQ(ascii::UpperKey(0x4800), 0x4800);
  EXPECT_EQ(ascii::UpperKey('q'), 'Q');
  EXPECT_EQ(ascii::Upper(static_cast<char>(0x84)), static_cast<char>(0x84));
  EXPECT_TRUE(ascii::SameNoCase("Txt", "TXT"));
  // Strings of different lengths are never equal, even when one is a prefix of the other.
  EXPECT_FALSE(ascii::SameNoCase("TXT", "TX"));
  EXPECT_TRUE(ascii::SamePrefixNoCase("viewer=x", "VIEWER", 6));
  // The compare runs over six characters, so a text shorter than the prefix fails even though its
  // four characters match.
  EXPECT_FALSE(ascii::SamePrefixNoCase("view", "VIEWER", 6));
}

}  // namespace

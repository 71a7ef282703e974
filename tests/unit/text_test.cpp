// Bounded copies into fixed-size buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "base/text.h"

namespace {

TEST(Text, CopyRefusesWhatDoesNotFitAndLeavesAnEmptyBuffer) {
  char buffer[6];
  EXPECT_TRUE(text::CopyText(buffer, sizeof buffer, "12345"));
  EXPECT_STREQ(buffer, "12345");
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(text::CopyText(buffer, sizeof buffer, "123456"));
  EXPECT_STREQ(buffer, "");
}

TEST(Text, AppendRefusesWhatDoesNotFitAndLeavesTheBufferAsItWas) {
  char buffer[8] = "C:\\";
  EXPECT_TRUE(text::AppendText(buffer, sizeof buffer, "WORK"));
  EXPECT_STREQ(buffer, "C:\\WORK");
  EXPECT_FALSE(text::AppendText(buffer, sizeof buffer, "X"));
  EXPECT_STREQ(buffer, "C:\\WORK");
  EXPECT_TRUE(text::AppendText(buffer, sizeof buffer, ""));
}

}  // namespace

// The window title as the program sets it, host names made valid UTF-8, and the host directory
// behind a drive as the drive dialog shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/text/window_title.h"
#include "tests/unit/dos_fixture.h"

namespace {

constexpr char kBad[] = "\xEF\xBF\xBD";  // U+FFFD, where a bad byte was

TEST(WindowTitle, HostBytesBecomeValidUtf8WithEveryBadByteVisible) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"/home/ann/My Project", "/home/ann/My Project"},
      {"caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x93\x81", "caf\xC3\xA9 \xE2\x94\x80 \xF0\x9F\x93\x81"},
      {"caf\xE9", std::string("caf") + kBad},                       // Latin-1
      {"\xFF\xFE", std::string(kBad) + kBad},                         // no character at all
      {"a\xC3", std::string("a") + kBad},                             // cut short
      {"\xC0\xAF", std::string(kBad) + kBad},                         // an over-long "/"
      {"\xED\xA0\x80", std::string(kBad) + kBad + kBad},              // a surrogate
      {"tab\there\nnew", std::string("tab") + kBad + "here" + kBad + "new"},  // controls
  };
  for (const Case& c : cases) EXPECT_EQ(windowtitle::ValidUtf8(c.bytes), c.shown) << c.bytes;
}

TEST(WindowTitle, TheProgramsTextIsCodePage437AndOnlyAChangeCounts) {
  windowtitle::Reset();
  EXPECT_EQ(windowtitle::Current(), "Korvale Manager");
  const uint64_t before = windowtitle::Generation();
  // 0x90 is E acute in code page 437; the host part is taken as the host's bytes.
  windowtitle::Set("Korvale Manager - C:\\CAF\x90 - ", "/home/ann/caf\xC3\xA9");
  EXPECT_EQ(windowtitle::Current(), "Korvale Manager - C:\\CAF\xC3\x89 - /home/ann/caf\xC3\xA9");
  EXPECT_EQ(windowtitle::Generation(), before + 1);
  windowtitle::Set("Korvale Manager - C:\\CAF\x90 - ", "/home/ann/caf\xC3\xA9");
  EXPECT_EQ(windowtitle::Generation(), before + 1);
  windowtitle::Set(nullptr, nullptr);
  EXPECT_EQ(windowtitle::Current(), "");
  windowtitle::Reset();
}

class DriveHostText : public DosFixture {};

TEST_F(DriveHostText, TheMappedDirectoryInCodePage437AndItsWriteProtection) {
  std::filesystem::create_directories(Host("caf\xC3\xA9/\xFF\x01"));
  std::filesystem::create_directories(Host("plain"));
  Mount({"E=%/caf\xC3\xA9/\xFF\x01,ro", "F=%/plain"});
  char text[300];
  bool readOnly = false;
  ASSERT_EQ(dos::DriveHostText(4, text, sizeof text, &readOnly), dos::kOk);
  // E acute is 0x82 in code page 437; what it lacks shows as "_", the separators stay.
  EXPECT_EQ(std::string(text), root_ + "/caf\x82/__");
  EXPECT_TRUE(readOnly);
  ASSERT_EQ(dos::DriveHostText(5, text, sizeof text, &readOnly), dos::kOk);
  EXPECT_EQ(std::string(text), root_ + "/plain");
  EXPECT_FALSE(readOnly);
  ASSERT_EQ(dos::DriveHostText(3, text, sizeof text, &readOnly), dos::kOk);
  EXPECT_EQ(std::string(text), "/");
  // Refusals clear the outputs.
  readOnly = true;
  EXPECT_EQ(dos::DriveHostText(0, text, sizeof text, &readOnly), dos::kErrInvalidDrive);
  EXPECT_EQ(std::string(text), "");
  EXPECT_FALSE(readOnly);
  EXPECT_EQ(dos::DriveHostText(5, text, 4, &readOnly), dos::kErrPathNotFound);
  EXPECT_EQ(std::string(text), "");
}

}  // namespace

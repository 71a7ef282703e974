// PCX run-length decoding of the skins.
#include <gtest/gtest.h>

#include <vector>

#include "screen/skin.h"

namespace {

std::vector<uint8_t> Decode(const std::vector<uint8_t>& data, int32_t* consumed = nullptr) {
  std::vector<uint8_t> out(skin::kImageBytes, 0xAA);
  const int32_t used = skin::DecodePcxRle(data.data(), static_cast<int32_t>(data.size()), out.data());
  if (consumed != nullptr) *consumed = used;
  return out;
}

TEST(PcxDecode, RunBytesCountFromZero) {
  // 193 stores once, 192 stores nothing, a plain byte below 192 is itself.
  const auto out = Decode({193, 7, 192, 9, 191, 200, 5});
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 191);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(out[i], 5) << i;  // 200 is a run of eight
  EXPECT_EQ(out[10], 0);  // pixels the data never reaches are black
}

TEST(PcxDecode, RunsContinueIntoTheNextLine) {
  std::vector<uint8_t> data;
  for (int i = 0; i < 10; ++i) data.insert(data.end(), {255, 1});  // 630 pixels of 1
  data.insert(data.end(), {212, 2});                               // 20 pixels of 2 across the line end
  const auto out = Decode(data);
  EXPECT_EQ(out[629], 1);
  EXPECT_EQ(out[630], 2);
  EXPECT_EQ(out[639], 2);
  EXPECT_EQ(out[640], 2);   // first pixel of line 1
  EXPECT_EQ(out[649], 2);
  EXPECT_EQ(out[650], 0);
}

TEST(PcxDecode, RunPastTheLastPixelIsCut) {
  std::vector<uint8_t> data;
  for (int i = 0; i < skin::kImageBytes / 60; ++i) data.insert(data.end(), {252, 3});  // exactly full
  data.insert(data.end(), {255, 4, 255, 4});  // nothing may be written past the image
  int32_t consumed = 0;
  std::vector<uint8_t> out(skin::kImageBytes + 64, 0xAA);
  consumed = skin::DecodePcxRle(data.data(), static_cast<int32_t>(data.size()), out.data());
  EXPECT_EQ(consumed, skin::kImageBytes / 60 * 2);
  EXPECT_EQ(out[skin::kImageBytes - 1], 3);
  EXPECT_EQ(out[skin::kImageBytes], 0xAA);

  std::vector<uint8_t> cut;
  for (int i = 0; i < skin::kImageBytes / 60 - 1; ++i) cut.insert(cut.end(), {252, 3});
  cut.insert(cut.end(), {255, 9});  // 63 pixels where only 60 remain
  std::fill(out.begin(), out.end(), 0xAA);
  skin::DecodePcxRle(cut.data(), static_cast<int32_t>(cut.size()), out.data());
  EXPECT_EQ(out[skin::kImageBytes - 1], 9);
  EXPECT_EQ(out[skin::kImageBytes], 0xAA);
}

TEST(PcxDecode, TruncatedDataStopsAtItsEnd) {
  int32_t consumed = 0;
  const auto out = Decode({200, 6, 250}, &consumed);  // a run byte without its value
  EXPECT_EQ(consumed, 3);
  EXPECT_EQ(out[7], 6);
  EXPECT_EQ(out[8], 0);
  EXPECT_EQ(Decode({}, &consumed)[0], 0);
  EXPECT_EQ(consumed, 0);
}

}  // namespace

// The icon's drawing at each size: inside its square, on a transparent ground, and at every size
// still the program's window: the close box, and two panels with directory, file and selected
// rows.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "art/skin/canvas.h"
#include "art/skin/icon_art.h"

namespace {

constexpr int kTransparent = -1;

class IconArt : public ::testing::TestWithParam<int> {};

TEST_P(IconArt, ShowsTheWindowWithTwoPanels) {
  const int size = GetParam();
  std::vector<int> px(static_cast<size_t>(size * size), kTransparent);
  for (const skinart::IconRect& r : skinart::IconRects(size)) {
    ASSERT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= size && r.y + r.h <= size)
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) px[static_cast<size_t>(y * size + x)] = r.colour;
    }
  }
  EXPECT_EQ(px[0], kTransparent);
  EXPECT_EQ(px.back(), kTransparent);
  // Colours of each half: both hold a panel with directory and file rows and a selected bar.
  std::set<int> halves[2];
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) halves[x < size / 2 ? 0 : 1].insert(px[static_cast<size_t>(y * size + x)]);
  }
  constexpr int kDirectoryRows = 5;
  constexpr int kSelectedBar = 28;
  for (const std::set<int>& half : halves) {
    for (int colour : {int{skinart::ink::kPanel}, kDirectoryRows, int{skinart::ink::kWhite}, kSelectedBar}) {
      EXPECT_TRUE(half.count(colour)) << "colour " << colour;
    }
  }
  EXPECT_TRUE(halves[0].count(skinart::ink::kRed)) << "the close box on the left";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconArt, ::testing::ValuesIn(skinart::kIconSizes),
                         [](const auto& param) { return std::to_string(param.param); });

}  // namespace

// The screen hit table.
#include <gtest/gtest.h>

#include "base/hit_table.h"

namespace {

using namespace hittable;

// A screen point and the region id HitTest is expected to give there, kNone where no region is.
struct Point {
  int32_t x, y, id;
};

class ScreenHits : public ::testing::TestWithParam<Point> {};

TEST_P(ScreenHits, FindTheRegionUnderThePoint) {
  const Point p = GetParam();
  EXPECT_EQ(HitTest(ScreenTable(), p.x, p.y), p.id) << p.x << "," << p.y;
}

// The points sit on region edges, so a shifted edge fails here: {16,16} is in the close box and
// {17,16} is not; {293,354} is in the left list, {294,354} in its end. Each test is named by its
// index.
INSTANTIATE_TEST_SUITE_P(
    Regions, ScreenHits,
    ::testing::Values(Point{0, 0, kCloseBox}, Point{16, 16, kCloseBox}, Point{17, 16, kNone},
                      Point{2, 49, kLeftList}, Point{293, 354, kLeftList}, Point{294, 355, kNone},
                      Point{294, 354, kLeftEnd},
                      Point{337, 49, kRightList}, Point{0, 384, kChangeDriveGrid},
                      Point{126, 401, kChangeDriveGrid}, Point{127, 384, kNone},
                      Point{0, 460, kExit}, Point{128, 384, kRead}, Point{256, 403, kDelete},
                      Point{384, 460, kPackArchive}, Point{639, 477, kFormat},
                      Point{512, 422, kRun}, Point{639, 0, kAbout}, Point{305, 167, kExchange},
                      Point{334, 243, kExchange}, Point{305, 244, kCloneLeft},
                      Point{305, 326, kChangeDriveMiddle}, Point{296, 49, kLeftScrollBar},
                      Point{637, 342, kRightScrollBar}, Point{629, 37, kRightTop},
                      Point{336, 17, kRightPathBar}, Point{600, 36, kRefreshRight},
                      Point{599, 17, kRightPathBar},  // the path bar overlaps REFRESH and comes first
                      Point{300, 10, kNone}),
    [](const auto& param) { return std::to_string(param.index); });

TEST(HitTest, FirstContainingRowWinsAndTheEndRowIsNotRead) {
  // The first two rows overlap from 5 to 10: (6,6) lies in both and gets 7, the earlier row;
  // (12,12) lies only in the second. (100,100) lies within the kEnd row's rectangle yet gives
  // kNone, so that row only ends the scan.
  const HitRegion table[] = {{7, 0, 0, 10, 10}, {8, 5, 5, 10, 10}, {kEnd, 0, 0, 640, 480}};
  EXPECT_EQ(HitTest(table, 6, 6), 7);
  EXPECT_EQ(HitTest(table, 12, 12), 8);
  EXPECT_EQ(HitTest(table, 100, 100), kNone);
}

}  // namespace

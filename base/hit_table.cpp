// The screen hit table and the hit test.
#include "base/hit_table.h"

#include <array>
#include <cstddef>

namespace hittable {
namespace {

constexpr int32_t kGridTop = 384;
constexpr int32_t kGridStep = 19;
constexpr std::size_t kRows = 21 + 25 + 2;  // fixed regions, the command grid, About, the end

constexpr std::array<HitRegion, kRows> BuildScreenTable() {
  std::array<HitRegion, kRows> t{};
  std::size_t i = 0;
  const HitRegion fixed[] = {
      {kLeftList, 2, 49, 292, 306},      {kRightList, 337, 49, 292, 306},
      {kChangeDriveMiddle, 305, 326, 30, 57}, {kCloneRight, 305, 144, 30, 23},
      {kCloneLeft, 305, 244, 30, 23},    {kExchange, 305, 167, 30, 77},
      {kSelectAll, 305, 37, 30, 20},     {kSelectNone, 305, 57, 30, 20},
      {kInvert, 305, 77, 30, 20},        {kPattern, 305, 97, 30, 20},
      {kRefreshLeft, 264, 17, 41, 20},   {kCloseBox, 0, 0, 17, 17},
      {kLeftTop, 294, 37, 11, 10},       {kLeftEnd, 294, 345, 11, 10},
      {kLeftPathBar, 0, 17, 264, 20},    {kRightPathBar, 336, 17, 264, 20},
      {kRefreshRight, 599, 17, 41, 20},  {kRightTop, 629, 37, 11, 10},
      {kRightEnd, 629, 345, 11, 10},     {kLeftScrollBar, 296, 49, 7, 294},
      {kRightScrollBar, 631, 49, 7, 294},
  };
  for (const HitRegion& r : fixed) t[i++] = r;
  // The command grid, one row per button, column by column: ids 1 to 25.
  for (int32_t column = 0; column < 5; ++column) {
    for (int32_t row = 0; row < 5; ++row) {
      t[i++] = HitRegion{column * 5 + row + 1, column * 128, kGridTop + row * kGridStep,
                         column == 4 ? 128 : 127, 18};
    }
  }
  t[i++] = HitRegion{kAbout, 594, 0, 46, 17};
  t[i++] = HitRegion{kEnd, 0, 0, 0, 0};
  return t;
}

constexpr std::array<HitRegion, kRows> kScreen = BuildScreenTable();

constexpr bool InsideScreen() {
  for (const HitRegion& r : kScreen) {
    if (r.id != kEnd && (r.x < 0 || r.y < 0 || r.x + r.w > 640 || r.y + r.h > 480)) return false;
  }
  return kScreen.back().id == kEnd;
}
static_assert(InsideScreen(), "every screen region lies on the screen and the table is ended");

}  // namespace

int32_t HitTest(const HitRegion* table, int32_t px, int32_t py) {
  for (const HitRegion* r = table; r->id != kEnd; ++r) {
    if (px >= r->x && px <= r->x + r->w - 1 && py >= r->y && py <= r->y + r->h - 1) return r->id;
  }
  return kNone;
}

const HitRegion* ScreenTable() { return kScreen.data(); }

}  // namespace hittable

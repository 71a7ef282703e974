// The screen hit table and the hit test.
#include "base/hit_table.h"

#include <array>
#include <cstddef>

#include "screen/atlas.h"

namespace hittable {
namespace {

// 21 fixed regions + 25 grid buttons + About + the kEnd row = 48. If a row is added to `fixed`
// without raising this count, t[i++] runs past the array and the constant evaluation fails at
// compile time.
constexpr std::size_t kRows = 21 + 25 + 2;  // fixed regions, the command grid, About, the end

// Copies an atlas rectangle into a row under id, so the hit areas follow the skin's layout
// exactly.
constexpr HitRegion Region(int32_t id, atlas::Rect r) { return HitRegion{id, r.x, r.y, r.w, r.h}; }

// The order of the rows is their priority, since HitTest answers with the first row that contains
// the point.
constexpr std::array<HitRegion, kRows> BuildScreenTable() {
  std::array<HitRegion, kRows> t{};
  std::size_t i = 0;
  const HitRegion fixed[] = {
      Region(kLeftList, atlas::kLeftList),
      Region(kRightList, atlas::kRightList),
      Region(kChangeDriveMiddle, atlas::kChangeDriveButton),
      Region(kCloneRight, atlas::kCloneRightButton),
      Region(kCloneLeft, atlas::kCloneLeftButton),
      Region(kExchange, atlas::kSwapButton),
      Region(kSelectAll, atlas::kAllButton),
      Region(kSelectNone, atlas::kNoneButton),
      Region(kInvert, atlas::kInvButton),
      Region(kPattern, atlas::kPatButton),
      Region(kRefreshLeft, atlas::kRefreshLeft),
      Region(kCloseBox, atlas::kCloseBox),
      Region(kLeftTop, atlas::kJumpTopLeft),
      Region(kLeftEnd, atlas::kJumpEndLeft),
      Region(kLeftPathBar, atlas::kPathBarLeft),
      Region(kRightPathBar, atlas::kPathBarRightHit),
      Region(kRefreshRight, atlas::kRefreshRight),
      Region(kRightTop, atlas::kJumpTopRight),
      Region(kRightEnd, atlas::kJumpEndRight),
      Region(kLeftScrollBar, atlas::kScrollTrackLeft),
      Region(kRightScrollBar, atlas::kScrollTrackRight),
  };
  // The grid follows at index 21, which is the length of `fixed`.
  for (const HitRegion& r : fixed) t[i++] = r;
  // The command grid, one row per button, column by column: ids 1 to 25.
  for (int32_t id = 1; id <= 25; ++id) t[i++] = Region(id, atlas::GridButtonOf(id));
  t[i++] = Region(kAbout, atlas::kAboutButton);
  // The end row's zero size is never tested, because HitTest stops at kEnd before looking at it.
  t[i++] = HitRegion{kEnd, 0, 0, 0, 0};
  return t;
}

constexpr std::array<HitRegion, kRows> kScreen = BuildScreenTable();

// Every row other than the end must lie within 640x480, and the last row must be kEnd, so
// HitTest's walk always stops inside the array.
constexpr bool InsideScreen() {
  for (const HitRegion& r : kScreen) {
    if (r.id != kEnd && (r.x < 0 || r.y < 0 || r.x + r.w > 640 || r.y + r.h > 480)) return false;
  }
  return kScreen.back().id == kEnd;
}
static_assert(InsideScreen(), "every screen region lies on the screen and the table is ended");

}  // namespace

// Bounds are inclusive: a row with x = 10 and w = 5 covers px 10 to 14, and px 15 misses. A row
// with zero width or height never matches. The table must end in kEnd, or the walk runs past it.
int32_t HitTest(const HitRegion* table, int32_t px, int32_t py) {
  for (const HitRegion* r = table; r->id != kEnd; ++r) {
    if (px >= r->x && px <= r->x + r->w - 1 && py >= r->y && py <= r->y + r->h - 1) return r->id;
  }
  return kNone;
}

// Points into the compile-time table, which stays valid for the whole run.
const HitRegion* ScreenTable() { return kScreen.data(); }

}  // namespace hittable

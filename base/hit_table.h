#pragma once
// Screen regions and the hit test shared by the main loop and every dialog's own small table.
#include <cstdint>

namespace hittable {

// A region: id, x, y, width, height. A table ends with a row whose id is kEnd.
struct HitRegion {
  int32_t id, x, y, w, h;
};

constexpr int32_t kEnd = 999;
constexpr int32_t kNone = 0;

// The id of the first row containing (px, py), or kNone.
[[nodiscard]] int32_t HitTest(const HitRegion* table, int32_t px, int32_t py);

// Ids of the main screen's regions.
enum CommandId : int32_t {
  kChangeDriveGrid = 1, kRoot = 2, kRelabel = 3, kOptions = 4, kExit = 5,
  kRead = 6, kShow = 7, kPlay = 8, kEditText = 9, kEditBinary = 10,
  kCopy = 11, kDelete = 12, kRename = 13, kMove = 14, kMakeDir = 15,
  kAttributes = 16, kFind = 17, kListArchive = 18, kExtractArchive = 19, kPackArchive = 20,
  kDirSize = 21, kDriveInfo = 22, kRun = 23, kShell = 24, kFormat = 25,
  kChangeDriveMiddle = 26, kExchange = 27, kSelectAll = 28, kSelectNone = 29,
  kRefreshLeft = 30, kCloseBox = 32, kLeftTop = 33, kLeftEnd = 34, kLeftPathBar = 35,
  kRightPathBar = 36, kRefreshRight = 37, kRightTop = 39, kRightEnd = 40, kLeftList = 41,
  kRightList = 42, kLeftScrollBar = 43, kRightScrollBar = 44, kInvert = 45, kPattern = 46,
  kCloneRight = 47, kCloneLeft = 48, kAbout = 49,
};

// The main screen's table; where regions overlap, the first in the table wins.
[[nodiscard]] const HitRegion* ScreenTable();

}  // namespace hittable

#pragma once
// The skin atlas: every region of the two skin pictures the program copies to the screen. The
// skin generator draws each picture at exactly these rectangles and the atlas tests hold it to
// them, so a region named here is always where the program looks for it.
#include <array>
#include <cstdint>

#include "screen/skin.h"

namespace atlas {

using skin::Rect;

// The four areas of the main skin that start-up paints over; hidden pictures live inside them.
constexpr Rect kLeftList{2, 49, 292, 306};
constexpr Rect kRightList{337, 49, 292, 306};
constexpr Rect kInfoLeft{50, 357, 112, 24};
constexpr Rect kInfoRight{204, 357, 99, 24};
constexpr std::array<Rect, 4> kHiddenAreas{kLeftList, kRightList, kInfoLeft, kInfoRight};

// --- Main skin: normal faces, at their own screen positions --------------------------------------
constexpr Rect kCloseBox{0, 0, 17, 17};
constexpr Rect kStatusLine{18, 1, 575, 15};
constexpr Rect kAboutButton{594, 0, 46, 17};
constexpr Rect kPathBarLeft{0, 17, 264, 20};
constexpr Rect kPathBarRight{335, 17, 264, 20};
constexpr Rect kPathFieldLeft{3, 20, 258, 14};
constexpr Rect kPathFieldRight{338, 20, 258, 14};
constexpr Rect kRefreshLeft{264, 17, 41, 20};
constexpr Rect kRefreshRight{599, 17, 41, 20};
constexpr Rect kSelectTitle{305, 17, 30, 20};
constexpr Rect kJumpTopLeft{294, 37, 11, 10};
constexpr Rect kJumpTopRight{629, 37, 11, 10};
constexpr Rect kJumpEndLeft{294, 345, 11, 10};
constexpr Rect kJumpEndRight{629, 345, 11, 10};
constexpr Rect kScrollTrackLeft{296, 49, 7, 294};
constexpr Rect kScrollTrackRight{631, 49, 7, 294};
constexpr Rect kAllButton{305, 37, 30, 20};
constexpr Rect kNoneButton{305, 57, 30, 20};
constexpr Rect kInvButton{305, 77, 30, 20};
constexpr Rect kPatButton{305, 97, 30, 20};
constexpr Rect kCloneRightButton{305, 144, 30, 23};
constexpr Rect kSwapButton{305, 167, 30, 77};
constexpr Rect kCloneLeftButton{305, 244, 30, 23};
constexpr Rect kChangeDriveButton{305, 326, 30, 57};
// The info boxes under the panels: totals (cleared on the left only) and selection summary.
constexpr Rect kTotalsLeft = kInfoLeft;
constexpr Rect kSelectionLeft = kInfoRight;
constexpr Rect kTotalsRight{385, 357, 112, 24};
constexpr Rect kSelectionRight{539, 357, 99, 24};

// The command grid: 5 columns by 5 rows, ids 1 to 25 column by column.
constexpr std::array<int32_t, 5> kGridX{0, 128, 256, 384, 512};
constexpr std::array<int32_t, 5> kGridY{384, 403, 422, 441, 460};
constexpr int32_t kGridHeight = 18;
constexpr int32_t GridWidth(int32_t column) { return column == 4 ? 128 : 127; }
constexpr Rect GridButton(int32_t column, int32_t row) {
  return Rect{kGridX[column], kGridY[row], GridWidth(column), kGridHeight};
}
// The grid button with command id 1 to 25 (column by column).
constexpr Rect GridButtonOf(int32_t id) { return GridButton((id - 1) / 5, (id - 1) % 5); }

// Where a click counts as the right path bar: one pixel in from its picture, so the divider at
// x = 335 answers nothing, and on to x = 599 where it wins over REFRESH (first in the table).
constexpr Rect kPathBarRightHit{336, 17, 264, 20};

// --- Main skin: hidden regions ---------------------------------------------------------------------
constexpr Rect kPointer{105, 72, 16, 16};              // masked; hot spot top-left
constexpr Rect kGlyphSheet{24, 266, 240, 60};          // rows 0-3, and cells 0-4 of row 4
constexpr Rect kPressed{7, 96, 127, 18};     // masked
constexpr Rect kPressedWide{7, 116, 128, 18};    // masked
constexpr Rect kDialogButtonPressed{559, 239, 69, 25}; // masked
constexpr Rect kClosePressed{6, 56, 17, 17};           // drawn at (0, 0)
constexpr Rect kAboutPressed{6, 77, 46, 17};           // at (594, 0)
constexpr Rect kRefreshPressed{25, 55, 41, 20};        // at (264, 17) and (599, 17)
constexpr Rect kJumpTopPressed{115, 58, 11, 10};
constexpr Rect kJumpEndPressed{128, 58, 11, 10};
constexpr Rect kThumbTopCap{144, 58, 7, 5};
constexpr Rect kThumbBottomCap{144, 64, 7, 5};
constexpr Rect kPathBarActive{5, 138, 264, 20};        // at (0, 17) or (335, 17)
constexpr Rect kPathBarInactive{5, 159, 264, 20};
constexpr Rect kSwapLeftActive{262, 51, 30, 77};       // at (305, 167)
constexpr Rect kSwapPressed{231, 51, 30, 77};
constexpr Rect kAllPressed{200, 51, 30, 20};
constexpr Rect kNonePressed{200, 71, 30, 20};
constexpr Rect kInvPressed{200, 91, 30, 20};
constexpr Rect kPatPressed{200, 111, 30, 20};
constexpr Rect kCloneRightPressed{166, 51, 30, 23};
constexpr Rect kCloneLeftPressed{166, 76, 30, 23};
constexpr Rect kChangeDrivePressed{596, 295, 30, 57};
constexpr Rect kDriveBox{339, 284, 240, 69};           // at (200, 200)
constexpr Rect kMessageBox{338, 152, 220, 39};         // at (210, 215)
constexpr Rect kNoDiskText{5, 235, 93, 12};            // at (307, 229)
constexpr Rect kNotReadyText{5, 248, 92, 15};          // at (307, 229)
constexpr Rect kUpArrow{420, 292, 23, 17};             // part of the drive box
constexpr Rect kUpArrowPressed{140, 97, 23, 17};
constexpr Rect kDownArrow{420, 328, 23, 17};           // part of the drive box
constexpr Rect kDownArrowPressed{140, 116, 23, 17};
constexpr Rect kTickCross{429, 78, 12, 12};            // check_shape other than 2
constexpr Rect kTickCheck{429, 95, 12, 12};            // check_shape 2
constexpr Rect kSmallDialog{338, 213, 220, 69};        // at (210, 125)
constexpr Rect kEnterPatternText{99, 221, 79, 15};     // at (317, 144)
constexpr Rect kYesButton{559, 77, 69, 25};            // at (217, 132)
constexpr Rect kNoButton{559, 131, 69, 25};            // at (217, 161)
constexpr Rect kDeleteQuestion{167, 315, 104, 40};     // at (306, 140)
constexpr Rect kRenameText{95, 208, 50, 12};           // at (330, 140) or (330, 144)
constexpr Rect kNewDirText{192, 208, 84, 12};          // at (313, 141) or (313, 144)
constexpr Rect kMoreLeft{3, 343, 35, 5};               // at (300, 159)
constexpr Rect kMoreRight{3, 349, 35, 5};              // at (380, 159)
constexpr Rect kAttributesDialog{338, 50, 220, 101};   // at (228, 185)
constexpr Rect kSearchTitle{99, 236, 116, 28};         // at (298, 134)
constexpr Rect kNewVolumeText{5, 193, 112, 12};        // at (300, 144)
constexpr Rect kRunBoxLeft{338, 213, 100, 69};         // at (120, 220); part of the small dialog
constexpr Rect kRunBoxRight{528, 213, 30, 69};         // at (490, 220); part of the small dialog
constexpr Rect kCommandLineText{180, 221, 87, 11};     // at (300, 238)
constexpr Rect kViewerCornerLeft{284, 305, 4, 4};      // at (0, 17)
constexpr Rect kViewerCornerRight{289, 305, 4, 4};     // at (636, 17)
constexpr Rect kViewerBorderLeft{284, 310, 4, 46};     // at (0, 436); reaches one line below
constexpr Rect kViewerBorderRight{289, 310, 4, 46};    // at (636, 436); reaches one line below
constexpr Rect kExitButton{559, 212, 69, 25};          // at (4, 451)
constexpr Rect kViewerUp3{338, 194, 47, 17};           // at (161, 440)
constexpr Rect kViewerUp3Pressed{434, 194, 47, 17};
constexpr Rect kViewerDown3{386, 194, 47, 17};         // at (161, 460)
constexpr Rect kViewerDown3Pressed{482, 194, 47, 17};
constexpr Rect kViewerUp4{55, 361, 47, 17};            // at (219, 440)
constexpr Rect kViewerUp4Pressed{206, 361, 47, 17};
constexpr Rect kViewerDown4{103, 361, 47, 17};         // at (219, 460)
constexpr Rect kViewerDown4Pressed{254, 361, 47, 17};

// The glyph sheet's own cells: rows 0 to 3 whole, cells 0 to 4 of row 4 (the rest of row 4's
// area holds other pictures).
constexpr Rect kGlyphRows{24, 266, 240, 48};
constexpr Rect kGlyphLastRow{24, 314, 40, 12};

// Every hidden region of the main skin. A region that is part of a larger picture (nested) lies
// wholly inside another entry; all others keep clear of each other.
struct Hidden {
  Rect rect;
  bool masked;
  bool nested;
  const char* name;
};

constexpr std::array<Hidden, 62> kHiddenRegions{{
    {kPointer, true, false, "pointer"},
    {kGlyphRows, false, false, "glyph rows 0-3"},
    {kGlyphLastRow, false, false, "glyph row 4"},
    {kPressed, true, false, "pressed overlay 127"},
    {kPressedWide, true, false, "pressed overlay 128"},
    {kDialogButtonPressed, true, false, "dialog button pressed"},
    {kClosePressed, false, false, "close pressed"},
    {kAboutPressed, false, false, "About pressed"},
    {kRefreshPressed, false, false, "REFRESH pressed"},
    {kJumpTopPressed, false, false, "jump top pressed"},
    {kJumpEndPressed, false, false, "jump end pressed"},
    {kThumbTopCap, false, false, "thumb top cap"},
    {kThumbBottomCap, false, false, "thumb bottom cap"},
    {kPathBarActive, false, false, "path bar active"},
    {kPathBarInactive, false, false, "path bar inactive"},
    {kSwapLeftActive, false, false, "swap, left active"},
    {kSwapPressed, false, false, "swap pressed"},
    {kAllPressed, false, false, "ALL pressed"},
    {kNonePressed, false, false, "NONE pressed"},
    {kInvPressed, false, false, "INV. pressed"},
    {kPatPressed, false, false, "PAT. pressed"},
    {kCloneRightPressed, false, false, "CLONE right pressed"},
    {kCloneLeftPressed, false, false, "CLONE left pressed"},
    {kChangeDrivePressed, false, false, "CHANGE DRIVE pressed"},
    {kDriveBox, false, false, "drive box"},
    {kMessageBox, false, false, "message box"},
    {kNoDiskText, false, false, "No disk in drive!"},
    {kNotReadyText, false, false, "Drive not ready!"},
    {kUpArrow, false, true, "up arrow"},
    {kUpArrowPressed, false, false, "up arrow pressed"},
    {kDownArrow, false, true, "down arrow"},
    {kDownArrowPressed, false, false, "down arrow pressed"},
    {kTickCross, false, true, "tick cross"},
    {kTickCheck, false, true, "tick check"},
    {kSmallDialog, false, false, "small dialog"},
    {kEnterPatternText, false, false, "Enter pattern:"},
    {kYesButton, false, false, "Yes"},
    {kNoButton, false, false, "No"},
    {kDeleteQuestion, false, false, "delete question"},
    {kRenameText, false, false, "Rename"},
    {kNewDirText, false, false, "New dir name:"},
    {kMoreLeft, false, false, "MORE left"},
    {kMoreRight, false, false, "MORE right"},
    {kAttributesDialog, false, false, "attributes dialog"},
    {kSearchTitle, false, false, "search title"},
    {kNewVolumeText, false, false, "New volume name:"},
    {kRunBoxLeft, false, true, "run box left"},
    {kRunBoxRight, false, true, "run box right"},
    {kCommandLineText, false, false, "Command line:"},
    {kViewerCornerLeft, false, false, "viewer corner left"},
    {kViewerCornerRight, false, false, "viewer corner right"},
    {kViewerBorderLeft, false, false, "viewer border left"},
    {kViewerBorderRight, false, false, "viewer border right"},
    {kExitButton, false, false, "Exit"},
    {kViewerUp3, false, false, "viewer up 3"},
    {kViewerUp3Pressed, false, false, "viewer up 3 pressed"},
    {kViewerDown3, false, false, "viewer down 3"},
    {kViewerDown3Pressed, false, false, "viewer down 3 pressed"},
    {kViewerUp4, false, false, "viewer up 4"},
    {kViewerUp4Pressed, false, false, "viewer up 4 pressed"},
    {kViewerDown4, false, false, "viewer down 4"},
    {kViewerDown4Pressed, false, false, "viewer down 4 pressed"},
}};

// --- The drive dialog and its failure box on the screen ------------------------------------------
// A part of a picture, at the place it lands when the whole picture is drawn at `to`.
constexpr Rect Moved(Rect part, Rect from, Rect to) {
  return Rect{to.x + part.x - from.x, to.y + part.y - from.y, part.w, part.h};
}
constexpr Rect kDriveBoxAt{200, 200, kDriveBox.w, kDriveBox.h};
constexpr Rect kDriveAccept{207, 207, 69, 25};
constexpr Rect kDriveCancel{207, 236, 69, 25};
constexpr Rect kDriveUp = Moved(kUpArrow, kDriveBox, kDriveBoxAt);
constexpr Rect kDriveDown = Moved(kDownArrow, kDriveBox, kDriveBoxAt);
constexpr Rect kDriveField{285, 229, 136, 12};  // the drive letter and its label
constexpr Rect kMessageBoxAt{210, 215, kMessageBox.w, kMessageBox.h};
constexpr Rect kMessageTextAt{307, 229, kNoDiskText.w, kNoDiskText.h};
constexpr Rect kMessageOk{217, 223, 69, 25};  // its pressed face is drawn one line higher

// --- Dialog skin (all opaque) ----------------------------------------------------------------------
constexpr Rect kAboutPicture{392, 0, 248, 180};        // at (196, 142)
constexpr Rect kFormatDialog{0, 0, 220, 165};          // at (210, 138)
constexpr Rect kFormatButtonSecond{222, 0, 75, 25};    // at (348, 271)
constexpr Rect kFormatButton{138, 133, 75, 25};        // at (348, 271); part of the format dialog
constexpr Rect kArchiveCaption{298, 0, 89, 32};        // at (310, 131)
// The overwrite question: four answer buttons (69 x 25) down its left side, a heading; the file's
// name and the two files' sizes and dates are drawn by the program on its body.
constexpr Rect kOverwriteDialog{0, 182, 372, 124};     // at (134, 178)
constexpr int32_t kOverwriteButtonX = 7;               // relative to the dialog
constexpr std::array<int32_t, 4> kOverwriteButtonY{7, 36, 65, 94};
constexpr std::array<const char*, 4> kOverwriteLabels{"Overwrite", "Skip", "Overwrite all", "Skip all"};
// The overwrite question's place on the screen and its answer buttons there (ids 1 to 4).
constexpr int32_t kOverwriteAtX = 134, kOverwriteAtY = 178;
constexpr Rect OverwriteButtonAt(int32_t id) {
  return Rect{kOverwriteAtX + kOverwriteButtonX, kOverwriteAtY + kOverwriteButtonY[static_cast<std::size_t>(id - 1)], 69, 25};
}
constexpr std::array<Rect, 5> kDialogRegions{kAboutPicture, kFormatDialog, kFormatButtonSecond,
                                             kArchiveCaption, kOverwriteDialog};

// --- Compile-time checks -------------------------------------------------------------------------
constexpr bool InsideScreen(Rect r) {
  return r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= 640 && r.y + r.h <= 480;
}
constexpr bool Contains(Rect outer, Rect inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
constexpr bool Overlap(Rect a, Rect b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Inside one of the hidden areas; the viewer's side borders may reach one line below the left list.
constexpr bool InHiddenArea(Rect r) {
  for (const Rect& area : kHiddenAreas) {
    if (Contains(area, r)) return true;
  }
  const Rect lowered{kLeftList.x, kLeftList.y, kLeftList.w, kLeftList.h + 1};
  return (r.x == kViewerBorderLeft.x || r.x == kViewerBorderRight.x) && r.y == kViewerBorderLeft.y &&
         Contains(lowered, r);
}
constexpr bool AllHiddenInAreas() {
  for (const Hidden& h : kHiddenRegions) {
    if (!InHiddenArea(h.rect)) return false;
  }
  return true;
}
constexpr bool HiddenKeepApart() {
  for (std::size_t i = 0; i < kHiddenRegions.size(); ++i) {
    const Hidden& a = kHiddenRegions[i];
    bool housed = !a.nested;
    for (std::size_t j = 0; j < kHiddenRegions.size(); ++j) {
      const Hidden& b = kHiddenRegions[j];
      if (i == j || b.nested) continue;
      if (a.nested && Contains(b.rect, a.rect)) housed = true;
      if (!a.nested && j > i && Overlap(a.rect, b.rect)) return false;
    }
    if (!housed) return false;
  }
  return true;
}
static_assert(AllHiddenInAreas(), "a hidden picture would show on the screen");
static_assert(HiddenKeepApart(), "two hidden pictures share pixels");
static_assert(InsideScreen(kGlyphSheet) && InsideScreen(kAboutPicture) &&
              InsideScreen(kFormatDialog) && InsideScreen(kArchiveCaption) &&
              InsideScreen(kOverwriteDialog));
static_assert(Contains(kFormatDialog, kFormatButton));
static_assert(Contains(kSmallDialog, kRunBoxLeft) && Contains(kSmallDialog, kRunBoxRight));
static_assert(Contains(kDriveBoxAt, kDriveAccept) && Contains(kDriveBoxAt, kDriveCancel) &&
              Contains(kDriveBoxAt, kDriveUp) && Contains(kDriveBoxAt, kDriveDown) &&
              Contains(kDriveBoxAt, kDriveField));
static_assert(Contains(kMessageBoxAt, kMessageOk) && Contains(kMessageBoxAt, kMessageTextAt));

}  // namespace atlas

#pragma once
// A panel on the screen: loading it from its path, its 25 visible rows, its path bar with the
// free bytes, the info boxes under it, and which panel is active.
#include <cstdint>

#include "screen/skin.h"

namespace display {

// Screen places of one panel; the left panel's and the right panel's differ only in x.
struct Layout {
  skin::Rect list;       // list area, cleared before a reload
  int32_t textX;         // x of a row's text
  int32_t clearX;        // x of the fill below the last row
  int32_t pathBarX;      // path bar face
  int32_t pathFieldX;    // black path field (y 20, 258 x 14)
  int32_t pathTextX;     // path text (y 21)
  int32_t freeEndX;      // right end of the free-bytes number
  int32_t trackX;        // scroll bar track
  int32_t jumpX;         // jump-to-top and jump-to-end buttons
  int32_t totalsX;       // listing totals texts
  int32_t summaryX;      // selection summary texts
  int32_t refreshX;      // REFRESH button
};
[[nodiscard]] const Layout& LayoutOf(int number);

constexpr int32_t kRowY = 52;        // y of visible row 0
constexpr int32_t kRowHeight = 12;
constexpr int32_t kInfoTopY = 357;   // files/dirs texts
constexpr int32_t kInfoBottomY = 370;  // bytes texts

// Reads, sorts and shows panel number from path (which becomes its path); top becomes 0.
void LoadPanel(int number, const char* path);
// The 25 rows from entry top, the blank area below the last one, the path text and free bytes.
void DrawPanel(int number, int32_t top);
// Makes panel number the active one: its drive and directory current, both path bars and both
// lists drawn again. Activating the active panel only draws the swap button's face.
void ActivatePanel(int number);
// The REFRESH button: the panel is read again from the disk.
void RefreshPanel(int number);
// Files/dirs and bytes of the whole listing, in the info box under the panel.
void DrawListingTotals(int number);
// Selected files/dirs and their bytes, in the info box under the panel.
void DrawSelectionSummary(int number);
// Rows at the panel's top, then (after a frame) its scroll bar and selection summary: the
// redraw after marks or a listing changed without a reading.
void ShowMarks(int number);
// The exchange button's face for the active panel.
void DrawSwapButtonFace();

// The current directory of the current drive as a full path ("E:\", "E:\WORK") into out;
// false (out untouched) when DOS cannot tell it or it does not fit.
[[nodiscard]] bool CurrentPath(char* out, int32_t size);

// The panel refresh operations the file commands share.
// Rows from the active panel's top, its scroll bar and summary, without reading the disk.
void RedrawActivePanel();
// The active panel read again, keeping its top where the new count allows.
void RereadActivePanel();
// The same for the other panel; then the active panel's drive is made current again.
void RereadPassivePanel();
// Both panels read again after a program that may have changed their files, each keeping its
// top where the new count allows and the marks of the entries still there (a panel without a
// directory stays as it is); then the active panel's drive is current again.
void RereadBothPanels();

}  // namespace display

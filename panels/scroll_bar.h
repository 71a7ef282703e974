#pragma once
// A panel's scroll bar: the thumb's geometry, drawing, dragging and paging, and the two jump
// buttons.
#include <cstdint>

namespace scrollbar {

constexpr int32_t kTrackY = 49;
constexpr int32_t kTrackLength = 294;
constexpr int32_t kTrackWidth = 7;
constexpr int32_t kMinThumb = 10;
// Frames a held page press waits before it repeats once a frame.
constexpr int32_t kRepeatAfter = 20;

struct Thumb {
  int32_t position;  // screen y of the thumb's top
  int32_t length;    // pixels
};

enum Look : int { kNormal = 0, kPressed = 1 };

// The thumb for a listing of count entries shown from top, computed in single precision as the
// scroll bar has always done (count 100: length 73, at 49 for top 0 and 270 for top 75).
[[nodiscard]] Thumb ThumbGeometry(int32_t count, int32_t top);
// The top a dragged thumb at screen y position gives; not the inverse of ThumbGeometry (count
// 1000: the lowest thumb gives top 966).
[[nodiscard]] int32_t DragTop(int32_t count, int32_t position);
// top held within 0 .. count - 25.
[[nodiscard]] int32_t LimitTop(int32_t top, int32_t count);

void DrawVLine(int32_t x, int32_t y, int32_t length, uint8_t colour);
void DrawScrollBar(int number, int32_t position, int32_t length, int look);
// ThumbGeometry of the panel's count and top, drawn normal.
void DrawBarAtTop(int number);

// A left press on the track: a page up or down (repeated while held), or the thumb dragged.
void DragScrollBar(int number);
// The jump buttons: first page, last page.
void ScrollToTop(int number);
void ScrollToEnd(int number);
// The wheel and the cursor keys: the list moved by rows (negative: towards the first entry),
// within the jump buttons' limits; list and bar drawn again only when the top changed.
void ScrollBy(int number, int32_t rows);

}  // namespace scrollbar

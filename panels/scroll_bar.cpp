// The scroll bars of the panels.
#include "base/modal.h"
#include "panels/scroll_bar.h"

#include "panels/display.h"
#include "panels/panel.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace scrollbar {
namespace {

constexpr int32_t kCapHeight = 5;
constexpr int32_t kHighestTop = 332;
constexpr int32_t kLowestBottom = 338;
constexpr int32_t kJumpTopY = 37;
constexpr int32_t kJumpEndY = 345;
constexpr int32_t kJumpW = 11;
constexpr int32_t kJumpH = 10;

// Converts toward zero, as a plain cast does: 73.5 becomes 73 and 2.9 becomes 2.
int32_t Truncate(float value) { return static_cast<int32_t>(value); }

void DrawList(int number) { display::DrawPanel(number, panel::Get(number).top); }

// Is the pointer over the list, where the list must be drawn before the pointer?
bool PointerOverList(int number, int32_t x) {
  return number == 1 ? x < 294 : (x >= 323 && x < 629);
}

// A page press: one page at once, then one a frame once the press has lasted long enough, until
// the thumb reaches the pointer or the button is let go.
void Page(int number, int32_t direction) {
  panel::Panel& p = panel::Edit(number);
  const mouse::Input& input = mouse::State();
  // Moves the top by one page of 25 rows, clamped by LimitTop, then redraws the bar from the new
  // top.
  auto pageStep = [&] {
    p.top = LimitTop(p.top + direction * panel::kVisibleRows, p.count);
    mouse::HideCursor();
    const Thumb t = ThumbGeometry(p.count, p.top);
    DrawScrollBar(number, t.position, t.length, kNormal);
    // The list goes before the pointer: the pointer may have wandered over it.
    DrawList(number);
    mouse::UpdateCursor();
  };
  // True while the pointer is still past the thumb's near end in the paging direction.
  auto beyondThumb = [&] {
    const Thumb t = ThumbGeometry(p.count, p.top);
    return direction < 0 ? input.y < t.position : input.y > t.position + t.length;
  };
  pageStep();
  int32_t presses = 0;
  // Each loop pass is one frame and counts in presses. The repeat stops as soon as the thumb
  // covers the pointer. Later steps wait until presses exceeds kRepeatAfter, so a short click
  // pages only once.
  while (input.buttons == 1) {
    vesa::WaitFrame();
    mouse::PollMouse();
    ++presses;
    if (!beyondThumb()) break;
    if (presses > kRepeatAfter) pageStep();
  }
  modal::WaitNoButtons();
}

void Drag(int number, Thumb thumb) {
  panel::Panel& p = panel::Edit(number);
  const mouse::Input& input = mouse::State();
  const int32_t start = thumb.position;
  DrawScrollBar(number, start, thumb.length, kPressed);
  const int32_t lowest = kTrackY;
  const int32_t highest = kTrackY + kTrackLength - thumb.length;
  // This is the pointer's offset within the thumb. Subtracting it keeps the thumb from jumping to
  // put its top under the pointer.
  const int32_t grip = input.y - start;
  int32_t last = start;
  int32_t position = start;
  mouse::HideCursor();
  mouse::UpdateCursor();
  int32_t drawnX = input.x, drawnY = input.y;
  auto cursor = [&] {
    mouse::UpdateCursor();
    drawnX = input.x;
    drawnY = input.y;
  };
  while (input.buttons == 1) {
    mouse::PollMouse();
    position = input.y - grip;
    if (position < lowest) position = lowest;
    if (position > highest) position = highest;
    // p.top follows every poll, so the list is always drawn from the current position.
    p.top = DragTop(p.count, position);
    vesa::WaitFrame();
    // Redraws only when the pointer moved vertically and the clamped position changed. A pure
    // sideways move only redraws the pointer.
    if (input.y != drawnY && position != last) {
      last = position;
      mouse::HideCursor();
      DrawScrollBar(number, position, thumb.length, kPressed);
      // Whatever is drawn last lies on top. Over the list the pointer goes after the list,
      // otherwise before it.
      if (PointerOverList(number, input.x)) {
        DrawList(number);
        cursor();
      } else {
        cursor();
        DrawList(number);
      }
    } else if (input.x != drawnX || input.y != drawnY) {
      cursor();
    }
  }
  // The thumb stays where it was let go until the bar is next drawn from the panel's top.
  mouse::HideCursor();
  const int32_t x = display::LayoutOf(number).trackX;
  vesa::FillRect(x, kTrackY, kTrackWidth, kTrackLength, colour::kBlack);
  DrawScrollBar(number, position, thumb.length, kNormal);
  DrawList(number);
  mouse::UpdateCursor();
}

void Jump(int number, bool toEnd) {
  panel::Panel& p = panel::Edit(number);
  const int32_t x = display::LayoutOf(number).jumpX;
  const int32_t y = toEnd ? kJumpEndY : kJumpTopY;
  mouse::HideCursor();
  skin::Put(skin::kMain, toEnd ? atlas::kJumpEndPressed : atlas::kJumpTopPressed, x, y);
  // The end position is count - 25, or 0 when everything fits.
  p.top = toEnd ? LimitTop(p.count - panel::kVisibleRows, p.count) : 0;
  DrawList(number);
  const Thumb t = ThumbGeometry(p.count, p.top);
  vesa::WaitFrame();
  DrawScrollBar(number, t.position, t.length, kNormal);
  modal::WaitLeftUp();
  mouse::HideCursor();
  skin::Put(skin::kMain, skin::Rect{x, y, kJumpW, kJumpH}, x, y);
}

}  // namespace

Thumb ThumbGeometry(int32_t count, int32_t top) {
  // With count 25 or fewer the thumb fills the whole track.
  if (count <= panel::kVisibleRows) return Thumb{kTrackY, kTrackLength};
  // Every step is kept in single precision: the figures must be those the bar always showed.
  const float beyond = static_cast<float>(count - panel::kVisibleRows);
  const float perEntry = 0.04f * beyond;
  const float divisor = perEntry + 1.0f;
  const float length = static_cast<float>(kTrackLength) / divisor;
  Thumb t{kTrackY, Truncate(length)};
  if (t.length < kMinThumb) t.length = kMinThumb;
  const float step = static_cast<float>(kTrackLength - t.length) / beyond;
  const float offset = static_cast<float>(top) * step;
  t.position = Truncate(static_cast<float>(kTrackY) + offset);
  return t;
}

int32_t DragTop(int32_t count, int32_t position) {
  // Example with count 50: the scale is 294 / 51 ≈ 5.765. Position 196 gives 147 / 5.765 ≈ 25.5,
  // truncated to 25.
  const float scale = static_cast<float>(kTrackLength) / static_cast<float>(count + 1);
  const int32_t top = Truncate(static_cast<float>(position - kTrackY) / scale);
  return LimitTop(top, count);
}

int32_t LimitTop(int32_t top, int32_t count) {
  // The upper clamp comes before the lower one. A count under 25 makes the upper bound negative,
  // and the lower clamp then turns it into 0.
  if (top > count - panel::kVisibleRows) top = count - panel::kVisibleRows;
  if (top < 0) top = 0;
  return top;
}

void DrawVLine(int32_t x, int32_t y, int32_t length, uint8_t colour) {
  if (length > 0) vesa::FillRect(x, y, 1, length, colour);
}

void DrawScrollBar(int number, int32_t position, int32_t length, int look) {
  const int32_t x = display::LayoutOf(number).trackX;
  int32_t top = position;
  // The top cap stays within the track, and the bottom cap stays at most 5 pixels above the
  // track's end at 343.
  if (top < kTrackY) top = kTrackY;
  if (top > kHighestTop) top = kHighestTop;
  int32_t bottom = position + length - kCapHeight;
  if (bottom > kLowestBottom) bottom = kLowestBottom;
  vesa::FillRect(x, kTrackY, kTrackWidth, kTrackLength, colour::kBlack);
  skin::Put(skin::kMain, atlas::kThumbTopCap, x, top);
  skin::Put(skin::kMain, atlas::kThumbBottomCap, x, bottom);
  // The edge lines run only between the two 5-pixel caps. With a thumb of 10 pixels or less,
  // DrawVLine draws nothing.
  DrawVLine(x, top + kCapHeight, length - 2 * kCapHeight, colour::kEdgeLight);
  DrawVLine(x + kTrackWidth - 1, top + kCapHeight, length - 2 * kCapHeight, colour::kEdgeDark);
  if (length > 2) {
    vesa::FillRect(x + 1, top + 1, kTrackWidth - 2, length - 2,
                   look == kPressed ? colour::kThumbDragged : colour::kStatus);
  }
}

void DrawBarAtTop(int number) {
  const panel::Panel& p = panel::Get(number);
  const Thumb t = ThumbGeometry(p.count, p.top);
  DrawScrollBar(number, t.position, t.length, kNormal);
}

void DragScrollBar(int number) {
  const panel::Panel& p = panel::Get(number);
  // When the listing fits there is nothing to page or drag, so the press is ignored.
  if (p.count <= panel::kVisibleRows) return;
  mouse::HideCursor();
  const Thumb t = ThumbGeometry(p.count, p.top);
  const int32_t y = mouse::State().y;
  if (y < t.position) {
    Page(number, -1);
  } else if (y > t.position + t.length) {
    Page(number, +1);
  } else {
    Drag(number, t);
  }
}

void ScrollToTop(int number) { Jump(number, false); }

void ScrollToEnd(int number) { Jump(number, true); }

void ScrollBy(int number, int32_t rows) {
  panel::Panel& p = panel::Edit(number);
  const int32_t top = LimitTop(p.top + rows, p.count);
  // An unchanged top, for example at either end of the list, skips both redraws.
  if (top == p.top) return;
  p.top = top;
  mouse::HideCursor();
  DrawList(number);
  DrawBarAtTop(number);
}

}  // namespace scrollbar

// The scroll bar: thumb geometry, the drag formula, paging with its repeat, the jump buttons.
#include "panels/scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "panels/display.h"
#include "tests/unit/panel_fixture.h"

namespace {

using paneltest::PanelFixture;

// The track runs from y 49 for 294 pixels and 25 rows show. Length is 294 * 25 / count, cut down,
// at least 10, and the whole track for 25 entries or fewer: 100 gives 73. Position is 49 + (294 -
// length) * top / (count - 25): 100 at top 75 gives 270, 26 at top 1 gives 61.
TEST(ThumbGeometry, SinglePrecisionFigures) {
  struct Case {
    int32_t count, top, position, length;
  } cases[] = {
      {100, 0, 49, 73},  {100, 75, 270, 73}, {1000, 0, 49, 10},  {25, 0, 49, 294},
      {0, 0, 49, 294},   {-1, 0, 49, 294},   {26, 1, 49 + 294 - 282, 282},
      {1000, 975, 333, 10},
  };
  for (const Case& c : cases) {
    const scrollbar::Thumb t = scrollbar::ThumbGeometry(c.count, c.top);
    EXPECT_EQ(t.length, c.length) << c.count << " " << c.top;
    EXPECT_EQ(t.position, c.position) << c.count << " " << c.top;
  }
}

TEST(DragTop, TheDragFormulaAndItsLimits) {
  // The lowest thumb of a 1000-entry listing reaches 966, not 975.
  EXPECT_EQ(scrollbar::DragTop(1000, 343 - 10), 966);
  EXPECT_EQ(scrollbar::DragTop(1000, 49), 0);
  // LimitTop keeps a top between 0 and count - 25.
  EXPECT_EQ(scrollbar::DragTop(100, 343 - 73), 75);
  EXPECT_EQ(scrollbar::DragTop(100, 49), 0);
  EXPECT_EQ(scrollbar::LimitTop(-3, 10), 0);
  EXPECT_EQ(scrollbar::LimitTop(80, 100), 75);
}

class ScrollTest : public PanelFixture {};

TEST_F(ScrollTest, AHeldPagePressRepeatsAfterTwentyOneRetraces) {
  FillFiles(1, 100);
  std::vector<int32_t> tops;
  paneltest::CurrentScript().watch = [&](int64_t) { tops.push_back(panel::Get(1).top); };
  Now(299, 300, 1);  // below the thumb (49 .. 122)
  At(40, 299, 300, 0);
  scrollbar::DragScrollBar(1);
  ASSERT_GE(tops.size(), 24u);
  // The first press pages at once and the top then holds for 21 frames before paging each frame.
  // At top 75 the thumb spans 270 to 343 and covers y 300, so paging stops.
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(tops[i], 25) << "frame " << i + 1;
  EXPECT_EQ(tops[21], 50);
  EXPECT_EQ(tops[22], 75);
  // At the end the thumb covers the pointer and paging stops.
  EXPECT_EQ(tops.back(), 75);
  EXPECT_EQ(Cells(4, 52, 12), "f75");
  EXPECT_EQ(mouse::State().buttons, 0);
}

TEST_F(ScrollTest, APagePressAboveTheThumbPagesUp) {
  FillFiles(1, 100);
  panel::Edit(1).top = 60;
  Now(299, 60, 1);
  At(3, 299, 60, 0);
  scrollbar::DragScrollBar(1);
  // At top 60 the thumb starts near y 225, below the pointer, so one page up gives 60 - 25 = 35.
  EXPECT_EQ(panel::Edit(1).top, 35);
}

TEST_F(ScrollTest, DraggingTheThumbToTheBottomStopsAtTheFormulasTop) {
  FillFiles(1, 190);
  const scrollbar::Thumb t = scrollbar::ThumbGeometry(190, 0);
  Now(299, t.position + 2, 1);
  // Moves 20 pixels a frame from just inside the thumb, far past the track's end, so the drag ends
  // at the lowest thumb position.
  for (int f = 1; f < 20; ++f) At(f, 299, t.position + 2 + 20 * f, 1);
  At(25, 299, 470, 0);
  scrollbar::DragScrollBar(1);
  const int32_t expected = scrollbar::DragTop(190, 343 - t.length);
  EXPECT_EQ(panel::Edit(1).top, expected);
  EXPECT_EQ(Cells(4, 52, 12), "f" + std::to_string(expected));
}

TEST_F(ScrollTest, AShortListingIgnoresTheTrack) {
  FillFiles(1, 25);
  Now(299, 300, 1);
  At(2, 299, 300, 0);
  scrollbar::DragScrollBar(1);
  EXPECT_EQ(panel::Edit(1).top, 0);
  // With all rows showing, the call returns without waiting a single retrace.
  EXPECT_EQ(paneltest::CurrentScript().frame, 0);
}

TEST_F(ScrollTest, JumpButtonsGoToTheFirstAndLastPage) {
  struct Case {
    int count;
    int32_t endTop;
  } cases[] = {{100, 75}, {10, 0}, {26, 1}};
  for (const Case& c : cases) {
    FillFiles(2, c.count);
    scrollbar::ScrollToEnd(2);
    EXPECT_EQ(panel::Edit(2).top, c.endTop);
    scrollbar::ScrollToTop(2);
    EXPECT_EQ(panel::Edit(2).top, 0);
    EXPECT_EQ(Cells(339, 52, 12), "f0");
  }
}

TEST_F(ScrollTest, TheThumbIsDrawnWithItsCapsEdgesAndFill) {
  // Pixels are read at fixed points above, on both edges of, inside and below the thumb; only the
  // fill changes when the thumb is pressed.
  scrollbar::DrawScrollBar(1, 100, 40, scrollbar::kNormal);
  EXPECT_EQ(Pixel(296, 60), 0);            // track above the thumb
  EXPECT_EQ(Pixel(296, 120), 35);          // left edge
  EXPECT_EQ(Pixel(302, 120), 29);          // right edge
  EXPECT_EQ(Pixel(299, 120), 32);          // fill
  scrollbar::DrawScrollBar(1, 100, 40, scrollbar::kPressed);
  EXPECT_EQ(Pixel(299, 120), 31);
  EXPECT_EQ(Pixel(299, 145), 0);           // below the thumb
}

}  // namespace

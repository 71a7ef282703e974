// The viewer's search in a line's cells and the columns its sideways view starts at.
#include "ui/viewer_search.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ViewerSearch, FindsTextIgnoringCaseFromAColumnOn) {
  const struct {
    const char* cells;
    const char* text;
    int from;
    int found;
  } cases[] = {
      {"a Needle and a needle", "needle", 0, 2},  {"a Needle and a needle", "NEEDLE", 3, 15},
      {"a Needle and a needle", "needle", 16, -1}, {"needle", "needle", 0, 0},
      {"needl", "needle", 0, -1},                 {"", "x", 0, -1},
      {"abc", "", 0, -1},                         {"abc", "c", 5, -1},
      {"\x84rger \x84RGER", "\x84R", 1, 6},       // letters past ASCII compare as they are
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewersearch::FindIn(c.cells, c.text, c.from), c.found) << c.cells << " / " << c.text;
  }
}

TEST(ViewerSearch, TheViewStartsWhereTheHitFits) {
  const struct {
    int column, length, left;
  } cases[] = {
      {0, 6, 0}, {73, 6, 0}, {74, 6, 8}, {90, 6, 24}, {400, 3, 328}, {10, 200, 8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(viewersearch::LeftShowing(c.column, c.length, 79, 8), c.left) << c.column;
  }
}

TEST(ViewerSearch, TabsSpreadToTheirBlanksWithinTheBuffer) {
  char out[16];
  EXPECT_EQ(viewersearch::SpreadTabs("a\tb", out, sizeof out), 6);
  EXPECT_EQ(std::string(out), "a    b");
  EXPECT_EQ(viewersearch::SpreadTabs("\t\t\tx", out, sizeof out), 13);
  EXPECT_EQ(std::string(out), "            x");
  // A fourth tab's blanks and the zero would not fit: cut before it.
  EXPECT_EQ(viewersearch::SpreadTabs("\t\t\t\tx", out, sizeof out), 12);
  EXPECT_EQ(std::string(out), "            ");
}

}  // namespace

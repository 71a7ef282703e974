#pragma once
// The program's icon, drawn for each size it is shown at: a window of the program with its dark
// title bar and close box, the two navy panels side by side with a middle column between them,
// directory and file rows, a selected pair, and the button grid below. Small sizes keep only what
// still reads at that size, and the smallest is drawn pixel by pixel.
#include <cstdint>
#include <vector>

namespace skinart {

// The sizes the icon is drawn at, in pixels (square).
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

// One filled rectangle in palette colour; the icon is its rectangles painted in order over a
// transparent ground.
struct IconRect {
  int x, y, w, h;
  uint8_t colour;
};

// The icon at size x size pixels. Every rectangle lies inside the square.
[[nodiscard]] std::vector<IconRect> IconRects(int size);

}  // namespace skinart

// The icon's drawing.
#include "art/skin/icon_art.h"

#include <algorithm>

#include "art/skin/canvas.h"

namespace skinart {
namespace {

// The 16-pixel icon, one character a pixel: '.' transparent, and the colours below.
constexpr const char* kSmallest[16] = {
    "................",
    "kkkkkkkkkkkkkkkk",
    "krtttttttttttaak",
    "kccccccccccccccK",
    "kffffffccffffffK",
    "kfgggffccfggggfK",
    "kffffffccffffffK",
    "kswwwwsccfwwwffK",
    "kffffffccffffffK",
    "kfwwfffccfwwwwfK",
    "kffffffccswwwssK",
    "kffffffccffffffK",
    "kccccccccccccccK",
    "khhhhdhhhhdhhhhK",
    "kkkkkkkkkkkkkkkk",
    "................",
};

uint8_t SmallestColour(char c) {
  switch (c) {
    case 'k': return ink::kOuterDark;
    case 'K': return ink::kDeepShadow;  // the lit window's right edge
    case 'r': return ink::kRed;
    case 't': return ink::kStatus;
    case 'a': return ink::kChromeLight;
    case 'c': return ink::kFace;
    case 'h': return ink::kHighlight;
    case 'd': return ink::kShadow;
    case 'f': return ink::kPanel;
    case 'g': return 5;  // directory rows
    case 'w': return ink::kWhite;
    default: return 28;  // 's': the selected rows' bar
  }
}

std::vector<IconRect> Smallest() {
  std::vector<IconRect> rects;
  for (int y = 0; y < 16; ++y) {
    // Runs of one colour become one rectangle.
    for (int x = 0; x < 16;) {
      const char c = kSmallest[y][x];
      int end = x + 1;
      while (end < 16 && kSmallest[y][end] == c) ++end;
      if (c != '.') {
        rects.push_back({x, y, end - x, 1, SmallestColour(c)});
      }
      x = end;
    }
  }
  return rects;
}

// The drawing at any larger size, in units of a 256-pixel icon rounded to whole pixels.
class Drawing {
 public:
  explicit Drawing(int size) : size_(size) {}

  // A length in units as pixels; lines keep at least one pixel.
  [[nodiscard]] int At(int units) const { return (units * size_ + 128) / 256; }
  [[nodiscard]] int Line(int units) const { return std::max(1, At(units)); }
  [[nodiscard]] int size() const { return size_; }

  void Fill(int x, int y, int w, int h, uint8_t colour) {
    if (w > 0 && h > 0) rects_.push_back({x, y, w, h, colour});
  }
  // A raised surface: light from the top left, one line each side (a softer light where the
  // lines are a good part of the surface).
  void Raised(int x, int y, int w, int h, int line) {
    Fill(x, y, w, h, size_ >= 64 ? ink::kHighlight : ink::kInnerLight);
    Fill(x + line, y + line, w - line, h - line, ink::kShadow);
    Fill(x + line, y + line, w - 2 * line, h - 2 * line, ink::kFace);
  }

  std::vector<IconRect> Take() { return std::move(rects_); }

 private:
  int size_;
  std::vector<IconRect> rects_;
};

// One panel: the dark path bar on top at the larger sizes, then rows of names of differing
// lengths: directories in green, a selected pair on its bar, files in white.
void Panel(Drawing& d, int x, int y, int w, int h, int line, bool right) {
  d.Fill(x, y, w, h, ink::kOuterDark);
  x += line;
  y += line;
  w -= 2 * line;
  h -= 2 * line;
  d.Fill(x, y, w, h, ink::kPanel);
  const int pad = d.Line(6);
  if (d.size() >= 48) {
    const int bar = d.Line(12);
    d.Fill(x, y, w, bar, ink::kBlack);
    d.Fill(x + w - pad - d.At(60), y + (bar - d.Line(4)) / 2, d.At(60), d.Line(4), ink::kWhite);
    y += bar;
    h -= bar;
  }
  const int pitch = std::max(3, d.At(16));
  const int thickness = std::max(1, d.At(7));
  // The names' lengths in units of a panel a hundred wide; left and right panels differ.
  static constexpr int kLeft[] = {56, 44, 70, 62, 48, 74, 40, 66, 52};
  static constexpr int kRight[] = {48, 64, 58, 40, 72, 50, 68, 44, 60};
  const int* lengths = right ? kRight : kLeft;
  const int rows = std::min(9, (h - pad) / pitch);
  // The selected pair lower in the right panel, where it has the rows.
  const int selectedFrom = std::max(0, std::min(right ? 4 : 2, rows - 2));
  for (int row = 0, top = y + pad; row < rows; top += pitch, ++row) {
    const bool selected = row == selectedFrom || row == selectedFrom + 1;
    const uint8_t colour = row < 2 ? uint8_t{5} : ink::kWhite;
    if (selected) d.Fill(x, top - (pitch - thickness) / 2, w, pitch, 28);
    d.Fill(x + pad, top, std::max(1, (w - 2 * pad) * lengths[row] / 100), thickness, colour);
  }
}

std::vector<IconRect> Larger(int size) {
  Drawing d(size);
  const int line = d.Line(3);
  const int left = d.At(8);
  const int top = d.At(20);
  const int width = size - 2 * left;
  const int height = size - top - d.At(12);
  // The window's outer line and chrome.
  d.Fill(left, top, width, height, ink::kOuterDark);
  const int x = left + line;
  const int y = top + line;
  const int w = width - 2 * line;
  const int h = height - 2 * line;
  d.Fill(x, y, w, h, ink::kFace);
  // The title bar: the close box's red cross on the left, a button on the right.
  const int title = d.At(26);
  d.Fill(x, y, w, title, ink::kStatus);
  const int box = title - 2 * line;
  if (box >= 12) {
    d.Raised(x + line, y + line, box, box, line);
    const int cross = std::max(2, box / 4);
    for (int i = line; i + cross <= box - line; ++i) {
      d.Fill(x + line + i, y + line + i, cross, cross, ink::kRed);
      d.Fill(x + line + box - i - cross, y + line + i, cross, cross, ink::kRed);
    }
  } else {
    // Too small for the cross: the box is its red.
    d.Fill(x + line, y + line, box, box, ink::kRed);
  }
  d.Raised(x + w - line - d.At(48), y + line, d.At(48), box, line);
  // The button grid below: two rows of three, one row where two would be mere lines.
  const int gap = d.Line(6);
  const int rows = size >= 48 ? 2 : 1;
  const int buttons = d.At(24) * rows;
  const int gridTop = y + h - buttons;
  const int columns = 3;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < columns; ++col) {
      const int bx = x + w * col / columns;
      const int bw = x + w * (col + 1) / columns - bx;
      const int by = gridTop + buttons * row / rows;
      const int bh = gridTop + buttons * (row + 1) / rows - by;
      d.Raised(bx, by, bw, bh, line);
      if (size >= 64) d.Fill(bx + bw / 3, by + bh / 2 - line / 2, bw / 3, line, ink::kLabel);
    }
  }
  // The two panels with the middle column between them.
  const int panelsTop = y + title + gap;
  const int panelsHeight = gridTop - gap - panelsTop;
  const int middle = d.At(26);
  const int panelWidth = (w - 2 * gap - middle) / 2;
  Panel(d, x + gap, panelsTop, panelWidth, panelsHeight, line, false);
  Panel(d, x + w - gap - panelWidth, panelsTop, panelWidth, panelsHeight, line, true);
  // The middle column's small buttons.
  const int mx = x + gap + panelWidth + gap;
  const int mw = w - 2 * gap - 2 * panelWidth - 2 * gap;
  if (size >= 48) {
    const int step = d.At(22);
    for (int by = panelsTop; by + step <= panelsTop + panelsHeight / 2; by += step + gap) {
      d.Raised(mx, by, mw, step, line);
    }
  }
  return d.Take();
}

}  // namespace

std::vector<IconRect> IconRects(int size) { return size <= 16 ? Smallest() : Larger(size); }

}  // namespace skinart

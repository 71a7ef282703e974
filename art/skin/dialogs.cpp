// Pieces of the dialogs: the frame every dialog shares, buttons, check boxes, arrow buttons and
// the tick marks. The frame's rows from the edge inwards are 5, 21, 40, 40 and the body 32 (26,
// 26 on the bottom and right): the run box draws its middle from these same bands.
#include "art/skin/pictures.h"

namespace skinart {

void DrawDialogFrame(Canvas& c, Rect r) {
  Frame(c, r, 5, 5);
  Frame(c, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, ink::kPanel, ink::kPanel);
  Frame(c, {r.x + 2, r.y + 2, r.w - 4, r.h - 4}, ink::kHighlight, ink::kShadow);
  Frame(c, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, ink::kHighlight, ink::kShadow);
  c.Fill({r.x + 4, r.y + 4, r.w - 8, r.h - 8}, ink::kStatus);
}

void DrawDialogButton(Canvas& c, Rect r, const char* label, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  DrawCentred(c, r, label, ink::kLabel, Face::kProportional, s, s);
}

// An empty check box: the black field with a sunken ring outside it.
void DrawCheckBox(Canvas& c, int x, int y) { SunkenField(c, {x, y, 12, 12}, ink::kBlack); }

void DrawArrowButton(Canvas& c, Rect r, bool up, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  const int cx = r.x + r.w / 2 + s;
  if (up) {
    Arrow(c, cx, r.y + 5 + s, 5, Direction::kUp, ink::kLabel);
  } else {
    Arrow(c, cx, r.y + r.h - 6 + s, 5, Direction::kDown, ink::kLabel);
  }
}

void DrawMultiArrowButton(Canvas& c, Rect r, int count, bool up, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  // count small triangles side by side; four of them also get a bar: to the very end.
  const int step = 9;
  const int width = step * (count - 1) + 7;
  const int x0 = r.x + (r.w - width) / 2 + 3 + s;
  const int top = r.y + (count == 4 ? 6 : 5) + s;
  for (int i = 0; i < count; ++i) {
    if (up) {
      Arrow(c, x0 + i * step, top, 4, Direction::kUp, ink::kLabel);
    } else {
      Arrow(c, x0 + i * step, top + 4, 4, Direction::kDown, ink::kLabel);
    }
  }
  if (count == 4) {
    c.HLine(x0 - 3, up ? top - 2 : top + 6, width, ink::kLabel);
  }
}

void DrawTick(Canvas& c, int x, int y, bool check) {
  c.Fill({x, y, 12, 12}, ink::kBlack);
  if (check) {
    // A check mark, two pixels thick.
    for (int i = 0; i < 3; ++i) {
      c.Set(x + 2 + i, y + 5 + i, ink::kAmber);
      c.Set(x + 2 + i, y + 6 + i, ink::kAmber);
    }
    for (int i = 0; i < 6; ++i) {
      c.Set(x + 5 + i, y + 7 - i, ink::kAmber);
      c.Set(x + 5 + i, y + 8 - i, ink::kAmber);
    }
    return;
  }
  for (int i = 0; i < 8; ++i) {
    c.Set(x + 2 + i, y + 2 + i, ink::kAmber);
    c.Set(x + 3 + i, y + 2 + i, ink::kAmber);
    c.Set(x + 9 - i, y + 2 + i, ink::kAmber);
    c.Set(x + 10 - i, y + 2 + i, ink::kAmber);
  }
}

}  // namespace skinart

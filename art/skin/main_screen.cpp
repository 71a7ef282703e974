// The main skin's visible screen: status line, path bars, panels, the middle column and the
// command grid. Every bevel is lit from the top left.
#include <array>

#include "art/skin/pictures.h"
#include "screen/atlas.h"

namespace skinart {
namespace {

constexpr std::array<std::array<const char*, 5>, 5> kGridLabels{{
    {"CHANGE DRIVE", "ROOT", "RELABEL", "OPTIONS", "EXIT"},
    {"READ", "SHOW", "PLAY", "EDIT TEXT", "EDIT BINARY"},
    {"COPY", "DELETE", "RENAME", "MOVE", "MAKE DIR"},
    {"ATTRIBUTES", "FIND", "LIST ARCHIVE", "EXTRACT ARCHIVE", "MAKE/ADD ARCHIVE"},
    {"DIR SIZE", "DRIVE INFO", "RUN", "SHELL", "FORMAT"},
}};

// A box for the info numbers: status colour with a one-pixel sunken ring outside it.
void InfoBox(Canvas& c, Rect r) {
  Frame(c, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}, ink::kShadow, ink::kHighlight);
  c.Fill(r, ink::kStatus);
}

// Column titles over a panel's list, as flat raised header cells like a list view's.
void ColumnTitles(Canvas& c, int x0) {
  // Text of a row starts 2 pixels into the list; byte n of the row sits at 8 (n - 1).
  struct Title {
    int from, to;
    const char* text;
  };
  const Title titles[] = {{0, 106, "FILENAME/ALIAS"},
                          {106, 172, "DATE"},
                          {172, 220, "ATTRIBUTE"},
                          {220, 294, "SIZE"}};
  for (const Title& t : titles) {
    const Rect cell{x0 + t.from, 37, t.to - t.from, 12};
    c.Fill(cell, ink::kFace);
    Frame(c, cell, ink::kHighlight, ink::kShadow);
    DrawCentred(c, cell, t.text, ink::kLabel, Face::kSmall);
  }
}

// One panel: frame of the list, header, scroll column and info row. x0 is 0 or 335.
void Panel(Canvas& c, int x0, const Rect& list, const Rect& track) {
  ColumnTitles(c, x0);
  // The list sits in a two-pixel well.
  Frame(c, {list.x - 2, list.y - 1, list.w + 3, list.h + 2}, ink::kShadow, ink::kHighlight);
  Frame(c, {list.x - 1, list.y, list.w + 1, list.h}, ink::kOuterDark, ink::kInnerLight);
  c.Fill(list, ink::kPanel);
  // The scroll column: jump buttons at both ends, the black track between them.
  const int sx = track.x - 2;
  DrawJumpButton(c, {sx, 37, 11, 10}, true, false);
  DrawJumpButton(c, {sx, 345, 11, 10}, false, false);
  Frame(c, {track.x - 1, track.y - 1, track.w + 2, track.h + 2}, ink::kShadow, ink::kHighlight);
  c.Fill(track, ink::kBlack);
  // Info row: totals left, selection right.
  const Rect totals{x0 + 50, 357, 112, 24};
  const Rect selection{x0 + 204, 357, 99, 24};
  InfoBox(c, totals);
  InfoBox(c, selection);
  const int labelRight = totals.x - 4;
  const int selRight = selection.x - 4;
  auto label = [&](int right, int y, const char* text) {
    DrawString(c, right - TextWidth(Face::kSmall, text), y + 4, text, ink::kLabel, Face::kSmall);
  };
  label(labelRight, 357, "FILES/DIRS:");
  label(labelRight, 370, "BYTES:");
  label(selRight, 357, "SELECTED:");
  label(selRight, 370, "BYTES:");
}

}  // namespace

void DrawGridButton(Canvas& c, Rect r, const char* label) {
  Raised(c, r);
  DrawCentred(c, r, label, ink::kLabel, Face::kProportional);
}

void DrawColumnButton(Canvas& c, Rect r, const char* label, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int shift = pressed ? 1 : 0;
  DrawCentred(c, r, label, ink::kLabel, Face::kSmall, shift, shift);
}

void DrawCloneButton(Canvas& c, Rect r, bool toRight, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  DrawCentred(c, {r.x, r.y + 3, r.w, 5}, "CLONE", ink::kLabel, Face::kSmall, s, s);
  // A shaft and head pointing at the panel that receives the clone.
  const int cy = r.y + 15 + s;
  const int cx = r.x + r.w / 2 + s;
  if (toRight) {
    c.HLine(cx - 9, cy, 12, ink::kLabel);
    Arrow(c, cx + 6, cy, 4, Direction::kRight, ink::kLabel);
  } else {
    c.HLine(cx - 3, cy, 12, ink::kLabel);
    Arrow(c, cx - 6, cy, 4, Direction::kLeft, ink::kLabel);
  }
}

void DrawChangeDrive(Canvas& c, Rect r, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  // A little disk drive above the words.
  const Rect drive{r.x + 7 + s, r.y + 9 + s, 16, 10};
  c.Fill(drive, ink::kDarkChrome);
  Frame(c, drive, ink::kShadow, ink::kOuterDark);
  c.HLine(drive.x + 3, drive.y + 4, 10, ink::kBlack);
  c.Set(drive.x + 12, drive.y + 7, ink::kGreenLight);
  DrawCentred(c, {r.x, r.y + 28, r.w, 5}, "CHANGE", ink::kLabel, Face::kSmall, s, s);
  DrawCentred(c, {r.x, r.y + 37, r.w, 5}, "DRIVE", ink::kLabel, Face::kSmall, s, s);
}

void DrawPathBar(Canvas& c, int x, int y, bool active) {
  const Rect bar{x, y, 264, 20};
  if (active) {
    c.Fill(bar, ink::kGreen);
    Frame(c, bar, ink::kGreenLight, ink::kGreenDark);
  } else {
    c.Fill(bar, ink::kFace);
    Frame(c, bar, ink::kHighlight, ink::kOuterDark);
    Frame(c, {x + 1, y + 1, 262, 18}, ink::kInnerLight, ink::kShadow);
  }
  SunkenField(c, {x + 3, y + 3, 258, 14}, ink::kBlack);
}

void DrawSwapButton(Canvas& c, Rect r, bool leftActive, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  const int cx = r.x + r.w / 2 + s;
  // TARGET points at the other panel, SOURCE at the active one.
  const Direction toTarget = leftActive ? Direction::kRight : Direction::kLeft;
  const Direction toSource = leftActive ? Direction::kLeft : Direction::kRight;
  auto arrow = [&](int y, Direction d) {
    c.HLine(cx - 8, y, 17, ink::kLabel);
    if (d == Direction::kRight) {
      Arrow(c, cx + 9, y, 4, d, ink::kLabel);
    } else {
      Arrow(c, cx - 9, y, 4, d, ink::kLabel);
    }
  };
  DrawCentred(c, {r.x, r.y + 5, r.w, 5}, "TARGET", ink::kLabel, Face::kSmall, s, s);
  arrow(r.y + 16 + s, toTarget);
  // SWAP between two crossing arrows in the middle.
  const int my = r.y + 38 + s;
  c.HLine(r.x + 4 + s, my - 7, r.w - 8, ink::kShadow);
  c.HLine(r.x + 4 + s, my - 6, r.w - 8, ink::kHighlight);
  DrawCentred(c, {r.x, my - 2, r.w, 5}, "SWAP", ink::kRed, Face::kSmall, s, 0);
  c.HLine(r.x + 4 + s, my + 6, r.w - 8, ink::kShadow);
  c.HLine(r.x + 4 + s, my + 7, r.w - 8, ink::kHighlight);
  arrow(r.y + 60 + s, toSource);
  DrawCentred(c, {r.x, r.y + 67, r.w, 5}, "SOURCE", ink::kLabel, Face::kSmall, s, s);
}

void DrawRefresh(Canvas& c, Rect r, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  DrawCentred(c, r, "REFRESH", ink::kLabel, Face::kSmall, s, s);
}

void DrawCloseBox(Canvas& c, Rect r, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  // A two-pixel cross with a soft shadow, lit like the bevel.
  for (int i = 0; i < 7; ++i) {
    const int x = r.x + 5 + i + s;
    const int y1 = r.y + 5 + i + s;
    const int y2 = r.y + 11 - i + s;
    c.Set(x + 1, y1 + 1, ink::kRedDark);
    c.Set(x + 1, y2 + 1, ink::kRedDark);
    c.Set(x, y1, ink::kRed);
    c.Set(x, y2, ink::kRed);
    c.Set(x + 1, y1, ink::kRed);
    c.Set(x + 1, y2, ink::kRed);
  }
}

void DrawAboutButton(Canvas& c, Rect r, bool pressed) {
  if (pressed) {
    Pressed(c, r);
  } else {
    Raised(c, r);
  }
  const int s = pressed ? 1 : 0;
  DrawCentred(c, r, "About", ink::kLabel, Face::kProportional, s, s - 1);
}

void DrawJumpButton(Canvas& c, Rect r, bool toTop, bool pressed) {
  if (pressed) {
    c.Fill(r, ink::kFacePressed);
    Frame(c, r, ink::kOuterDark, ink::kHighlight);
  } else {
    c.Fill(r, ink::kFace);
    Frame(c, r, ink::kHighlight, ink::kOuterDark);
  }
  const int s = pressed ? 1 : 0;
  const int cx = r.x + 5 + s;
  // A bar with a triangle against it: jump to the first or the last page.
  if (toTop) {
    c.HLine(cx - 3, r.y + 2 + s, 7, ink::kLabel);
    Arrow(c, cx, r.y + 4 + s, 4, Direction::kUp, ink::kLabel);
  } else {
    c.HLine(cx - 3, r.y + 7 + s, 7, ink::kLabel);
    Arrow(c, cx, r.y + 5 + s, 4, Direction::kDown, ink::kLabel);
  }
}

void DrawMainScreen(Canvas& c) {
  c.Fill({0, 0, kWidth, kHeight}, ink::kFace);

  // Top line: close box, status line, About.
  DrawCloseBox(c, atlas::kCloseBox, false);
  Frame(c, {17, 0, 577, 17}, ink::kShadow, ink::kHighlight);
  c.Fill(atlas::kStatusLine, ink::kStatus);
  DrawAboutButton(c, atlas::kAboutButton, false);

  // Path bars, REFRESH and the SELECT title over the middle column.
  DrawPathBar(c, atlas::kPathBarLeft.x, atlas::kPathBarLeft.y, false);
  DrawPathBar(c, atlas::kPathBarRight.x, atlas::kPathBarRight.y, false);
  DrawRefresh(c, atlas::kRefreshLeft, false);
  DrawRefresh(c, atlas::kRefreshRight, false);
  const Rect title = atlas::kSelectTitle;
  c.Fill(title, ink::kStatus);
  Frame(c, title, ink::kStatusLight, ink::kStatusDark);
  DrawCentred(c, title, "SELECT", ink::kText, Face::kSmall);

  Panel(c, 0, atlas::kLeftList, atlas::kScrollTrackLeft);
  Panel(c, 335, atlas::kRightList, atlas::kScrollTrackRight);

  // The middle column.
  DrawColumnButton(c, atlas::kAllButton, "ALL", false);
  DrawColumnButton(c, atlas::kNoneButton, "NONE", false);
  DrawColumnButton(c, atlas::kInvButton, "INV.", false);
  DrawColumnButton(c, atlas::kPatButton, "PAT.", false);
  DrawCloneButton(c, atlas::kCloneRightButton, true, false);
  DrawSwapButton(c, atlas::kSwapButton, false, false);
  DrawCloneButton(c, atlas::kCloneLeftButton, false, false);
  DrawChangeDrive(c, atlas::kChangeDriveButton, false);

  // The command grid on a dark ground, so each button stands apart.
  c.Fill({0, 383, kWidth, 97}, ink::kOuterDark);
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 5; ++row) {
      DrawGridButton(c, atlas::GridButton(col, row), kGridLabels[col][row]);
    }
  }
}

}  // namespace skinart

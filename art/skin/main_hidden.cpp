// The hidden pictures of the main skin, each at its atlas rectangle inside the areas that the
// program paints over at start-up.
#include "art/skin/pictures.h"
#include "screen/atlas.h"

namespace skinart {
namespace {

// The pointer: a black-outlined white arrow, tip at the top-left pixel; colour 0 around it.
constexpr const char* kPointerRows[16] = {
    "X...............", "XX..............", "XwX.............", "XwwX............",
    "XwwwX...........", "XwwwwX..........", "XwwwwwX.........", "XwwwwwwX........",
    "XwwwwwwwX.......", "XwwwwwXXXX......", "XwwXwwX.........", "XwX.XwwX........",
    "XX..XwwX........", "X....XwwX.......", ".....XwwX.......", "......XX........",
};

void DrawPointer(Canvas& c, Rect r) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const char p = kPointerRows[y][x];
      // The outline is the darkest non-zero colour, so it shows on black fields too.
      const uint8_t colour = p == 'X' ? ink::kLabel : p == 'w' ? ink::kWhite : ink::kBlack;
      c.Set(r.x + x, r.y + y, colour);
    }
  }
}

}  // namespace

void DrawGlyphSheet(Canvas& c) {
  const fontsource::Font& font = ScreenFont();
  const Rect sheet = atlas::kGlyphSheet;
  c.Fill(atlas::kGlyphRows, ink::kPanel);
  c.Fill(atlas::kGlyphLastRow, ink::kPanel);
  for (int code = 30; code <= 154; ++code) {
    const int row = (code - 30) / 30;
    const int x = sheet.x + 8 * (code - 30 - 30 * row);
    const int y = sheet.y + 12 * row;
    const fontsource::Glyph& g = font.glyphs[code];
    for (int gy = 0; gy < 12; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        const bool on = g.present && (g.rows[gy] & (0x80 >> gx)) != 0;
        c.Set(x + gx, y + gy, on ? ink::kGlyphInk : ink::kPanel);
      }
    }
  }
}

namespace {

// A text picture: the dialog body colour with one line of text, capitals starting at dy.
void TextPicture(Canvas& c, Rect r, const char* text, int dy, bool centred = false) {
  c.Fill(r, ink::kStatus);
  if (centred) {
    DrawCentred(c, {r.x, r.y + dy, r.w, CapHeight(Face::kCondensed)}, text, ink::kText,
                Face::kCondensed);
  } else {
    DrawString(c, r.x, r.y + dy, text, ink::kText, Face::kCondensed);
  }
  NoteFit(r, TextWidth(Face::kCondensed, text), text);
}

// The input field of the small dialog with its two-pixel sunken ring.
void DeepField(Canvas& c, Rect r) {
  Frame(c, {r.x - 2, r.y - 2, r.w + 4, r.h + 4}, ink::kShadow, ink::kHighlight);
  Frame(c, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}, ink::kShadow, ink::kHighlight);
  c.Fill(r, ink::kBlack);
}

// The thumb's caps: only their outer pixels survive the thumb fill.
void ThumbCaps(Canvas& c) {
  const Rect top = atlas::kThumbTopCap;
  c.Fill(top, ink::kStatus);
  c.HLine(top.x + 1, top.y, 5, 35);
  c.VLine(top.x, top.y + 1, 4, 35);
  c.VLine(top.x + 6, top.y + 1, 4, 29);
  c.Set(top.x, top.y, ink::kBlack);
  c.Set(top.x + 6, top.y, ink::kBlack);
  const Rect bottom = atlas::kThumbBottomCap;
  c.Fill(bottom, ink::kStatus);
  c.VLine(bottom.x, bottom.y, 4, 35);
  c.VLine(bottom.x + 6, bottom.y, 4, 29);
  c.HLine(bottom.x + 1, bottom.y + 4, 5, 29);
  c.Set(bottom.x, bottom.y + 4, ink::kBlack);
  c.Set(bottom.x + 6, bottom.y + 4, ink::kBlack);
}

// MORE with an arrow to the left or right, in the small face.
void MoreMark(Canvas& c, Rect r, bool left) {
  c.Fill(r, ink::kStatus);
  const int textWidth = TextWidth(Face::kSmall, "MORE");
  if (left) {
    Arrow(c, r.x + 1, r.y + 2, 3, Direction::kLeft, ink::kText);
    c.HLine(r.x + 3, r.y + 2, 4, ink::kText);
    DrawString(c, r.x + 9, r.y, "MORE", ink::kText, Face::kSmall);
  } else {
    DrawString(c, r.x + r.w - 10 - textWidth, r.y, "MORE", ink::kText, Face::kSmall);
    c.HLine(r.x + r.w - 8, r.y + 2, 4, ink::kText);
    Arrow(c, r.x + r.w - 2, r.y + 2, 3, Direction::kRight, ink::kText);
  }
}

// The viewer's frame pieces: the ends of its top edge (rows 40, 32, 26) and of its bottom bar
// (40, then 32, then 26 on the last screen row), lit from the top left.
void ViewerPieces(Canvas& c) {
  const Rect tl = atlas::kViewerCornerLeft;
  const Rect tr = atlas::kViewerCornerRight;
  for (int i = 0; i < 4; ++i) {
    const uint8_t rows[4] = {ink::kHighlight, ink::kStatus, ink::kShadow, ink::kPanel};
    c.HLine(tl.x, tl.y + i, 4, rows[i]);
    c.HLine(tr.x, tr.y + i, 4, rows[i]);
  }
  c.VLine(tl.x, tl.y, 3, ink::kHighlight);
  c.VLine(tr.x + 3, tr.y, 3, ink::kShadow);
  c.Set(tr.x + 3, tr.y, ink::kHighlight);

  const Rect bl = atlas::kViewerBorderLeft;
  const Rect br = atlas::kViewerBorderRight;
  // Row 0 lies at screen y 436 (the text background), row 1 is the bar's lit top edge (437),
  // rows 2 to 42 its body, row 43 the last screen row (479); rows 44 and 45 fall off the screen.
  // Row 45 lies one line below the list area, on the visible screen: it is left as the screen has
  // it (the viewer never shows it).
  c.Fill({bl.x, bl.y, bl.w, bl.h - 1}, ink::kStatus);
  c.Fill({br.x, br.y, br.w, br.h - 1}, ink::kStatus);
  c.HLine(bl.x, bl.y, 4, ink::kPanel);
  c.HLine(br.x, br.y, 4, ink::kPanel);
  c.HLine(bl.x, bl.y + 1, 4, ink::kHighlight);
  c.HLine(br.x, br.y + 1, 4, ink::kHighlight);
  c.VLine(bl.x, bl.y + 1, 42, ink::kHighlight);
  c.VLine(br.x + 3, br.y + 2, 42, ink::kShadow);
  c.HLine(bl.x + 1, bl.y + 43, 3, ink::kShadow);
  c.HLine(br.x, br.y + 43, 4, ink::kShadow);
  c.HLine(bl.x, bl.y + 44, 4, ink::kPanel);
  c.HLine(br.x, br.y + 44, 4, ink::kPanel);
}

// Change Drive: Ok and Cancel on the left, the arrows beside the drive field, title and hint.
void DriveBox(Canvas& c) {
  const Rect box = atlas::kDriveBox;
  DrawDialogFrame(c, box);
  DrawDialogButton(c, {box.x + 7, box.y + 7, 69, 25}, "Ok", false);
  DrawDialogButton(c, {box.x + 7, box.y + 36, 69, 25}, "Cancel", false);
  DrawArrowButton(c, atlas::kUpArrow, true, false);
  DrawArrowButton(c, atlas::kDownArrow, false, false);
  SunkenField(c, {424, 313, 136, 12}, ink::kBlack);
  const Rect title{447, box.y + 8, box.x + box.w - 5 - 447, 12};
  DrawCentred(c, title, "Change Drive", ink::kWhite, Face::kProportional);
  NoteFit(title, TextWidth(Face::kProportional, "Change Drive"), "Change Drive");
  c.HLine(title.x, title.y + 14, title.w, ink::kStatusDark);
  c.HLine(title.x, title.y + 15, title.w, ink::kStatusLight);
  const Rect hint{447, 329, box.x + box.w - 5 - 447, 8};
  DrawCentred(c, hint, "Use selector", ink::kText, Face::kCondensed);
  DrawCentred(c, {hint.x, hint.y + 10, hint.w, 8}, "or keyboard", ink::kText, Face::kCondensed);
}

void SmallDialog(Canvas& c) {
  const Rect box = atlas::kSmallDialog;
  DrawDialogFrame(c, box);
  DrawDialogButton(c, {box.x + 7, box.y + 7, 69, 25}, "Ok", false);
  DrawDialogButton(c, {box.x + 7, box.y + 36, 69, 25}, "Cancel", false);
  DeepField(c, {box.x + 90, box.y + 43, 115, 13});
}

void AttributesDialog(Canvas& c) {
  const Rect box = atlas::kAttributesDialog;
  DrawDialogFrame(c, box);
  DrawDialogButton(c, {box.x + 7, box.y + 7, 69, 25}, "Ok", false);
  DrawDialogButton(c, {box.x + 7, box.y + 38, 69, 25}, "All", false);
  DrawDialogButton(c, {box.x + 7, box.y + 69, 69, 25}, "Cancel", false);
  const Rect heading{atlas::kTickCross.x - 4, box.y + 7, box.x + box.w - atlas::kTickCross.x, 12};
  DrawCentred(c, heading, "ATTRIBUTES", ink::kWhite, Face::kProportional);
  c.HLine(heading.x, heading.y + 14, heading.w, ink::kStatusDark);
  c.HLine(heading.x, heading.y + 15, heading.w, ink::kStatusLight);
  const char* labels[4] = {"Read-Only", "System (+hidden)", "Hidden", "Archive"};
  for (int i = 0; i < 4; ++i) {
    const int y = atlas::kTickCross.y + 17 * i;
    DrawCheckBox(c, atlas::kTickCross.x, y);
    DrawString(c, atlas::kTickCross.x + 17, y + 2, labels[i], ink::kText, Face::kCondensed);
    NoteFit({atlas::kTickCross.x + 17, y, box.x + box.w - 5 - atlas::kTickCross.x - 17, 12},
            TextWidth(Face::kCondensed, labels[i]), labels[i]);
  }
  DrawTick(c, atlas::kTickCross.x, atlas::kTickCross.y, false);
  DrawTick(c, atlas::kTickCheck.x, atlas::kTickCheck.y, true);
}

// The delete question, four short lines on the dialog body.
void DeleteQuestion(Canvas& c) {
  const Rect r = atlas::kDeleteQuestion;
  c.Fill(r, ink::kStatus);
  const char* lines[4] = {"Are You sure", "to delete all", "selected files", "and dirs?"};
  for (int i = 0; i < 4; ++i) {
    DrawCentred(c, {r.x, r.y + 10 * i, r.w, 8}, lines[i], ink::kText, Face::kCondensed);
  }
}

}  // namespace

void DrawMainHidden(Canvas& c) {
  for (const Rect& area : atlas::kHiddenAreas) c.Fill(area, ink::kPanel);

  DrawPointer(c, atlas::kPointer);
  DrawGlyphSheet(c);
  PressedOverlay(c, atlas::kPressed);
  PressedOverlay(c, atlas::kPressedWide);
  PressedOverlay(c, atlas::kDialogButtonPressed);

  // Pressed faces of the screen's own controls.
  DrawCloseBox(c, atlas::kClosePressed, true);
  DrawAboutButton(c, atlas::kAboutPressed, true);
  DrawRefresh(c, atlas::kRefreshPressed, true);
  DrawJumpButton(c, atlas::kJumpTopPressed, true, true);
  DrawJumpButton(c, atlas::kJumpEndPressed, false, true);
  ThumbCaps(c);
  DrawPathBar(c, atlas::kPathBarActive.x, atlas::kPathBarActive.y, true);
  DrawPathBar(c, atlas::kPathBarInactive.x, atlas::kPathBarInactive.y, false);
  DrawSwapButton(c, atlas::kSwapLeftActive, true, false);
  DrawSwapButton(c, atlas::kSwapPressed, false, true);
  DrawColumnButton(c, atlas::kAllPressed, "ALL", true);
  DrawColumnButton(c, atlas::kNonePressed, "NONE", true);
  DrawColumnButton(c, atlas::kInvPressed, "INV.", true);
  DrawColumnButton(c, atlas::kPatPressed, "PAT.", true);
  DrawCloneButton(c, atlas::kCloneRightPressed, true, true);
  DrawCloneButton(c, atlas::kCloneLeftPressed, false, true);
  DrawChangeDrive(c, atlas::kChangeDrivePressed, true);

  // Dialogs and their pieces.
  DriveBox(c);
  DrawDialogFrame(c, atlas::kMessageBox);
  DrawDialogButton(c, {atlas::kMessageBox.x + 7, atlas::kMessageBox.y + 8, 69, 25}, "Ok", false);
  TextPicture(c, atlas::kNoDiskText, "No disk in drive!", 2);
  TextPicture(c, atlas::kNotReadyText, "Drive not ready!", 2);
  DrawArrowButton(c, atlas::kUpArrowPressed, true, true);
  DrawArrowButton(c, atlas::kDownArrowPressed, false, true);
  SmallDialog(c);
  TextPicture(c, atlas::kEnterPatternText, "Enter pattern:", 3);
  DrawDialogButton(c, atlas::kYesButton, "Yes", false);
  DrawDialogButton(c, atlas::kNoButton, "No", false);
  DeleteQuestion(c);
  TextPicture(c, atlas::kRenameText, "Rename", 2);
  TextPicture(c, atlas::kNewDirText, "New dir name:", 2);
  MoreMark(c, atlas::kMoreLeft, true);
  MoreMark(c, atlas::kMoreRight, false);
  AttributesDialog(c);
  {
    const Rect r = atlas::kSearchTitle;
    TextPicture(c, r, "Enter filename", 2, true);
    DrawCentred(c, {r.x, r.y + 16, r.w, 8}, "or pattern to search:", ink::kText, Face::kCondensed);
  }
  TextPicture(c, atlas::kNewVolumeText, "New volume name:", 2);
  TextPicture(c, atlas::kCommandLineText, "Command line:", 2);

  // The text viewer's pieces.
  ViewerPieces(c);
  DrawDialogButton(c, atlas::kExitButton, "Exit", false);
  DrawMultiArrowButton(c, atlas::kViewerUp3, 3, true, false);
  DrawMultiArrowButton(c, atlas::kViewerUp3Pressed, 3, true, true);
  DrawMultiArrowButton(c, atlas::kViewerDown3, 3, false, false);
  DrawMultiArrowButton(c, atlas::kViewerDown3Pressed, 3, false, true);
  DrawMultiArrowButton(c, atlas::kViewerUp4, 4, true, false);
  DrawMultiArrowButton(c, atlas::kViewerUp4Pressed, 4, true, true);
  DrawMultiArrowButton(c, atlas::kViewerDown4, 4, false, false);
  DrawMultiArrowButton(c, atlas::kViewerDown4Pressed, 4, false, true);
}

}  // namespace skinart

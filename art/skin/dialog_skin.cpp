// The dialog skin: the about picture, the format dialog, the second Format look, the
// archive caption and the overwrite question. The rest of the picture is never shown.
#include "art/skin/pictures.h"
#include "screen/atlas.h"

namespace skinart {
namespace {

// The screen font's glyphs at twice their size, with a shadow one pixel down and right: the title.
void BigTitle(Canvas& c, Rect r, const char* text, uint8_t colour, uint8_t shadow) {
  Canvas small;
  DrawString(small, 0, 1, text, 1, Face::kProportional);
  const int w = TextWidth(Face::kProportional, text);
  NoteFit(r, 2 * w, text);
  const int x0 = r.x + (r.w - 2 * w) / 2;
  const int y0 = r.y + (r.h - 16) / 2;
  for (int pass = 0; pass < 2; ++pass) {
    const int d = pass == 0 ? 1 : 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < w; ++x) {
        if (small.At(x, y) != 1) continue;
        c.Fill({x0 + 2 * x + d, y0 + 2 * (y - 1) + d, 2, 2}, pass == 0 ? shadow : colour);
      }
    }
  }
}

// Two little file panels with an arrow between them: the program's emblem.
void Emblem(Canvas& c, int x, int y) {
  for (int p = 0; p < 2; ++p) {
    const Rect win{x + p * 26, y, 22, 30};
    c.Fill(win, ink::kPanel);
    Frame(c, win, ink::kHighlight, ink::kOuterDark);
    c.Fill({win.x + 1, win.y + 1, 20, 4}, p == 0 ? ink::kGreen : ink::kShadow);
    for (int row = 0; row < 5; ++row) {
      const uint8_t colour = row == 1 ? 5 : (row == 3 ? ink::kWhite : ink::kGlyphInk);
      c.HLine(win.x + 3, win.y + 8 + 4 * row, 8 + (row * 5) % 9, colour);
    }
  }
  c.HLine(x + 16, y + 16, 14, ink::kAmber);
  Arrow(c, x + 34, y + 16, 4, Direction::kRight, ink::kAmber);
}

void Groove(Canvas& c, int x, int y, int w) {
  c.HLine(x, y, w, ink::kStatusDark);
  c.HLine(x, y + 1, w, ink::kStatusLight);
}

void AboutPicture(Canvas& c) {
  const Rect r = atlas::kAboutPicture;
  DrawDialogFrame(c, r);
  // Title band: a vertical blend from the panel navy to sky blue.
  const Rect band{r.x + 4, r.y + 4, r.w - 8, 40};
  for (int y = 0; y < band.h; ++y) {
    c.HLine(band.x, band.y + y, band.w, static_cast<uint8_t>(192 + (y * 16) / band.h));
  }
  c.HLine(band.x, band.y + band.h, band.w, ink::kStatusDark);
  BigTitle(c, band, "Korvale Manager", ink::kWhite, ink::kPanel);

  Emblem(c, r.x + 16, r.y + 56);
  const int tx = r.x + 84;
  const int tw = r.x + r.w - 8 - tx;
  DrawString(c, tx, r.y + 58, "Version 1.0", ink::kWhite, Face::kProportional);
  DrawString(c, tx, r.y + 72, "Two-panel file manager", ink::kText, Face::kCondensed);
  DrawString(c, tx, r.y + 84, "for DOS and Windows 95", ink::kText, Face::kCondensed);
  NoteFit({tx, 0, tw, 0}, TextWidth(Face::kCondensed, "Two-panel file manager"), "about line");
  NoteFit({tx, 0, tw, 0}, TextWidth(Face::kCondensed, "for DOS and Windows 95"), "about line");

  Groove(c, r.x + 10, r.y + 104, r.w - 20);
  DrawCentred(c, {r.x, r.y + 114, r.w, 8}, "Credits", ink::kWhite, Face::kProportional);
  DrawCentred(c, {r.x, r.y + 128, r.w, 8}, "The Korvale team", ink::kText, Face::kCondensed);
  Groove(c, r.x + 10, r.y + 146, r.w - 20);
  DrawCentred(c, {r.x, r.y + 157, r.w, 5}, "CLICK OR PRESS A KEY", 46,
              Face::kSmall);
}

void FormatDialog(Canvas& c) {
  const Rect r = atlas::kFormatDialog;
  DrawDialogFrame(c, r);
  // Drive: a spinner of two arrow buttons around the drive letter.
  DrawCentred(c, {r.x + 12, r.y + 12, 39, 8}, "Drive:", ink::kText, Face::kCondensed);
  DrawArrowButton(c, {r.x + 20, r.y + 25, 23, 17}, true, false);
  SunkenField(c, {r.x + 20, r.y + 44, 23, 15}, ink::kBlack);
  DrawArrowButton(c, {r.x + 20, r.y + 61, 23, 17}, false, false);
  const char* options[4] = {"Quick format", "Transfer system", "Unconditional format",
                            "Bad cluster test"};
  for (int i = 0; i < 4; ++i) {
    const int y = r.y + 12 + 18 * i;
    DrawCheckBox(c, r.x + 72, y);
    DrawString(c, r.x + 90, y + 2, options[i], ink::kText, Face::kCondensed);
    NoteFit({r.x + 90, y, r.w - 94 - 4, 12}, TextWidth(Face::kCondensed, options[i]), options[i]);
  }
  // A diskette beside the label field.
  const Rect disk{r.x + 16, r.y + 92, 24, 24};
  c.Fill(disk, ink::kDarkChrome);
  Frame(c, disk, ink::kShadow, ink::kOuterDark);
  c.Fill({disk.x + 6, disk.y + 1, 12, 8}, ink::kChromeLight);
  c.Fill({disk.x + 13, disk.y + 2, 3, 6}, ink::kDarkChrome);
  c.Fill({disk.x + 4, disk.y + 13, 16, 10}, ink::kPaper);
  c.HLine(disk.x + 6, disk.y + 16, 12, ink::kShadow);
  c.HLine(disk.x + 6, disk.y + 19, 10, ink::kShadow);
  DrawString(c, r.x + 52, r.y + 95, "Volume label:", ink::kText, Face::kCondensed);
  Frame(c, {r.x + 50, r.y + 107, 120, 17}, ink::kShadow, ink::kHighlight);
  SunkenField(c, {r.x + 52, r.y + 109, 116, 13}, ink::kBlack);
  DrawDialogButton(c, {r.x + 7, r.y + 133, 69, 25}, "Cancel", false);
  DrawDialogButton(c, atlas::kFormatButton, "Format", false);
}

void ArchiveCaption(Canvas& c) {
  const Rect r = atlas::kArchiveCaption;
  c.Fill(r, ink::kStatus);
  const char* lines[2] = {"Used packer depens", "on extension!"};
  for (int i = 0; i < 2; ++i) {
    DrawCentred(c, {r.x, r.y + 1 + 11 * i, r.w, 8}, lines[i], ink::kText, Face::kNarrow);
  }
  DrawCentred(c, {r.x, r.y + 23, r.w, 8}, "Archive name:", ink::kWhite, Face::kCondensed);
}

// The overwrite question: the answers down the left, the heading and the key hint on the right;
// the program writes the name and the two files' figures between them.
void OverwriteDialog(Canvas& c) {
  const Rect r = atlas::kOverwriteDialog;
  DrawDialogFrame(c, r);
  for (std::size_t i = 0; i < atlas::kOverwriteLabels.size(); ++i) {
    const Rect b{r.x + atlas::kOverwriteButtonX, r.y + atlas::kOverwriteButtonY[i], 69, 25};
    const char* label = atlas::kOverwriteLabels[i];
    if (TextWidth(Face::kProportional, label) <= b.w - 4) {
      DrawDialogButton(c, b, label, false);
    } else {
      Raised(c, b);
      DrawCentred(c, b, label, ink::kLabel, Face::kCondensed);
    }
  }
  const int tx = r.x + 84;
  const int tw = r.x + r.w - 6 - tx;
  DrawCentred(c, {tx, r.y + 8, tw, 12}, "File exists. Replace it?", ink::kWhite, Face::kProportional);
  Groove(c, tx, r.y + 23, tw);
  Groove(c, tx, r.y + 96, tw);
  DrawCentred(c, {tx, r.y + 104, tw, 8}, "Y, N, A or S  -  Esc stops", ink::kText, Face::kCondensed);
}

}  // namespace

void DrawDialogSkin(Canvas& c) {
  c.Fill({0, 0, kWidth, kHeight}, ink::kFace);
  AboutPicture(c);
  FormatDialog(c);
  DrawDialogButton(c, atlas::kFormatButtonSecond, "Format", true);
  ArchiveCaption(c);
  OverwriteDialog(c);
}

}  // namespace skinart

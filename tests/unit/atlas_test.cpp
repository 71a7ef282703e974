// The skin pictures the build made, decoded as the program decodes them, held to the atlas: file
// form, the shared palette, masked pictures, the glyph sheet, what shows on the screen, and
// that every dialog piece meets the places the program draws into.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "art/skin/pictures.h"
#include "font/font_source.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/skin.h"
#include "skin_layout.h"

namespace {

using skin::Rect;

struct Picture {
  std::vector<uint8_t> file;
  std::vector<uint8_t> px = std::vector<uint8_t>(skin::kImageBytes, 0);
  [[nodiscard]] uint8_t At(int x, int y) const { return px[static_cast<size_t>(y * 640 + x)]; }
};

Picture Load(const char* path) {
  Picture p;
  std::ifstream in(path, std::ios::binary);
  p.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (p.file.size() > 128 + 769) {
    (void)skin::DecodePcxRle(p.file.data() + 128, static_cast<int32_t>(p.file.size() - 128 - 769),
                             p.px.data());
  }
  return p;
}

// A dialog picture as the program places it on the screen.
struct Placed {
  const Picture* picture;
  Rect region;
  int sx, sy;  // where it is drawn
  [[nodiscard]] bool Covers(int x, int y) const {
    return x >= sx && y >= sy && x < sx + region.w && y < sy + region.h;
  }
  [[nodiscard]] uint8_t At(int x, int y) const {
    return picture->At(region.x + x - sx, region.y + y - sy);
  }
};

// The dialogs as the program places them on the screen.
struct Dialogs {
  Placed drive, message, small, attributes, format, runLeft;
};

class SkinArt : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    main_ = new Picture(Load(ZEPHANOR_MAIN_PCX));
    dialog_ = new Picture(Load(ZEPHANOR_DIALOG_PCX));
  }
  static void TearDownTestSuite() {
    delete main_;
    delete dialog_;
  }
  static const Picture& Main() { return *main_; }
  static const Picture& Dialog() { return *dialog_; }
  static Dialogs Shown() {
    return {{&Main(), atlas::kDriveBox, 200, 200},      {&Main(), atlas::kMessageBox, 210, 215},
            {&Main(), atlas::kSmallDialog, 210, 125},   {&Main(), atlas::kAttributesDialog, 228, 185},
            {&Dialog(), atlas::kFormatDialog, 210, 138}, {&Main(), atlas::kRunBoxLeft, 120, 220}};
  }

 private:
  static Picture* main_;
  static Picture* dialog_;
};
Picture* SkinArt::main_ = nullptr;
Picture* SkinArt::dialog_ = nullptr;

uint16_t Word(const std::vector<uint8_t>& f, size_t at) {
  return static_cast<uint16_t>(f[at] | (f[at + 1] << 8));
}

TEST_F(SkinArt, FilesHaveTheFormTheProgramReadsAndTheBuildMeasured) {
  for (const Picture* p : {&Main(), &Dialog()}) {
    const auto& f = p->file;
    ASSERT_GT(f.size(), 128u + 769u);
    EXPECT_EQ(f[0], 10);
    EXPECT_EQ(f[1], 5);   // version
    EXPECT_EQ(f[2], 1);   // run-length encoded
    EXPECT_EQ(f[3], 8);   // bits per pixel
    EXPECT_EQ(Word(f, 4), 0);
    EXPECT_EQ(Word(f, 6), 0);
    EXPECT_EQ(Word(f, 8), 639);
    EXPECT_EQ(Word(f, 10), 479);
    EXPECT_EQ(f[65], 1);  // planes
    EXPECT_EQ(Word(f, 66), 640);
    EXPECT_EQ(f[f.size() - 769], 12);
    // The RLE data ends exactly where the marker starts.
    std::vector<uint8_t> out(skin::kImageBytes);
    EXPECT_EQ(skin::DecodePcxRle(f.data() + 128, static_cast<int32_t>(f.size() - 128), out.data()),
              static_cast<int32_t>(f.size() - 128 - 769));
  }
  const auto mainSize = static_cast<int32_t>(Main().file.size());
  const auto dialogSize = static_cast<int32_t>(Dialog().file.size());
  EXPECT_EQ(skinlayout::kMainSkinDataDistance, mainSize + dialogSize - 128);
  EXPECT_EQ(skinlayout::kDialogSkinDataDistance, dialogSize - 128);
}

// Both pictures must carry the one palette: the program only ever loads the dialog skin's.
TEST_F(SkinArt, BothPicturesShareOnePalette) {
  const auto tail = [](const Picture& p) {
    return std::vector<uint8_t>(p.file.end() - 768, p.file.end());
  };
  EXPECT_EQ(tail(Main()), tail(Dialog()));
}

double Luminance(const std::vector<uint8_t>& file, uint8_t index) {
  const uint8_t* rgb = &file[file.size() - 768 + 3 * index];
  auto lin = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(rgb[0]) + 0.7152 * lin(rgb[1]) + 0.0722 * lin(rgb[2]);
}

// Every text colour pairing the program draws must stay readable.
TEST_F(SkinArt, TextColoursReadOnTheirBackgrounds) {
  struct Pair {
    uint8_t ink, ground;
  };
  const Pair pairs[] = {
      {colour::kText, colour::kStatus},      {colour::kText, colour::kBlack},
      {colour::kWhite, colour::kStatus},     {colour::kWhite, colour::kBlack},
      {colour::kGlyphInk, colour::kPanel},   {colour::kDirectory, colour::kPanel},
      {colour::kDotEntry, colour::kPanel},   {colour::kWhite, colour::kSelectedRow},
      {colour::kDirectory, colour::kSelectedRow}, {colour::kCutMark, colour::kPanel},
  };
  const auto& f = Dialog().file;
  EXPECT_EQ(Luminance(f, colour::kBlack), 0.0);
  for (const Pair& p : pairs) {
    const double a = Luminance(f, p.ink) + 0.05;
    const double b = Luminance(f, p.ground) + 0.05;
    EXPECT_GE(std::max(a, b) / std::min(a, b), 4.5) << int(p.ink) << " on " << int(p.ground);
  }
}

// The pressed overlays are a frame with a transparent inside: the normal face's label shows
// through, and no frame pixel is colour 0.
TEST_F(SkinArt, PressedOverlaysAreAFrameAroundColourZero) {
  for (const Rect r : {atlas::kPressed, atlas::kPressedWide, atlas::kDialogButtonPressed}) {
    for (int y = 0; y < r.h; ++y) {
      for (int x = 0; x < r.w; ++x) {
        const bool frame = x < 2 || y < 2 || x >= r.w - 2 || y >= r.h - 2;
        const uint8_t v = Main().At(r.x + x, r.y + y);
        if (frame) {
          EXPECT_NE(v, 0) << "frame pixel " << x << "," << y << " of overlay at " << r.x << "," << r.y;
        } else {
          EXPECT_EQ(v, 0) << "inside pixel " << x << "," << y << " of overlay at " << r.x << "," << r.y;
        }
      }
    }
  }
}

// The pointer: its tip is the top-left pixel, the arrow is one piece, and colour 0 lies only
// around it (every transparent pixel reaches the edge), so nothing shows through the arrow.
TEST_F(SkinArt, PointerIsOneArrowWithTransparencyOnlyAroundIt) {
  const Rect r = atlas::kPointer;
  auto at = [&](int x, int y) { return Main().At(r.x + x, r.y + y); };
  ASSERT_NE(at(0, 0), 0);
  auto flood = [&](bool zero, int sx, int sy) {
    std::vector<bool> seen(256, false);
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    int count = 0;
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      if (x < 0 || y < 0 || x >= 16 || y >= 16 || seen[y * 16 + x] || (at(x, y) == 0) != zero) continue;
      seen[y * 16 + x] = true;
      ++count;
      todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    return std::make_pair(count, seen);
  };
  int ink = 0;
  int zeros = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) (at(x, y) == 0 ? zeros : ink) += 1;
  }
  EXPECT_EQ(flood(false, 0, 0).first, ink) << "the arrow falls apart";
  EXPECT_GT(ink, 30);
  // Transparent pixels all connect to the picture's edge.
  std::vector<bool> outside(256, false);
  int reached = 0;
  for (int i = 0; i < 16; ++i) {
    for (auto [x, y] : {std::pair{i, 0}, std::pair{i, 15}, std::pair{0, i}, std::pair{15, i}}) {
      if (at(x, y) != 0 || outside[y * 16 + x]) continue;
      auto [n, seen] = flood(true, x, y);
      for (int k = 0; k < 256; ++k) {
        if (seen[k] && !outside[k]) {
          outside[k] = true;
          ++reached;
        }
      }
      (void)n;
    }
  }
  EXPECT_EQ(reached, zeros) << "a hole in the arrow would show the screen through it";
}

// Each glyph cell holds the font's glyph: paper 21 where the source has '.', other colours where
// it has '#'; no cell of the sheet is left empty.
TEST_F(SkinArt, GlyphSheetCellsMatchTheFont) {
  const fontsource::Font& font = fontsource::kEmbedded;
  for (int code = 32; code <= 154; ++code) {
    const int row = (code - 30) / 30;
    const int cx = atlas::kGlyphSheet.x + 8 * (code - 30 - 30 * row);
    const int cy = atlas::kGlyphSheet.y + 12 * row;
    const fontsource::Glyph& g = font.glyphs[code];
    int mismatches = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool ink = g.present && (g.rows[y] & (0x80 >> x)) != 0;
        const uint8_t v = Main().At(cx + x, cy + y);
        if (ink ? v == colour::kPanel : v != colour::kPanel) ++mismatches;
        if (ink) {
          EXPECT_EQ(v, colour::kGlyphInk);
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "glyph " << code;
  }
  for (int code = 33; code <= 154; ++code) EXPECT_FALSE(fontsource::IsBlank(font.glyphs[code])) << code;
}

// Outside the four areas the program paints over, the main skin is exactly the screen: no
// hidden picture spills out of its area.
TEST_F(SkinArt, NothingHiddenShowsOutsideTheCoveredAreas) {
  skinart::UseFont(&fontsource::kEmbedded);
  skinart::Canvas screen;
  skinart::DrawMainScreen(screen);
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool covered = false;
      for (const Rect& a : atlas::kHiddenAreas) {
        covered = covered || (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h);
      }
      if (!covered && Main().At(x, y) != screen.At(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
}

// A raised face at exactly r: lit top and left edges, dark bottom and right edges. Pressed
// overlays and pressed faces are drawn over these rectangles, so a face that is off by a pixel
// shows a seam.
void ExpectFaceAt(const Picture& p, Rect r, const char* what) {
  int wrong = 0;
  for (int x = 0; x < r.w - 1; ++x) wrong += p.At(r.x + x, r.y) != colour::kBevelHighlight;
  for (int y = 0; y < r.h - 1; ++y) wrong += p.At(r.x, r.y + y) != colour::kBevelHighlight;
  for (int x = 0; x < r.w; ++x) wrong += p.At(r.x + x, r.y + r.h - 1) == colour::kBevelHighlight;
  for (int y = 0; y < r.h; ++y) wrong += p.At(r.x + r.w - 1, r.y + y) == colour::kBevelHighlight;
  EXPECT_EQ(wrong, 0) << what << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

TEST_F(SkinArt, NormalFacesSitAtTheirScreenPositions) {
  for (int col = 0; col < 5; ++col) {
    for (int row = 0; row < 5; ++row) ExpectFaceAt(Main(), atlas::GridButton(col, row), "grid button");
  }
  for (const Rect r : {atlas::kCloseBox, atlas::kAboutButton, atlas::kRefreshLeft, atlas::kRefreshRight,
                       atlas::kAllButton, atlas::kNoneButton, atlas::kInvButton, atlas::kPatButton,
                       atlas::kCloneRightButton, atlas::kCloneLeftButton, atlas::kSwapButton,
                       atlas::kChangeDriveButton, atlas::kJumpTopLeft, atlas::kJumpEndLeft,
                       atlas::kJumpTopRight, atlas::kJumpEndRight}) {
    ExpectFaceAt(Main(), r, "control");
  }
}

// Each pressed picture differs from the normal face it replaces, and has the same size.
TEST_F(SkinArt, PressedPicturesDifferFromTheNormalFaces) {
  struct Pair {
    Rect pressed, normal;
    const Picture* normalIn;
  };
  const Picture* m = &Main();
  const Pair pairs[] = {
      {atlas::kClosePressed, atlas::kCloseBox, m},       {atlas::kAboutPressed, atlas::kAboutButton, m},
      {atlas::kRefreshPressed, atlas::kRefreshLeft, m},  {atlas::kJumpTopPressed, atlas::kJumpTopLeft, m},
      {atlas::kJumpEndPressed, atlas::kJumpEndLeft, m},  {atlas::kSwapPressed, atlas::kSwapButton, m},
      {atlas::kSwapLeftActive, atlas::kSwapButton, m},   {atlas::kAllPressed, atlas::kAllButton, m},
      {atlas::kNonePressed, atlas::kNoneButton, m},      {atlas::kInvPressed, atlas::kInvButton, m},
      {atlas::kPatPressed, atlas::kPatButton, m},        {atlas::kCloneRightPressed, atlas::kCloneRightButton, m},
      {atlas::kCloneLeftPressed, atlas::kCloneLeftButton, m},
      {atlas::kChangeDrivePressed, atlas::kChangeDriveButton, m},
      {atlas::kUpArrowPressed, atlas::kUpArrow, m},      {atlas::kDownArrowPressed, atlas::kDownArrow, m},
      {atlas::kViewerUp3Pressed, atlas::kViewerUp3, m},  {atlas::kViewerDown3Pressed, atlas::kViewerDown3, m},
      {atlas::kViewerUp4Pressed, atlas::kViewerUp4, m},  {atlas::kViewerDown4Pressed, atlas::kViewerDown4, m},
      {atlas::kPathBarActive, atlas::kPathBarInactive, m},
      {atlas::kFormatButtonSecond, atlas::kFormatButton, &Dialog()},
  };
  for (const Pair& p : pairs) {
    ASSERT_EQ(p.pressed.w, p.normal.w);
    ASSERT_EQ(p.pressed.h, p.normal.h);
    const Picture& pressedIn = p.normalIn == &Dialog() ? Dialog() : Main();
    int differ = 0;
    for (int y = 0; y < p.normal.h; ++y) {
      for (int x = 0; x < p.normal.w; ++x) {
        differ += pressedIn.At(p.pressed.x + x, p.pressed.y + y) != p.normalIn->At(p.normal.x + x, p.normal.y + y);
      }
    }
    EXPECT_GT(differ, 8) << "pressed picture at " << p.pressed.x << "," << p.pressed.y;
  }
}

// Buttons of each dialog lie exactly under the hit regions and pressed overlays the program uses.
TEST_F(SkinArt, DialogButtonsMeetTheirHitRegions) {
  struct Case {
    Placed dialog;
    Rect button;  // on the screen
  };
  const auto [drive, message, small, attributes, format, runLeft] = Shown();
  const Case cases[] = {
      {drive, {207, 207, 69, 25}},     {drive, {207, 236, 69, 25}},     {drive, {281, 208, 23, 17}},
      {drive, {281, 244, 23, 17}},     {message, {217, 223, 69, 25}},   {small, {217, 132, 69, 25}},
      {small, {217, 161, 69, 25}},     {attributes, {235, 192, 69, 25}}, {attributes, {235, 254, 69, 25}},
      {format, {217, 271, 69, 25}},    {format, {348, 271, 75, 25}},    {format, {230, 163, 23, 17}},
      {format, {230, 199, 23, 17}},    {runLeft, {127, 227, 69, 25}},   {runLeft, {127, 256, 69, 25}},
  };
  for (const Case& c : cases) {
    Picture shown;
    for (int y = 0; y < c.dialog.region.h; ++y) {
      for (int x = 0; x < c.dialog.region.w; ++x) {
        shown.px[static_cast<size_t>((c.dialog.sy + y) * 640 + c.dialog.sx + x)] =
            c.dialog.At(c.dialog.sx + x, c.dialog.sy + y);
      }
    }
    ExpectFaceAt(shown, c.button, "dialog button");
  }
}

// Fields the program fills with black, and check boxes it clears, are black fields in the
// pictures with a ring of other colours around them, so the fills neither spill nor leave
// half a field.
TEST_F(SkinArt, FieldsMeetTheProgramsFills) {
  struct Case {
    Placed dialog;
    Rect field;
  };
  const auto [drive, message, small, attributes, format, runLeft] = Shown();
  const Case cases[] = {
      {drive, {285, 229, 136, 12}},  {small, {300, 168, 115, 13}},  {format, {262, 247, 116, 13}},
      {format, {282, 150, 12, 12}},  {format, {282, 168, 12, 12}},  {format, {282, 186, 12, 12}},
      {format, {282, 204, 12, 12}},  {attributes, {319, 247, 12, 12}}, {attributes, {319, 264, 12, 12}},
  };
  for (const Case& c : cases) {
    int wrong = 0;
    for (int y = c.field.y - 1; y <= c.field.y + c.field.h; ++y) {
      for (int x = c.field.x - 1; x <= c.field.x + c.field.w; ++x) {
        const bool inside = x >= c.field.x && y >= c.field.y && x < c.field.x + c.field.w &&
                            y < c.field.y + c.field.h;
        wrong += inside ? c.dialog.At(x, y) != 0 : c.dialog.At(x, y) == 0;
      }
    }
    EXPECT_EQ(wrong, 0) << "field at " << c.field.x << "," << c.field.y;
  }
  // The format dialog's drive letter (two cells at (234, 184)) lies inside its field.
  for (int y = 184; y < 196; ++y) {
    for (int x = 234; x < 250; ++x) EXPECT_EQ(format.At(x, y), 0);
  }
}

// Title and message pictures lie on plain dialog body: their edges hold only the status colour
// and text, and everything under them in the dialog is the status colour, so they show no box of
// their own.
TEST_F(SkinArt, TextPicturesBlendIntoTheirDialogs) {
  struct Case {
    Placed text;
    Placed dialog;
  };
  const auto [drive, message, small, attributes, format, runLeft] = Shown();
  const Case cases[] = {
      {{&Main(), atlas::kNoDiskText, 307, 229}, message},
      {{&Main(), atlas::kNotReadyText, 307, 229}, message},
      {{&Main(), atlas::kEnterPatternText, 317, 144}, small},
      {{&Main(), atlas::kRenameText, 330, 140}, small},
      {{&Main(), atlas::kRenameText, 330, 144}, small},
      {{&Main(), atlas::kNewDirText, 313, 141}, small},
      {{&Main(), atlas::kNewDirText, 313, 144}, small},
      {{&Main(), atlas::kSearchTitle, 298, 134}, small},
      {{&Main(), atlas::kNewVolumeText, 300, 144}, small},
      {{&Main(), atlas::kMoreLeft, 300, 159}, small},
      {{&Main(), atlas::kMoreRight, 380, 159}, small},
      {{&Dialog(), atlas::kArchiveCaption, 310, 131}, small},
  };
  for (const Case& c : cases) {
    const Rect r{c.text.sx, c.text.sy, c.text.region.w, c.text.region.h};
    int wrong = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
      for (int x = r.x; x < r.x + r.w; ++x) {
        wrong += c.dialog.At(x, y) != colour::kStatus;
        const bool edge = x == r.x || y == r.y || x == r.x + r.w - 1 || y == r.y + r.h - 1;
        const uint8_t v = c.text.At(x, y);
        if (edge && v != colour::kStatus && v != colour::kText && v != colour::kWhite) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "text picture at " << c.text.region.x << "," << c.text.region.y
                        << " drawn at " << r.x << "," << r.y;
  }
  // The attributes dialog's All button lies inside the area the program blanks.
  for (int x = 234; x <= 304; ++x) {
    EXPECT_EQ(attributes.At(x, 222), colour::kStatus);
    EXPECT_EQ(attributes.At(x, 248), colour::kStatus);
  }
}

// The run box is the small dialog's two ends with a middle the program draws in bands; the ends'
// inner columns must carry the same bands, or the box shows seams.
TEST_F(SkinArt, RunBoxEndsMatchTheProgramsMiddleBands) {
  const uint8_t bands[69] = {5,  21, 40, 40, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                             32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
                             32, 32, 32, 32, 32, 26, 26, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                             0,  0,  40, 40, 32, 32, 32, 32, 32, 32, 32, 26, 26, 21, 5};
  const int leftColumn = atlas::kRunBoxLeft.x + atlas::kRunBoxLeft.w - 1;
  const int rightColumn = atlas::kRunBoxRight.x;
  for (int y = 0; y < 69; ++y) {
    EXPECT_EQ(Main().At(leftColumn, atlas::kRunBoxLeft.y + y), bands[y]) << "row " << y;
    EXPECT_EQ(Main().At(rightColumn, atlas::kRunBoxRight.y + y), bands[y]) << "row " << y;
  }
}

// The viewer's corner and border pieces continue the edges the program draws: the top edge rows
// 40, 32, 26 and the bottom bar (40 on top, 32, 26 on the last screen line).
TEST_F(SkinArt, ViewerPiecesContinueTheViewerEdges) {
  const uint8_t top[3] = {colour::kBevelHighlight, colour::kStatus, colour::kBevelShadow};
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(Main().At(atlas::kViewerCornerLeft.x + 3, atlas::kViewerCornerLeft.y + y), top[y]);
    EXPECT_EQ(Main().At(atlas::kViewerCornerRight.x, atlas::kViewerCornerRight.y + y), top[y]);
  }
  for (int y = 1; y < 44; ++y) {  // screen rows 437 to 479
    const uint8_t want = y == 1 ? colour::kBevelHighlight : y == 43 ? colour::kBevelShadow : colour::kStatus;
    EXPECT_EQ(Main().At(atlas::kViewerBorderLeft.x + 3, atlas::kViewerBorderLeft.y + y), want) << y;
    EXPECT_EQ(Main().At(atlas::kViewerBorderRight.x, atlas::kViewerBorderRight.y + y), want) << y;
  }
}

// The thumb caps' side pixels continue the thumb's edge lines (35 left, 29 right).
TEST_F(SkinArt, ThumbCapsContinueTheThumbEdges) {
  for (const Rect r : {atlas::kThumbTopCap, atlas::kThumbBottomCap}) {
    for (int y = 1; y < 4; ++y) {
      EXPECT_EQ(Main().At(r.x, r.y + y), colour::kEdgeLight);
      EXPECT_EQ(Main().At(r.x + 6, r.y + y), colour::kEdgeDark);
    }
  }
}

}  // namespace

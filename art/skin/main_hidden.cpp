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

void DrawMainHidden(Canvas& c) {
  for (const Rect& area : atlas::kHiddenAreas) c.Fill(area, ink::kPanel);

  DrawPointer(c, atlas::kPointer);
  DrawGlyphSheet(c);
  PressedOverlay(c, atlas::kPressed);
  PressedOverlay(c, atlas::kPressedWide);
  PressedOverlay(c, atlas::kDialogButtonPressed);

  DrawCloseBox(c, atlas::kClosePressed, true);
  DrawAboutButton(c, atlas::kAboutPressed, true);
  DrawRefresh(c, atlas::kRefreshPressed, true);
  DrawJumpButton(c, atlas::kJumpTopPressed, true, true);
  DrawJumpButton(c, atlas::kJumpEndPressed, false, true);
}

}  // namespace skinart

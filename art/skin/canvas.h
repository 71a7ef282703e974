#pragma once
// A 640 x 480 picture of palette indexes and the few drawing tools the skins are made with:
// fills, lines, the bevels (light from the top left) and text in the two faces.
#include <cstdint>
#include <string_view>
#include <vector>

#include "font/font_source.h"
#include "screen/skin.h"

namespace skinart {

using skin::Rect;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Canvas {
  std::vector<uint8_t> px = std::vector<uint8_t>(kWidth * kHeight, 0);

  void Set(int x, int y, uint8_t c);
  [[nodiscard]] uint8_t At(int x, int y) const;
  void Fill(Rect r, uint8_t c);
  void HLine(int x, int y, int w, uint8_t c) { Fill({x, y, w, 1}, c); }
  void VLine(int x, int y, int h, uint8_t c) { Fill({x, y, 1, h}, c); }
  // Copies a block of this picture (or of another) to (x, y).
  void CopyFrom(const Canvas& source, Rect from, int x, int y);
};

// The palette indexes of the chrome (see art/palette.txt).
namespace ink {
constexpr uint8_t kBlack = 0;
constexpr uint8_t kLabel = 1;
constexpr uint8_t kRedDark = 2;
constexpr uint8_t kRed = 3;
constexpr uint8_t kGreen = 4;
constexpr uint8_t kAmber = 8;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kPanel = 21;
constexpr uint8_t kShadow = 26;
constexpr uint8_t kFacePressed = 27;
constexpr uint8_t kDeepShadow = 30;
constexpr uint8_t kStatus = 32;
constexpr uint8_t kOuterDark = 33;
constexpr uint8_t kDarkChrome = 34;
constexpr uint8_t kChromeLight = 36;
constexpr uint8_t kFace = 38;
constexpr uint8_t kInnerLight = 39;
constexpr uint8_t kHighlight = 40;
constexpr uint8_t kGreenLight = 41;
constexpr uint8_t kGreenDark = 42;
constexpr uint8_t kStatusLight = 43;
constexpr uint8_t kStatusDark = 44;
constexpr uint8_t kPaper = 45;
constexpr uint8_t kText = 47;
constexpr uint8_t kGlyphInk = 255;
constexpr uint8_t Grey(int level) { return static_cast<uint8_t>(48 + level); }  // 0..31
}  // namespace ink

// A one-pixel frame: top and left in tl, bottom and right in br.
void Frame(Canvas& c, Rect r, uint8_t tl, uint8_t br);
// A raised button: two-pixel bevel lit from the top left, face filled.
void Raised(Canvas& c, Rect r, uint8_t face = ink::kFace);
// The same button held down: dark outer frame, shadow inside, face filled.
void Pressed(Canvas& c, Rect r, uint8_t face = ink::kFacePressed);
// A field sunk into the chrome: a one-pixel ring around r (outside it), r filled.
void SunkenField(Canvas& c, Rect r, uint8_t fill);
// The pressed frame of a button with a colour-0 inside, laid over a normal face.
void PressedOverlay(Canvas& c, Rect r);

// Text. kScreen is the screen font at its fixed 8-pixel cells (exactly as the program draws);
// kProportional is the same glyphs packed by their ink for labels; kCondensed narrows them to five
// columns (middle columns merged) for the dialogs' small text pictures, kNarrow to four for the
// one caption that must hold a long sentence; kSmall is the five-pixel caps face for the tight
// labels of the chrome.
enum class Face { kScreen, kProportional, kCondensed, kNarrow, kSmall };

void UseFont(const fontsource::Font* font);
[[nodiscard]] const fontsource::Font& ScreenFont();
[[nodiscard]] int TextWidth(Face face, std::string_view text);
// Height of a capital letter in the face (centring uses it).
[[nodiscard]] int CapHeight(Face face);
// Draws text with the top of its capitals at y; ink pixels only, the background stays.
void DrawString(Canvas& c, int x, int y, std::string_view text, uint8_t colour, Face face);
// Centred in r (horizontally and by the capitals vertically), moved by dx, dy.
void DrawCentred(Canvas& c, Rect r, std::string_view text, uint8_t colour, Face face, int dx = 0,
                 int dy = 0);
// Text in the screen font as the program's DrawText renders it: cells of 8 x 12 at (x, y),
// paper pixels in background, ink in colour.
void DrawCells(Canvas& c, int x, int y, std::string_view text, uint8_t colour, uint8_t background);

// Notes a text that does not fit the width it was given; the generator fails when any did.
void NoteFit(Rect r, int textWidth, std::string_view what);
[[nodiscard]] int Misfits();

// A small solid triangle pointing up, down, left or right, its tip at (x, y), size rows long.
enum class Direction { kUp, kDown, kLeft, kRight };
void Arrow(Canvas& c, int x, int y, int size, Direction d, uint8_t colour);

}  // namespace skinart

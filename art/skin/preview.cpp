// Review pictures of the skins: both pictures at twice their size, and a contact sheet of every
// atlas region, enlarged and labelled with its coordinates, with the whole screen font after
// them (the skin's sheet holds codes 30 to 154; the program draws the rest from the font table).
#include "art/skin/preview.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <string>

#include "screen/atlas.h"

namespace skinart {
namespace {

constexpr int kSheetWidth = 1400;
constexpr uint8_t kSheetGround = 62;  // a mid grey of the palette's grey ramp
constexpr uint8_t kLabelInk = 15;

struct Sheet {
  std::vector<uint8_t> px;
  int height = 0;

  void Grow(int rows) {
    if (rows <= height) return;
    px.resize(static_cast<size_t>(kSheetWidth * rows), kSheetGround);
    height = rows;
  }
  void Set(int x, int y, uint8_t c) {
    if (x < 0 || x >= kSheetWidth || y < 0) return;
    Grow(y + 1);
    px[static_cast<size_t>(y * kSheetWidth + x)] = c;
  }
  // Text in the screen font's fixed cells.
  void Text(int x, int y, const std::string& text) {
    for (char ch : text) {
      const fontsource::Glyph& g = ScreenFont().glyphs[static_cast<uint8_t>(ch)];
      for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
        for (int col = 0; col < 8; ++col) {
          if ((g.rows[row] & (0x80 >> col)) != 0) Set(x + col, y + row, kLabelInk);
        }
      }
      x += 8;
    }
  }
};

struct Tile {
  const Canvas* picture;
  Rect rect;
  std::string label;
};

// Every glyph of the screen font from the blank on, 32 a row, as the program draws them.
constexpr int kFontColumns = 32;
constexpr Rect kFontTable{0, 0, 8 * kFontColumns, 12 * (256 - 32) / kFontColumns};

Canvas FontTable() {
  Canvas c;
  c.Fill(kFontTable, ink::kPanel);
  for (int code = 32; code < 256; ++code) {
    const int x = 8 * ((code - 32) % kFontColumns);
    const int y = 12 * ((code - 32) / kFontColumns);
    const fontsource::Glyph& g = ScreenFont().glyphs[code];
    for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (g.present && (g.rows[row] & (0x80 >> col)) != 0) c.Set(x + col, y + row, ink::kGlyphInk);
      }
    }
  }
  return c;
}

int ScaleFor(Rect r) { return r.w <= 60 && r.h <= 60 ? 4 : (r.w <= 130 && r.h <= 80 ? 3 : 2); }

std::vector<Tile> Tiles(const Canvas& mainSkin, const Canvas& dialogSkin, const Canvas& font) {
  std::vector<Tile> tiles;
  auto name = [](const char* what, Rect r) {
    char text[120];
    std::snprintf(text, sizeof text, "%s (%d,%d,%d,%d)", what, r.x, r.y, r.w, r.h);
    return std::string(text);
  };
  tiles.push_back({&mainSkin, atlas::kGlyphSheet, name("glyph sheet", atlas::kGlyphSheet)});
  for (const atlas::Hidden& h : atlas::kHiddenRegions) {
    if (h.rect.x == atlas::kGlyphRows.x && h.rect.y >= atlas::kGlyphRows.y &&
        h.rect.y <= atlas::kGlyphLastRow.y) {
      continue;  // the whole sheet is shown once above
    }
    tiles.push_back({&mainSkin, h.rect, name(h.masked ? (std::string(h.name) + ", masked").c_str() : h.name, h.rect)});
  }
  // One name per dialog region, in the atlas's order.
  constexpr const char* dialogNames[] = {"about picture", "format dialog", "Format, second look",
                                         "archive caption", "overwrite question"};
  static_assert(std::size(dialogNames) == atlas::kDialogRegions.size(), "a name for every dialog region");
  for (size_t i = 0; i < atlas::kDialogRegions.size(); ++i) {
    const Rect r = atlas::kDialogRegions[i];
    tiles.push_back({&dialogSkin, r, name((std::string("dialog skin: ") + dialogNames[i]).c_str(), r)});
  }
  tiles.push_back({&font, kFontTable, "screen font, codes 32 to 255, 32 a row"});
  return tiles;
}

// Tiles flow left to right in rows, each under its label.
std::vector<uint8_t> ContactSheet(const Canvas& mainSkin, const Canvas& dialogSkin, int* height) {
  Sheet sheet;
  sheet.Grow(1);
  int x = 8;
  int y = 8;
  int rowHeight = 0;
  const Canvas font = FontTable();
  for (const Tile& t : Tiles(mainSkin, dialogSkin, font)) {
    const int s = ScaleFor(t.rect);
    const int w = std::max(t.rect.w * s, static_cast<int>(t.label.size()) * 8);
    const int h = t.rect.h * s + 16;
    if (x + w > kSheetWidth - 8) {
      x = 8;
      y += rowHeight + 12;
      rowHeight = 0;
    }
    sheet.Text(x, y, t.label);
    for (int j = 0; j < t.rect.h * s; ++j) {
      for (int i = 0; i < t.rect.w * s; ++i) {
        sheet.Set(x + i, y + 14 + j, t.picture->At(t.rect.x + i / s, t.rect.y + j / s));
      }
    }
    x += w + 16;
    rowHeight = std::max(rowHeight, h);
  }
  sheet.Grow(y + rowHeight + 8);
  *height = sheet.height;
  return sheet.px;
}

// The screen as the program shows it after start-up, for judging the look: the covered areas
// painted, the left panel active, a few rows in each colour the panels use, a thumb, a message.
Canvas StartupScreen(const Canvas& mainSkin) {
  Canvas s = mainSkin;
  s.Fill(atlas::kLeftList, 21);
  s.Fill(atlas::kRightList, 21);
  s.Fill(atlas::kInfoLeft, 32);
  s.Fill(atlas::kInfoRight, 32);
  s.CopyFrom(mainSkin, atlas::kPathBarActive, 0, 17);
  s.CopyFrom(mainSkin, atlas::kPathBarInactive, 335, 17);
  s.CopyFrom(mainSkin, atlas::kSwapLeftActive, 305, 167);
  DrawCells(s, 23, 3, "Welcome to Korvale Manager!", 47, 32);
  DrawCells(s, 7, 21, "C:GAMES ", 47, 0);
  DrawCells(s, 259 - 8 * 9, 21, "183500800", 47, 0);
  DrawCells(s, 342, 21, "D: ", 15, 0);
  struct Row {
    const char* text;
    uint8_t ink, ground;
  };
  const Row rows[] = {
      {"..                      <PAR>", 6, 21},
      {"DOOM          12-03-95 ----D    <DIR>", 5, 21},
      {"SAVES         01-11-96 ----D    <DIR>", 5, 28},
      {"readme.txt    24-02-96 ---A-     4211", 15, 28},
      {"setup.exe     24-02-96 ---A-   182334", 255, 21},
      {"config.sys    05-01-96 R-HA-      312", 255, 21},
  };
  for (int i = 0; i < 6; ++i) {
    DrawCells(s, 4, 52 + 12 * i, rows[i].text, rows[i].ink, rows[i].ground);
    DrawCells(s, 339, 52 + 12 * i, rows[5 - i].text, rows[5 - i].ink, rows[5 - i].ground);
  }
  for (int x0 : {296, 631}) {
    const int top = 49;
    const int len = x0 == 296 ? 73 : 294;
    s.CopyFrom(mainSkin, atlas::kThumbTopCap, x0, top);
    s.CopyFrom(mainSkin, atlas::kThumbBottomCap, x0, top + len - 5);
    s.VLine(x0, top + 5, len - 10, 35);
    s.VLine(x0 + 6, top + 5, len - 10, 29);
    s.Fill({x0 + 1, top + 1, 5, len - 2}, 32);
  }
  DrawCells(s, 53, 357, "37/2", 15, 32);
  DrawCells(s, 53, 370, "1048576", 15, 32);
  DrawCells(s, 207, 357, "1/1", 15, 32);
  DrawCells(s, 207, 370, "4211", 15, 32);
  DrawCells(s, 388, 357, "6/1", 15, 32);
  DrawCells(s, 388, 370, "186857", 15, 32);
  DrawCells(s, 542, 357, "0/0", 15, 32);
  DrawCells(s, 542, 370, "0", 15, 32);
  return s;
}

}  // namespace

bool WritePreviews(const std::string& dir, const Canvas& mainSkin, const Canvas& dialogSkin,
                   const Palette& palette) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int sheetHeight = 0;
  const std::vector<uint8_t> sheet = ContactSheet(mainSkin, dialogSkin, &sheetHeight);
  const Canvas screen = StartupScreen(mainSkin);
  return WritePng(dir + "/main.png", mainSkin.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/screen.png", screen.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/dialog.png", dialogSkin.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/atlas.png", sheet, kSheetWidth, sheetHeight, palette, 1);
}

}  // namespace skinart

// Review pictures of the skins: both pictures at twice their size, and a contact sheet of every
// atlas region, enlarged and labelled with its coordinates.
#include "art/skin/preview.h"

#include <algorithm>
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

int ScaleFor(Rect r) { return r.w <= 60 && r.h <= 60 ? 4 : (r.w <= 130 && r.h <= 80 ? 3 : 2); }

std::vector<Tile> Tiles(const Canvas& mainSkin, const Canvas& dialogSkin) {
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
  const char* dialogNames[] = {"about picture", "format dialog", "Format, second look",
                               "archive caption"};
  for (size_t i = 0; i < atlas::kDialogRegions.size(); ++i) {
    const Rect r = atlas::kDialogRegions[i];
    tiles.push_back({&dialogSkin, r, name((std::string("dialog skin: ") + dialogNames[i]).c_str(), r)});
  }
  return tiles;
}

// Tiles flow left to right in rows, each under its label.
std::vector<uint8_t> ContactSheet(const Canvas& mainSkin, const Canvas& dialogSkin, int* height) {
  Sheet sheet;
  sheet.Grow(1);
  int x = 8;
  int y = 8;
  int rowHeight = 0;
  for (const Tile& t : Tiles(mainSkin, dialogSkin)) {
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

}  // namespace

bool WritePreviews(const std::string& dir, const Canvas& mainSkin, const Canvas& dialogSkin,
                   const Palette& palette) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int sheetHeight = 0;
  const std::vector<uint8_t> sheet = ContactSheet(mainSkin, dialogSkin, &sheetHeight);
  return WritePng(dir + "/main.png", mainSkin.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/dialog.png", dialogSkin.px, kWidth, kHeight, palette, 2) &&
         WritePng(dir + "/atlas.png", sheet, kSheetWidth, sheetHeight, palette, 1);
}

}  // namespace skinart

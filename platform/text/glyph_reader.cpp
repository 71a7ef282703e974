// Text read back from the screen. A grid cell is split into the pixels that differ from its
// top-left pixel and those that do not; a glyph matches when its ink is exactly one of the two
// parts, so the colours it was drawn in never matter. A line is read against its paper colour,
// trying a glyph at every pixel: the font keeps its last column paper (only lines run on through
// it) and no glyph is another one shifted, so a glyph matches only where it was drawn. Ink the
// screen font does not know is looked up among the fallback glyphs drawn so far, one cell wide
// or two; a glyph that several scripts share (Cyrillic and Greek capitals) reads in the script of
// the letters beside it.
#include "platform/text/glyph_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "font/font_source.h"
#include "platform/text/code_page.h"
#include "platform/text/fallback_font.h"

namespace glyphread {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kCellW = fontsource::kGlyphWidth;
constexpr int kCellH = fontsource::kGlyphHeight;

// The first code whose ink is exactly mask (rows top first, bit 7 the leftmost pixel), or -1.
int CodeOfInk(const uint8_t* mask) {
  for (int code = 0; code < fontsource::kCodes; ++code) {
    const fontsource::Glyph& glyph = fontsource::kEmbedded.glyphs[code];
    if (glyph.present && std::equal(mask, mask + kCellH, glyph.rows)) return code;
  }
  return -1;
}

// --- Fallback glyphs ----------------------------------------------------------------------------

// Ink of a cell or two, bit 15 the leftmost pixel, and how many cells.
struct Ink {
  std::array<uint16_t, kCellH> rows{};
  bool wide = false;
  bool operator<(const Ink& other) const {
    return wide != other.wide ? wide < other.wide : rows < other.rows;
  }
};

// The fallback glyphs drawn so far by their ink, rebuilt when more have been drawn.
struct Fallbacks {
  uint64_t generation = ~uint64_t{0};
  std::map<Ink, std::vector<uint32_t>> byInk;
};
Fallbacks gFallbacks;

const std::vector<uint32_t>* FallbackOfInk(const Ink& ink) {
  if (gFallbacks.generation != fallbackfont::FoundGeneration()) {
    gFallbacks.generation = fallbackfont::FoundGeneration();
    gFallbacks.byInk.clear();
    fallbackfont::ForEachFound([](uint32_t codepoint, const fallbackfont::Glyph& glyph) {
      Ink key;
      key.wide = glyph.wide;
      std::copy(glyph.rows, glyph.rows + kCellH, key.rows.begin());
      std::vector<uint32_t>& all = gFallbacks.byInk[key];
      all.insert(std::upper_bound(all.begin(), all.end(), codepoint), codepoint);
    });
  }
  const auto found = gFallbacks.byInk.find(ink);
  return found == gFallbacks.byInk.end() ? nullptr : &found->second;
}

// What a cell (or two) reads as: a code of the screen font, or the code points of a fallback glyph.
struct Piece {
  int code = -1;  // the screen font's code, or -1
  const std::vector<uint32_t>* fallback = nullptr;
  char plain = '?';  // when neither: ' ' or '?'
};

enum Script { kNone, kLatin, kGreek, kCyrillic };

Script ScriptOf(uint32_t u) {
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u < 0x250)) return kLatin;
  if ((u >= 0x370 && u < 0x400) || (u >= 0x1F00 && u < 0x2000)) return kGreek;
  if (u >= 0x400 && u < 0x530) return kCyrillic;
  return kNone;
}

// The script a piece is surely in (kNone when it has no letter, or shares its glyph).
Script SureScript(const Piece& piece) {
  if (piece.code >= 0) return ScriptOf(codepage::FontCharacter(static_cast<uint8_t>(piece.code)));
  if (piece.fallback != nullptr && piece.fallback->size() == 1) return ScriptOf(piece.fallback->front());
  return kNone;
}

// The code point a fallback piece reads as: the one in the script of the nearest letter beside
// it that is surely in one, or the first.
uint32_t Resolve(const std::vector<Piece>& pieces, size_t k) {
  const std::vector<uint32_t>& all = *pieces[k].fallback;
  if (all.size() == 1) return all.front();
  for (size_t d = 1; d < pieces.size(); ++d) {
    for (const size_t at : {k - d, k + d}) {
      if (at >= pieces.size()) continue;  // also below 0, which wraps around
      const Script script = SureScript(pieces[at]);
      if (script == kNone) continue;
      for (const uint32_t u : all) {
        if (ScriptOf(u) == script) return u;
      }
    }
  }
  return all.front();
}

// Writes the pieces as text of the screen font's codes, a fallback glyph's character as its
// sequence; what does not fit whole in outBytes (with the zero) is left off.
void Emit(const std::vector<Piece>& pieces, char* out, int outBytes) {
  if (outBytes <= 0) return;
  int used = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    char bytes[codepage::kForeignBytes] = {pieces[k].plain};
    int n = 1;
    if (pieces[k].code >= 0) {
      bytes[0] = static_cast<char>(pieces[k].code);
    } else if (pieces[k].fallback != nullptr &&
               codepage::EncodeForeign(Resolve(pieces, k), bytes)) {
      n = static_cast<int>(codepage::kForeignBytes);
    }
    if (used + n >= outBytes) break;
    std::copy(bytes, bytes + n, out + used);
    used += n;
  }
  out[used] = '\0';
}

// The ink of the cells (one, or two when wide) at (x, y) that differs from paper: false when a
// third colour is there or nothing differs.
bool InkAt(const uint8_t* image, int x, int y, uint8_t paper, bool wide, Ink* ink) {
  *ink = Ink{};
  ink->wide = wide;
  int colour = -1;
  for (int row = 0; row < kCellH; ++row) {
    const uint8_t* line = image + (y + row) * kWidth + x;
    for (int col = 0; col < (wide ? 2 : 1) * kCellW; ++col) {
      if (line[col] == paper) continue;
      if (colour < 0) colour = line[col];
      if (line[col] != colour) return false;
      ink->rows[static_cast<size_t>(row)] =
          static_cast<uint16_t>(ink->rows[static_cast<size_t>(row)] | (0x8000 >> col));
    }
  }
  return colour >= 0;
}

uint8_t OtherColour(const uint8_t* image, int x, int y, uint8_t first) {
  for (int row = 0; row < kCellH; ++row) {
    for (int col = 0; col < kCellW; ++col) {
      if (image[(y + row) * kWidth + x + col] != first) return image[(y + row) * kWidth + x + col];
    }
  }
  return first;
}

// A cell of the screen font's glyph, or a fallback glyph of one cell, or (wideFits) of two; the
// cells it takes.
int GlyphAt(const uint8_t* image, int x, int y, int end, uint8_t paper, Piece* piece);

int ReadPlainCell(const uint8_t* image, int x, int y, bool wideFits, Piece* piece) {
  const uint8_t first = image[y * kWidth + x];
  const uint8_t second = OtherColour(image, x, y, first);
  *piece = Piece{-1, nullptr, second == first ? ' ' : '?'};
  if (second == first) return 1;
  for (const uint8_t paper : {first, second}) {  // the top-left pixel may be ink
    const int end = x + (wideFits ? 2 : 1) * kCellW;
    if (const int cells = GlyphAt(image, x, y, end, paper, piece); cells > 0) return cells;
  }
  return 1;
}

// The colour of a frame drawn around a line of text (the panels' cursor) over the cell's top and
// bottom pixel rows, wherever a glyph leaves them paper; -1 when the cell has none. Such a colour
// is in neither middle row band and covers at least half of each of the two rows.
int FrameColour(const uint8_t* image, int x, int y) {
  bool middle[256] = {};
  for (int row = 1; row < kCellH - 1; ++row) {
    for (int col = 0; col < kCellW; ++col) middle[image[(y + row) * kWidth + x + col]] = true;
  }
  int line = -1;
  for (const int row : {0, kCellH - 1}) {
    int covered = 0;
    for (int col = 0; col < kCellW; ++col) {
      const uint8_t pixel = image[(y + row) * kWidth + x + col];
      if (middle[pixel]) continue;
      if (line < 0) line = pixel;
      if (pixel != line) return -1;
      ++covered;
    }
    if (covered * 2 < kCellW) return -1;
  }
  return line;
}

// A cell (or two) under a frame: its rows copied, the frame's pixels given the cell's paper.
uint8_t gUnframed[kCellH * kWidth];

int ReadCell(const uint8_t* image, int x, int y, bool wideFits, Piece* piece) {
  const int frame = FrameColour(image, x, y);
  if (frame < 0) return ReadPlainCell(image, x, y, wideFits, piece);
  std::copy(image + y * kWidth, image + (y + kCellH) * kWidth, gUnframed);
  int counts[256] = {};
  for (int row = 1; row < kCellH - 1; ++row) {
    for (int col = 0; col < kCellW; ++col) ++counts[gUnframed[row * kWidth + x + col]];
  }
  const auto paper = static_cast<uint8_t>(std::max_element(counts, counts + 256) - counts);
  const int end = std::min(x + 2 * kCellW, kWidth);
  for (const int row : {0, kCellH - 1}) {
    for (int col = x; col < end; ++col) {
      uint8_t& pixel = gUnframed[row * kWidth + col];
      if (pixel == frame) pixel = paper;
    }
  }
  return ReadPlainCell(gUnframed, x, 0, wideFits, piece);
}

// --- Lines at any pixel offset ------------------------------------------------------------------

uint8_t CommonestColour(const uint8_t* image, int x, int y, int end) {
  int counts[256] = {};
  for (int row = 0; row < kCellH; ++row) {
    for (int col = x; col < end; ++col) ++counts[image[(y + row) * kWidth + col]];
  }
  return static_cast<uint8_t>(std::max_element(counts, counts + 256) - counts);
}

bool PaperColumn(const uint8_t* image, int x, int y, uint8_t paper) {
  for (int row = 0; row < kCellH; ++row) {
    if (image[(y + row) * kWidth + x] != paper) return false;
  }
  return true;
}

// The glyph drawn in the cell at (x, y) on paper, with the cells it takes (0: none, a third
// colour, or no ink at all; blank cells are told apart by width, not matched).
int GlyphAt(const uint8_t* image, int x, int y, int end, uint8_t paper, Piece* piece) {
  Ink ink;
  if (!InkAt(image, x, y, paper, false, &ink)) return 0;
  uint8_t mask[kCellH];
  for (int row = 0; row < kCellH; ++row) mask[row] = static_cast<uint8_t>(ink.rows[static_cast<size_t>(row)] >> 8);
  const int code = CodeOfInk(mask);
  if (code >= 0) {
    *piece = Piece{code, nullptr, '?'};
    return 1;
  }
  if (const auto* fallback = FallbackOfInk(ink)) {
    *piece = Piece{-1, fallback, '?'};
    return 1;
  }
  if (x + 2 * kCellW <= end && InkAt(image, x, y, paper, true, &ink)) {
    if (const auto* fallback = FallbackOfInk(ink)) {
      *piece = Piece{-1, fallback, '?'};
      return 2;
    }
  }
  return 0;
}

}  // namespace

void ReadCells(const uint8_t* image, int x, int y, int n, char* out, int outBytes) {
  std::vector<Piece> pieces;
  for (int i = 0; i < n;) {
    const int cx = x + kCellW * i;
    const bool inside = x >= 0 && y >= 0 && cx + kCellW <= kWidth && y + kCellH <= kHeight;
    Piece piece{-1, nullptr, ' '};
    const bool wideFits = i + 1 < n && cx + 2 * kCellW <= kWidth;
    i += inside ? ReadCell(image, cx, y, wideFits, &piece) : 1;
    pieces.push_back(piece);
  }
  Emit(pieces, out, outBytes);
}

void ReadLine(const uint8_t* image, int x, int y, int width, char* out, int outBytes) {
  if (outBytes <= 0) return;
  out[0] = '\0';
  const int end = std::min(x + width, kWidth);
  if (x < 0 || y < 0 || y + kCellH > kHeight || x >= end) return;
  const uint8_t paper = CommonestColour(image, x, y, end);
  std::vector<Piece> pieces;
  int blank = 0;  // blank pixels since the last glyph
  const auto put = [&](const Piece& piece) {
    for (int spaces = blank / kCellW; spaces > 0; --spaces) pieces.push_back(Piece{-1, nullptr, ' '});
    blank = 0;
    pieces.push_back(piece);
  };
  for (int cx = x; cx < end;) {
    Piece piece;
    const int cells = cx + kCellW <= end ? GlyphAt(image, cx, y, end, paper, &piece) : 0;
    if (cells > 0) {
      put(piece);
      cx += cells * kCellW;
    } else if (PaperColumn(image, cx, y, paper)) {
      ++blank;
      ++cx;
    } else {
      put(Piece{-1, nullptr, '?'});  // ink that is no glyph: one cell of it
      cx += kCellW;
    }
  }
  Emit(pieces, out, outBytes);
}

}  // namespace glyphread

// Drawing tools of the skin generator.
#include "art/skin/canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace skinart {
namespace {

// The font that the screen, proportional and condensed faces read. It starts null, so UseFont must
// run before those faces are drawn or measured; kSmall, and kScreen widths, never read it.
const fontsource::Font* gFont = nullptr;
// Counts the texts that NoteFit found too wide; it only ever grows, and Misfits reports it.
int gMisfits = 0;

// The five-pixel caps face: one entry per character, rows top first, '#' ink. Widths vary.
struct SmallGlyph {
  char code;
  // The five rows must be equally long, because the width is taken from the first row and
  // DrawString indexes every row up to that width.
  const char* rows[5];
};

// Only capitals, digits, space and a few marks have entries, so any other character, lowercase
// included, is not found.
constexpr SmallGlyph kSmall[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
    {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
    {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "#.#", ".##"}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}},
    {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}},
    {'9', {"###", "#.#", "###", "..#", "##."}},
    {'.', {".", ".", ".", ".", "#"}},
    {':', {".", "#", ".", "#", "."}},
    {'/', {"..#", "..#", ".#.", "#..", "#.."}},
    {'!', {"#", "#", "#", ".", "#"}},
    {'-', {"...", "...", "###", "...", "..."}},
    {'+', {"...", ".#.", "###", ".#.", "..."}},
    {'(', {".#", "#.", "#.", "#.", ".#"}},
    {')', {"#.", ".#", ".#", ".#", "#."}},
    {' ', {"..", "..", "..", "..", ".."}},
};

// Linear search that returns null for a character without an entry.
const SmallGlyph* FindSmall(char code) {
  for (const SmallGlyph& g : kSmall) {
    if (g.code == code) return &g;
  }
  return nullptr;
}

// Width in columns, or 0 when the table lacks the character: 'M' gives 5 and '.' gives 1.
int SmallWidth(char code) {
  const SmallGlyph* g = FindSmall(code);
  return g == nullptr ? 0 : static_cast<int>(std::strlen(g->rows[0]));
}

// Ink columns of a screen-font glyph: first and last column with ink; -1 when blank.
void InkSpan(const fontsource::Glyph& g, int* first, int* last) {
  // ORing all rows gives one byte whose set bits are the columns that have ink in any row; bit
  // 0x80 is column 0, so the scan below runs from the top bit down.
  uint8_t all = 0;
  for (uint8_t row : g.rows) all = static_cast<uint8_t>(all | row);
  *first = -1;
  *last = -1;
  for (int col = 0; col < 8; ++col) {
    if ((all & (0x80 >> col)) == 0) continue;
    if (*first < 0) *first = col;
    *last = col;
  }
}

// Indexes by the character's unsigned byte, so characters above 127 do not index negatively; it
// depends on gFont being set.
const fontsource::Glyph& GlyphOf(char ch) { return ScreenFont().glyphs[static_cast<uint8_t>(ch)]; }

// A glyph of the condensed faces: the ink columns of the screen glyph, narrowed to at most
// maxWidth columns (five for the wide M and W) by merging, one pair at a time, the neighbouring
// middle columns that differ least. Returns the width.
int Condense(char ch, int maxWidth, uint8_t rows[fontsource::kGlyphHeight]) {
  const fontsource::Glyph& g = GlyphOf(ch);
  int first = 0;
  int last = 0;
  InkSpan(g, &first, &last);
  for (int r = 0; r < fontsource::kGlyphHeight; ++r) rows[r] = 0;
  // A blank glyph, such as a space, gets width 3 with every row cleared.
  if (first < 0) return 3;
  // The glyph is turned sideways into one word per ink column, so columns can be compared and
  // merged with bit operations.
  std::vector<uint16_t> cols;  // bit r = ink in row r
  for (int col = first; col <= last; ++col) {
    uint16_t bits = 0;
    for (int r = 0; r < fontsource::kGlyphHeight; ++r) {
      if ((g.rows[r] >> (7 - col)) & 1) bits = static_cast<uint16_t>(bits | (1 << r));
    }
    cols.push_back(bits);
  }
  // Glyphs of seven or more columns never shrink below five, even in the four-column face: a
  // 7-column M in kNarrow ends at 5, while a 6-column glyph ends at 4.
  const int target = std::max(maxWidth, static_cast<int>(cols.size()) >= 7 ? 5 : 0);
  // Each pass merges one neighbouring pair and so removes one column, until the target width is
  // reached.
  while (static_cast<int>(cols.size()) > target && cols.size() >= 5) {
    const int n = static_cast<int>(cols.size());
    int best = 1 << 20;
    int merge = 2;
    // Only the pairs (i-1, i) with i from 2 to n-2 are candidates, so the outermost column on each
    // side is never merged.
    for (int i = 2; i <= n - 2; ++i) {
      const int differ = __builtin_popcount(static_cast<unsigned>(cols[i] ^ cols[i - 1]));
      const int off = 2 * i - n > 0 ? 2 * i - n : n - 2 * i;  // prefer the middle
      // The distance from the middle, off, is at most 4 here because n is at most 8, so it never
      // outweighs one differing row and only decides between equally alike pairs. With n = 6 and
      // equal differences, i = 3 (off 0) beats i = 2 (off 2); on equal cost the strict < keeps the
      // first pair.
      const int cost = differ * 8 + off;
      if (cost < best) {
        best = cost;
        merge = i;
      }
    }
    // The merged column is the OR of the pair, so a pixel set in either column stays set.
    cols[merge - 1] = static_cast<uint16_t>(cols[merge - 1] | cols[merge]);
    cols.erase(cols.begin() + merge);
  }
  // Packs the columns back into row bytes with column 0 at bit 0x80, the same layout as the screen
  // glyphs.
  for (size_t col = 0; col < cols.size(); ++col) {
    for (int r = 0; r < fontsource::kGlyphHeight; ++r) {
      if ((cols[col] >> r) & 1) rows[r] = static_cast<uint8_t>(rows[r] | (0x80 >> col));
    }
  }
  return static_cast<int>(cols.size());
}

// kNarrow gets four columns and every other face gets five, although only kCondensed reaches this
// call.
int MaxWidth(Face face) { return face == Face::kNarrow ? 4 : 5; }

int CondensedWidth(char ch, Face face) {
  uint8_t rows[fontsource::kGlyphHeight];
  // Runs the whole narrowing only to learn the width; the rows are thrown away.
  return Condense(ch, MaxWidth(face), rows);
}

// Width a character takes in the proportional face, before the one-pixel gap.
int ProportionalWidth(char ch) {
  int first = 0;
  int last = 0;
  InkSpan(GlyphOf(ch), &first, &last);
  // Ink in columns 1 to 5 gives 5; a blank glyph gives 3, the same as Condense.
  return first < 0 ? 3 : last - first + 1;
}

}  // namespace

void Canvas::Set(int x, int y, uint8_t c) {
  // Writes outside the picture are dropped silently, so every drawing tool clips without checks of
  // its own.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  px[static_cast<size_t>(y * kWidth + x)] = c;
}

uint8_t Canvas::At(int x, int y) const {
  // Reads outside the picture return 0.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return px[static_cast<size_t>(y * kWidth + x)];
}

// A zero or negative width or height draws nothing; parts off the picture are clipped by Set.
void Canvas::Fill(Rect r, uint8_t c) {
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = r.x; x < r.x + r.w; ++x) Set(x, y, c);
  }
}

void Canvas::CopyFrom(const Canvas& source, Rect from, int x, int y) {
  // Reading into a separate buffer first lets the source be this same canvas with overlapping
  // rectangles, without the copy reading pixels it has already written. Source pixels outside the
  // picture arrive as 0.
  std::vector<uint8_t> block(static_cast<size_t>(from.w * from.h));
  for (int j = 0; j < from.h; ++j) {
    for (int i = 0; i < from.w; ++i) block[static_cast<size_t>(j * from.w + i)] = source.At(from.x + i, from.y + j);
  }
  for (int j = 0; j < from.h; ++j) {
    for (int i = 0; i < from.w; ++i) Set(x + i, y + j, block[static_cast<size_t>(j * from.w + i)]);
  }
}

void Frame(Canvas& c, Rect r, uint8_t tl, uint8_t br) {
  // Top and left are drawn first, so the top-right and bottom-left corner pixels end up in br.
  c.HLine(r.x, r.y, r.w, tl);
  c.VLine(r.x, r.y, r.h, tl);
  c.HLine(r.x, r.y + r.h - 1, r.w, br);
  c.VLine(r.x + r.w - 1, r.y, r.h, br);
}

void Raised(Canvas& c, Rect r, uint8_t face) {
  // The fill comes first so the two rings overwrite its edge, leaving a face of r.w-4 by r.h-4: a
  // 69x25 button keeps a 65x21 face.
  c.Fill(r, face);
  Frame(c, r, ink::kHighlight, ink::kOuterDark);
  Frame(c, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, ink::kInnerLight, ink::kShadow);
}

void Pressed(Canvas& c, Rect r, uint8_t face) {
  c.Fill(r, face);
  // The same two rings as Raised with the lit and dark colours swapped.
  Frame(c, r, ink::kOuterDark, ink::kHighlight);
  Frame(c, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, ink::kShadow, ink::kChromeLight);
}

void SunkenField(Canvas& c, Rect r, uint8_t fill) {
  // The ring lies one pixel outside r, so the order of frame and fill does not matter, and callers
  // must leave that pixel of room around r.
  Frame(c, {r.x - 1, r.y - 1, r.w + 2, r.h + 2}, ink::kShadow, ink::kHighlight);
  c.Fill(r, fill);
}

void PressedOverlay(Canvas& c, Rect r) {
  // Matches Pressed, except that the inside is always colour 0.
  c.Fill(r, ink::kBlack);
  Frame(c, r, ink::kOuterDark, ink::kHighlight);
  Frame(c, {r.x + 1, r.y + 1, r.w - 2, r.h - 2}, ink::kShadow, ink::kChromeLight);
}

void UseFont(const fontsource::Font* font) { gFont = font; }

// Dereferences the pointer UseFont stored, so calling this before UseFont reads through null.
const fontsource::Font& ScreenFont() { return *gFont; }

int TextWidth(Face face, std::string_view text) {
  // An empty text returns 0 here, before the final -1 could make it negative.
  if (text.empty()) return 0;
  int width = 0;
  // Each character adds its width plus a one-pixel gap, and the -1 at the end drops the gap after
  // the last one. For two proportional glyphs with ink spans 3 and 5: (3+1) + (5+1) - 1 = 9.
  for (char ch : text) {
    switch (face) {
      case Face::kScreen: width += 8; break;
      case Face::kProportional: width += ProportionalWidth(ch) + 1; break;
      case Face::kCondensed:
      case Face::kNarrow: width += CondensedWidth(ch, face) + 1; break;
      case Face::kSmall: width += SmallWidth(ch) + 1; break;
    }
  }
  return width - 1;
}

int CapHeight(Face face) { return face == Face::kSmall ? 5 : 8; }

void DrawString(Canvas& c, int x, int y, std::string_view text, uint8_t colour, Face face) {
  for (char ch : text) {
    if (face == Face::kSmall) {
      const SmallGlyph* g = FindSmall(ch);
      // A character with no kSmall entry is skipped and does not move x.
      if (g == nullptr) continue;
      const int w = SmallWidth(ch);
      for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < w; ++col) {
          if (g->rows[row][col] == '#') c.Set(x + col, y + row, colour);
        }
      }
      x += w + 1;
      continue;
    }
    if (face == Face::kCondensed || face == Face::kNarrow) {
      uint8_t rows[fontsource::kGlyphHeight];
      const int w = Condense(ch, MaxWidth(face), rows);
      for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
        for (int col = 0; col < w; ++col) {
          // The -1 puts glyph row 1 at y, the same rule as the capitals below.
          if ((rows[row] & (0x80 >> col)) != 0) c.Set(x + col, y + row - 1, colour);
        }
      }
      x += w + 1;
      continue;
    }
    const fontsource::Glyph& g = GlyphOf(ch);
    int first = 0;
    int last = 0;
    InkSpan(g, &first, &last);
    // The proportional face moves the glyph left by its first ink column so the ink starts at x;
    // kScreen keeps the blank columns of its 8-pixel cell, and a blank glyph is not moved.
    const int shift = face == Face::kScreen || first < 0 ? 0 : first;
    // Capitals stand on glyph rows 1 to 8: row 1 goes to y.
    for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
      for (int col = 0; col < 8; ++col) {
        if ((g.rows[row] & (0x80 >> col)) != 0) c.Set(x + col - shift, y + row - 1, colour);
      }
    }
    // This advance is the same per-character step that TextWidth adds for these two faces.
    x += face == Face::kScreen ? 8 : ProportionalWidth(ch) + 1;
  }
}

void DrawCentred(Canvas& c, Rect r, std::string_view text, uint8_t colour, Face face, int dx,
                 int dy) {
  // Text that overflows is still drawn; it is only reported.
  NoteFit(r, TextWidth(face, text), text);
  // The +1 puts an odd spare pixel on the left or top: r.w 10 with text width 7 gives (10-7+1)/2 =
  // 2 pixels left and 1 right. With r.h 25 and a cap height of 8, (25-8+1)/2 = 9 rows lie above
  // the capitals.
  const int x = r.x + (r.w - TextWidth(face, text) + 1) / 2 + dx;
  const int y = r.y + (r.h - CapHeight(face) + 1) / 2 + dy;
  DrawString(c, x, y, text, colour, face);
}

// Unlike DrawString, this paints every pixel of each cell, paper included, puts glyph row 0 at y
// with no row shift, and always advances 8.
void DrawCells(Canvas& c, int x, int y, std::string_view text, uint8_t colour, uint8_t background) {
  for (char ch : text) {
    const fontsource::Glyph& g = GlyphOf(ch);
    for (int row = 0; row < fontsource::kGlyphHeight; ++row) {
      for (int col = 0; col < 8; ++col) {
        c.Set(x + col, y + row, (g.rows[row] & (0x80 >> col)) != 0 ? colour : background);
      }
    }
    x += 8;
  }
}

void NoteFit(Rect r, int textWidth, std::string_view what) {
  // Only the width is checked: a width equal to r.w fits, and height is never compared.
  if (textWidth <= r.w) return;
  // Uses %.*s with an explicit length because a string_view need not end in a NUL.
  std::fprintf(stderr, "skin_gen: '%.*s' is %d pixels wide, its place at (%d, %d) only %d\n",
               static_cast<int>(what.size()), what.data(), textWidth, r.x, r.y, r.w);
  ++gMisfits;
}

int Misfits() { return gMisfits; }

void Arrow(Canvas& c, int x, int y, int size, Direction d, uint8_t colour) {
  // Row i is 2i+1 pixels long, centred on the tip and i pixels away from it. With size 3 pointing
  // up, rows of 1, 3 and 5 pixels sit at y, y+1 and y+2, and the base runs from x-2 to x+2; kDown
  // and kRight grow toward smaller y or x.
  for (int i = 0; i < size; ++i) {
    switch (d) {
      case Direction::kUp: c.HLine(x - i, y + i, 2 * i + 1, colour); break;
      case Direction::kDown: c.HLine(x - i, y - i, 2 * i + 1, colour); break;
      case Direction::kLeft: c.VLine(x + i, y - i, 2 * i + 1, colour); break;
      case Direction::kRight: c.VLine(x - i, y - i, 2 * i + 1, colour); break;
    }
  }
}

}  // namespace skinart

// The panels' keyboard cursors: where each stands, its frame, its moves, and how it finds its
// row again after a listing is read.
#include "panels/cursor.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "panels/display.h"
#include "panels/panel.h"
#include "panels/scroll_bar.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace cursor {
namespace {

struct PanelCursor {
  int32_t entry = 0;
  char shownPath[panel::kPathBytes] = "";  // the directory of the listing the cursor stands in
  char findName[panel::kNameWidth] = "";   // the row to find once the reading in progress ends
  bool keepPlace = false;                  // the same directory is being read again
  bool fromChild = false;                  // the reading goes up to findName's parent
};

PanelCursor gCursors[2];

PanelCursor& Of(int number) { return gCursors[number == 2 ? 1 : 0]; }

constexpr int32_t kRowCells = panel::kEndAt - panel::kNameAt;  // the cells a row's text takes

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

// The listing's rows: the count, held within the arrays.
int32_t RowsOf(const panel::Panel& p) {
  return p.count < panel::Rows() ? p.count : panel::Rows();
}

bool SameIgnoringCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
    if (ca == '\0') return true;
  }
  return true;
}

// The rows, frame and (when the top moved) scroll bar of a panel shown from top, its cursor on
// entry.
void Show(int number, int32_t entry, int32_t top) {
  panel::Panel& p = panel::Edit(number);
  Of(number).entry = entry;
  if (entry < top) top = entry;
  if (entry > top + panel::kVisibleRows - 1) top = entry - (panel::kVisibleRows - 1);
  top = scrollbar::LimitTop(top, p.count);
  const bool moved = top != p.top;
  p.top = top;
  mouse::HideCursor();
  display::DrawPanel(number, top);
  if (moved) scrollbar::DrawBarAtTop(number);
}

// The name of the directory below parent that path lies in ("SUB" for "E:\SUB\X" below "E:\"),
// into out; false when path does not lie below parent or the name does not fit.
bool ChildName(const char* parent, const char* path, char* out) {
  const size_t n = std::strlen(parent);
  if (n == 0 || !SameIgnoringCase(parent, path, n)) return false;
  const char* rest = path + n;
  if (parent[n - 1] != '\\') {
    if (*rest != '\\') return false;
    ++rest;
  }
  size_t length = 0;
  while (rest[length] != '\0' && rest[length] != '\\') ++length;
  if (length == 0 || length >= panel::kNameWidth) return false;
  std::memcpy(out, rest, length);
  out[length] = '\0';
  return true;
}

// A line of the frame over the row's paper (its commonest colour): ink a letter puts on the row's
// top or bottom pixel line, such as the accent of a capital from the fallback fonts, stays in
// sight.
void FrameLine(int32_t x, int32_t y, int32_t width) {
  uint8_t line[kRowCells * font::kCellWidth + 2];
  if (width > static_cast<int32_t>(sizeof line)) width = static_cast<int32_t>(sizeof line);
  mouse::HideCursor();
  vesa::GetScreenRect(line, x, y, width, 1);
  int32_t counts[256] = {};
  for (int32_t i = 0; i < width; ++i) ++counts[line[i]];
  int32_t paper = 0;
  for (int32_t c = 1; c < 256; ++c) {
    if (counts[c] > counts[paper]) paper = c;
  }
  for (int32_t i = 0; i < width; ++i) {
    if (line[i] == paper) line[i] = colour::kCursorFrame;
  }
  (void)vesa::PutImageRect(line, x, y, width, 1, width);
}

}  // namespace

int32_t EntryAt(int number, int32_t top) {
  const panel::Panel& p = panel::Get(number);
  const int32_t rows = RowsOf(p);
  if (rows < 1) return -1;
  const int32_t lowest = Clamp(top, 0, rows - 1);
  const int32_t highest = Clamp(top + panel::kVisibleRows - 1, lowest, rows - 1);
  return Clamp(Of(number).entry, lowest, highest);
}

int32_t Entry(int number) { return EntryAt(number, panel::Get(number).top); }

void DrawFrame(int number, int32_t top) {
  const display::Layout& at = display::LayoutOf(number);
  const int32_t left = at.textX - 1;
  const int32_t right = at.textX + kRowCells * font::kCellWidth;
  // The frame's sides stand beside the rows' text, where nothing else draws: taken away first.
  const int32_t listHeight = display::kRowHeight * panel::kVisibleRows;
  vesa::FillRect(left, display::kRowY, 1, listHeight, colour::kPanel);
  vesa::FillRect(right, display::kRowY, 1, listHeight, colour::kPanel);
  if (panel::Active() != number) return;
  const int32_t entry = EntryAt(number, top);
  if (entry < 0) return;
  const int32_t y = display::kRowY + display::kRowHeight * (entry - top);
  const int32_t width = right - left + 1;
  FrameLine(left, y, width);
  FrameLine(left, y + display::kRowHeight - 1, width);
  vesa::FillRect(left, y, 1, display::kRowHeight, colour::kCursorFrame);
  vesa::FillRect(right, y, 1, display::kRowHeight, colour::kCursorFrame);
}

void Place(int number, int32_t entry) {
  const panel::Panel& p = panel::Get(number);
  const int32_t rows = RowsOf(p);
  if (rows < 1) return;
  Show(number, Clamp(entry, 0, rows - 1), p.top);
}

void MoveBy(int number, int32_t rows) {
  const int32_t from = Entry(number);
  if (from >= 0) Place(number, from + rows);
}

void PageBy(int number, int32_t pages) {
  const panel::Panel& p = panel::Get(number);
  const int32_t from = Entry(number);
  if (from < 0) return;
  const int32_t step = pages * panel::kVisibleRows;
  const int32_t entry = Clamp(from + step, 0, RowsOf(p) - 1);
  Show(number, entry, scrollbar::LimitTop(p.top + step, p.count));
}

void ToggleMarkAndMoveDown(int number) {
  panel::Panel& p = panel::Edit(number);
  const int32_t entry = Entry(number);
  if (entry < 0) return;
  char& kind = p.entries[entry].text[0];
  switch (kind) {
    case panel::kFile: kind = panel::kSelectedFile; break;
    case panel::kSelectedFile: kind = panel::kFile; break;
    case panel::kDirectory: kind = panel::kSelectedDirectory; break;
    case panel::kSelectedDirectory: kind = panel::kDirectory; break;
    default: break;
  }
  Place(number, entry + 1);
  display::DrawSelectionSummary(number);
}

int32_t FindPrefix(int number, const char* prefix, int32_t from) {
  const panel::Panel& p = panel::Get(number);
  const int32_t rows = RowsOf(p);
  const size_t length = std::strlen(prefix);
  if (rows < 1 || length == 0) return -1;
  from = Clamp(from, 0, rows - 1);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t entry = (from + i) % rows;
    char name[panel::kNameWidth];
    panel::RowName(p.entries[entry], name);
    if (std::strlen(name) >= length && SameIgnoringCase(name, prefix, length)) return entry;
  }
  return -1;
}

void BeforeReading(int number) {
  PanelCursor& c = Of(number);
  const panel::Panel& p = panel::Get(number);
  c.findName[0] = '\0';
  c.keepPlace = std::strcmp(c.shownPath, p.path) == 0;
  c.fromChild = false;
  if (c.keepPlace) {
    const int32_t entry = Entry(number);
    if (entry >= 0) panel::RowName(p.entries[entry], c.findName);
  } else {
    c.fromChild = ChildName(p.path, c.shownPath, c.findName);
  }
}

int32_t AfterReading(int number) {
  PanelCursor& c = Of(number);
  const panel::Panel& p = panel::Get(number);
  std::memcpy(c.shownPath, p.path, sizeof c.shownPath);
  if (!c.keepPlace) c.entry = 0;
  const int32_t rows = RowsOf(p);
  for (int32_t i = 0; i < rows && c.findName[0] != '\0'; ++i) {
    char name[panel::kNameWidth];
    panel::RowName(p.entries[i], name);
    if (SameIgnoringCase(name, c.findName, sizeof name)) {
      c.entry = i;
      break;
    }
  }
  if (!c.fromChild) return 0;
  return scrollbar::LimitTop(c.entry - (panel::kVisibleRows - 1), p.count);
}

void Exchange() { std::swap(gCursors[0], gCursors[1]); }

void Clone(int from) {
  const PanelCursor& source = Of(from);
  PanelCursor& target = Of(panel::Other(from));
  target.entry = source.entry;
  std::memcpy(target.shownPath, source.shownPath, sizeof target.shownPath);
}

}  // namespace cursor

// The viewer's search text, its finding in a line, and the columns a view starts at.
#include "ui/viewer_search.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "screen/font.h"
#include "screen/keyboard.h"

namespace viewersearch {
namespace {

constexpr int kEnter = '\r';
constexpr int kEscape = 0x1B;
constexpr int kBackspace = 0x08;

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

void ShowPrompt(const char* text) {
  char line[kTextBytes + 16];
  std::snprintf(line, sizeof line, "Search: %s%c", text, static_cast<char>(font::kCaret));
  statusline::ShowMessage(line);
}

}  // namespace

// Copies a whole character or a whole tab's blanks only while room stays for the closing zero, so
// a tab that would not fit is dropped entirely. With "ab" and outBytes 2, 'b' would reach 2 and
// the copy stops at "a", returning 1.
int32_t SpreadTabs(const char* text, char* out, int32_t outBytes) {
  int32_t n = 0;
  for (; *text != '\0'; ++text) {
    const int32_t cells = *text == '\t' ? font::kTabCells : 1;
    if (n + cells >= outBytes) break;
    for (int32_t i = 0; i < cells; ++i) out[n++] = *text == '\t' ? ' ' : *text;
  }
  if (outBytes > 0) out[n] = '\0';
  return n;
}

int32_t CellsIn(const char* text, int32_t bytes) {
  int32_t cells = 0;
  for (int32_t at = 0; at < bytes && text[at] != '\0';) {
    int32_t took = 1;
    cells += font::CharCells(text + at, &took);
    // A character reporting zero bytes still moves on by one, so the scan always ends.
    at += took > 0 ? took : 1;
  }
  return cells;
}

int32_t ByteAtCell(const char* text, int32_t cell) {
  int32_t at = 0;
  for (int32_t cells = 0; cells < cell && text[at] != '\0';) {
    int32_t took = 1;
    cells += font::CharCells(text + at, &took);
    at += took > 0 ? took : 1;
  }
  return at;
}

int32_t FindIn(const char* cells, const char* text, int32_t from) {
  const size_t length = std::strlen(text);
  const size_t cellCount = std::strlen(cells);
  if (length == 0 || from < 0) return -1;
  // A start past the line's end runs no round and gives -1.
  for (size_t at = static_cast<size_t>(from); at + length <= cellCount; ++at) {
    size_t i = 0;
    while (i < length && Lower(cells[at + i]) == Lower(text[i])) ++i;
    if (i == length) return static_cast<int32_t>(at);
  }
  return -1;
}

int32_t LeftShowing(int32_t column, int32_t length, int32_t width, int32_t step) {
  if (column + length <= width) return 0;
  const int32_t least = column + length - width;  // the view must start at least here
  // Rounds the least start up to a step. Example: column 90, length 5, width 80, step 8 gives
  // least 15, then left 16, which shows columns 16 to 95.
  int32_t left = (least + step - 1) / step * step;
  // Example: column 10, length 100, width 80, step 8 rounds to 32, past 10, so the view starts at
  // 8.
  if (left > column) left = column / step * step;  // a hit wider than the view: its start
  return left;
}

bool AskText(char* text) {
  char typed[kTextBytes] = "";
  ShowPrompt(typed);
  for (int key = 0; key != kEnter;) {
    modal::Pass();
    if (quit::HostClosing()) return false;
    // Every key typed since the last pass.
    while (key != kEnter && keyboard::KeyWaiting()) {
      key = keyboard::ReadWholeKey();
      const size_t length = std::strlen(typed);
      if (key == kEscape) {
        statusline::ClearStatusLine();
        return false;
      }
      // Backspace is below ' ', so the next test never adds it.
      if (key == kBackspace && length > 0) typed[length - 1] = '\0';
      // The limit keeps room for the zero, allowing at most kTextBytes - 1 characters.
      if (key >= ' ' && key <= 0xFF && key != 0x7F && length + 1 < sizeof typed) {
        typed[length] = static_cast<char>(key);
        typed[length + 1] = '\0';
      }
    }
    ShowPrompt(typed);
  }
  // Enter on an empty line leaves text unchanged, so the last search is repeated, or false comes
  // back when there was none.
  if (typed[0] != '\0') std::memcpy(text, typed, sizeof typed);
  return text[0] != '\0';
}

}  // namespace viewersearch

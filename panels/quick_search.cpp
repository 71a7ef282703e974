// Quick search: the typed text, and the cursor moved to the rows that begin with it.
#include "panels/quick_search.h"

#include <cstdio>
#include <cstring>

#include "base/status_line.h"
#include "panels/cursor.h"
#include "panels/panel.h"
#include "screen/keyboard.h"

namespace quicksearch {
namespace {

constexpr int kCtrlS = 0x13;
constexpr int kBackspace = 0x08;
constexpr int kEscape = 0x1B;
constexpr size_t kTextBytes = panel::kNameWidth;  // a name's 12 characters and the zero

struct Search {
  char text[kTextBytes] = "";
  bool typing = false;  // Ctrl+S started it: plain characters are its letters
};

Search gSearch;

void ShowText(const char* note) {
  char line[64];
  std::snprintf(line, sizeof line, "Quick search: %s%s", gSearch.text, note);
  statusline::ShowMessage(line);
}

// The text with c added, searched from the cursor's row on; c is refused when no row begins so.
void Add(int number, char c) {
  const size_t length = std::strlen(gSearch.text);
  if (length + 1 >= kTextBytes) return ShowText(" (no longer name)");
  gSearch.text[length] = c;
  gSearch.text[length + 1] = '\0';
  const int32_t found = cursor::FindPrefix(number, gSearch.text, cursor::Entry(number));
  if (found < 0) {
    gSearch.text[length] = '\0';
    char note[8];
    std::snprintf(note, sizeof note, " (no %c)", c);
    return ShowText(note);
  }
  cursor::Place(number, found);
  ShowText("");
}

// Ctrl+S during a search: the next row after the cursor's that begins with the text.
void Next(int number) {
  if (gSearch.text[0] == '\0') return ShowText("");
  const int32_t found = cursor::FindPrefix(number, gSearch.text, cursor::Entry(number) + 1);
  if (found >= 0) cursor::Place(number, found);
  ShowText("");
}

bool Typed(int key) { return key > ' ' && key <= 0xFF && key != 0x7F; }

}  // namespace

bool Takes(int key, bool extended) {
  if (extended) return keyboard::AltCharacter(key) != 0;
  if (key == kCtrlS) return true;
  return gSearch.typing && (Typed(key) || key == kBackspace || key == kEscape);
}

void Key(int number, int key, bool extended) {
  if (extended) {
    Add(number, keyboard::AltCharacter(key));
    return;
  }
  if (key == kCtrlS) {
    if (gSearch.typing) return Next(number);
    gSearch = Search{};
    gSearch.typing = true;
    return ShowText("");
  }
  if (key == kEscape) {
    End();
    statusline::ClearStatusLine();
    return;
  }
  if (key == kBackspace) {
    const size_t length = std::strlen(gSearch.text);
    if (length > 0) gSearch.text[length - 1] = '\0';
    return ShowText("");
  }
  Add(number, static_cast<char>(key));
}

void End() { gSearch = Search{}; }

}  // namespace quicksearch

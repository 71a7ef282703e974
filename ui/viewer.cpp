// The text viewer and the view command. Everything the viewer keeps lies in the screen save
// buffer: the screen it covers, one line read for display, the lines read while counting, the
// line index (one file position per line) and the page image of 34 rendered lines. Every line
// shown is read again from the file through its index entry. A file that is UTF-8 past ASCII
// shows one cell a character; any other file shows its bytes as code page 437.
#include "ui/viewer.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/buttons.h"
#include "base/config.h"
#include "base/hit_table.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "base/swap_file.h"
#include "panels/panel.h"
#include "platform/machine/keyboard.h"
#include "platform/text/code_page.h"
#include "platform/text/utf8.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "ui/frame.h"
#include "ui/text_file.h"
#include "ui/viewer_layout.h"
#include "ui/viewer_search.h"

namespace viewer {
namespace {

using namespace viewerlayout;

// The work areas: offsets in the screen save buffer. The counting buffer, free once the lines
// are counted, then holds the line being shown as cells.
constexpr int32_t kLineAt = 307200;
constexpr int32_t kLineBytes = 500;
constexpr int32_t kCountAt = 307700;
constexpr int32_t kCountBytes = 2000;
constexpr int32_t kIndexAt = 311200;
constexpr int32_t kIndexEndAt = 700000;
constexpr int32_t kIndexEntryBytes = 16;
constexpr int32_t kIndexEntries = (kIndexEndAt - kIndexAt) / kIndexEntryBytes;  // 24,300
constexpr int32_t kImageAt = 700000;
constexpr int32_t kPageLines = 34;
constexpr int32_t kTextLineBytes = font::kLineStride * font::kCellHeight;  // 7,680
constexpr int32_t kImageBytes = kTextLineBytes * kPageLines;              // 261,120
constexpr int32_t kReadAt = kImageAt + kImageBytes;  // the file's read buffer, in the free tail
constexpr int32_t kReadBytes = 16384;
static_assert(kIndexEntries == kMaxLines + 2);
static_assert(kReadAt + kReadBytes <= vesa::kSaveBufferBytes);
static_assert(kCountAt + kCountBytes <= kIndexAt && kLineAt + kLineBytes <= kCountAt);

constexpr int32_t kEndMarker = 999999;
constexpr int32_t kTextTestChars = 999;
constexpr int32_t kShownChars = 79;

enum class Redraw { kNone, kLine, kPage };

struct Viewer {
  textfile::TextFile file;
  int32_t n;      // lines counted
  int32_t top;    // first line shown
  bool pressed;   // a scroll button shows its pressed face
  bool utf8;      // the lines counted are UTF-8 text
  int32_t left;   // the first column shown
  int32_t widest; // cells of the longest line drawn since the last page
  // The search: its text, and the hit marked (line -1: none).
  char search[viewersearch::kTextBytes];
  int32_t hitLine, hitColumn;  // hitColumn: the hit's first byte in its line's text
  uint8_t* save;  // the saved screen
  char* line;
  char* countLine;
  uint8_t* index;
  uint8_t* image;
};

Viewer gView;

void SetEntry(int32_t k, int32_t position) {
  std::memcpy(gView.index + static_cast<size_t>(k) * kIndexEntryBytes, &position, sizeof position);
}

int32_t Entry(int32_t k) {
  int32_t position = 0;
  std::memcpy(&position, gView.index + static_cast<size_t>(k) * kIndexEntryBytes, sizeof position);
  return position;
}

bool IsSwapFile(const char* name) {
  return std::strlen(name) > swapfile::kNameAt && std::strcmp(name + swapfile::kNameAt, swapfile::kName) == 0;
}

// The first 999 characters hold nothing below a tab.
bool LooksLikeText() {
  for (int32_t i = 0; i < kTextTestChars; ++i) {
    const int c = textfile::GetChar(&gView.file);
    if (c == textfile::kEnd) break;
    if (c < 9) return false;
  }
  return true;
}

void Hline(int32_t y, uint8_t colour) { vesa::FillRect(4, y, 632, 1, colour); }
void Vline(int32_t x, uint8_t colour) { vesa::FillRect(x, 21, 1, 415, colour); }

void DrawScrollButtons() {
  for (const ScrollButton& b : kScrollButtons) skin::Put(skin::kMain, b.normal, b.x, b.y);
}

void DrawFrame() {
  vesa::FillRect(0, 17, 640, 463, colour::kPanel);
  skin::Put(skin::kMain, atlas::kViewerCornerLeft, 0, 17);
  skin::Put(skin::kMain, atlas::kViewerCornerRight, 636, 17);
  skin::Put(skin::kMain, atlas::kViewerBorderLeft, 0, 436);
  skin::Put(skin::kMain, atlas::kViewerBorderRight, 636, 436);
  Hline(17, colour::kBevelHighlight);
  Hline(18, colour::kStatus);
  Hline(19, colour::kBevelShadow);
  Hline(437, colour::kBevelHighlight);
  vesa::FillRect(4, 438, 632, 41, colour::kStatus);
  Hline(479, colour::kBevelShadow);
  Vline(0, colour::kEdgeLight);
  Vline(1, colour::kStatus);
  Vline(2, colour::kEdgeDark);
  Vline(637, colour::kEdgeLight);
  Vline(638, colour::kStatus);
  Vline(639, colour::kEdgeDark);
  DrawScrollButtons();
  skin::Put(skin::kMain, atlas::kExitButton, kExitX, kExitY);
}

// Counts the lines into the index, and tells from them whether the file is UTF-8; false when
// the index is full (or the positions would no longer fit its 32-bit entries) before the end of
// the file.
bool CountLines() {
  SetEntry(0, 0);
  gView.n = 0;
  bool complete = true;
  utf8::TextCheck check;
  int32_t length = 0;
  while ((length = textfile::ReadLine(&gView.file, gView.countLine, kCountBytes)) > 0) {
    check.Feed(std::string_view(gView.countLine, static_cast<size_t>(length)));
    const int64_t position = textfile::Tell(&gView.file);
    if (gView.n >= kMaxLines || position > INT32_MAX) {
      complete = false;
      break;
    }
    ++gView.n;
    SetEntry(gView.n, static_cast<int32_t>(position));
  }
  SetEntry(gView.n + 1, kEndMarker);
  gView.utf8 = check.IsWideUtf8();
  return complete;
}

// Line k of the file as the program text the viewer shows (a tab spread to its blanks), in the
// counting buffer; returns the cells it takes.
int32_t ReadCells(int32_t k) {
  gView.line[0] = '\0';
  if (textfile::Seek(&gView.file, Entry(k)) == 0) {
    const int32_t length = textfile::ReadLine(&gView.file, gView.line, kLineBytes);
    if (length > 0 && gView.line[length - 1] == '\n') gView.line[length - 1] = '\0';
  }
  if (gView.utf8) {
    // UTF-8 becomes program text (a character the code page lacks as its sequence) in the
    // counting buffer, and comes back with its tabs spread.
    codepage::Utf8ToText(gView.line, gView.countLine, kCountBytes);
    (void)viewersearch::SpreadTabs(gView.countLine, gView.line, kLineBytes);
    std::memcpy(gView.countLine, gView.line, std::strlen(gView.line) + 1);
  } else {
    (void)viewersearch::SpreadTabs(gView.line, gView.countLine, kCountBytes);
  }
  return viewersearch::CellsIn(gView.countLine, static_cast<int32_t>(std::strlen(gView.countLine)));
}

// The search's hit on text line row shown in inverted colours.
void MarkHit(int32_t row) {
  const int32_t at = viewersearch::CellsIn(gView.countLine, gView.hitColumn);
  const int32_t end = viewersearch::CellsIn(
      gView.countLine, gView.hitColumn + static_cast<int32_t>(std::strlen(gView.search)));
  const int32_t from = at - gView.left;
  int32_t to = end - gView.left;
  if (to > kShownChars) to = kShownChars;
  for (int32_t y = row * font::kCellHeight; y < (row + 1) * font::kCellHeight; ++y) {
    for (int32_t x = (from < 0 ? 0 : from) * font::kCellWidth; x < to * font::kCellWidth; ++x) {
      uint8_t& pixel = gView.image[y * font::kLineStride + x];
      pixel = pixel == colour::kPanel ? colour::kText : colour::kPanel;
    }
  }
}

// Line k of the file as text line row of the page image, from the first column shown.
void RenderLine(int32_t row, int32_t k) {
  const int32_t cells = ReadCells(k);
  if (cells > gView.widest) gView.widest = cells;
  const char* shown = gView.countLine + viewersearch::ByteAtCell(gView.countLine, gView.left);
  if (gView.utf8) {
    font::RenderViewerCells(row, shown, gView.image, kImageBytes);
  } else {
    font::RenderViewerLine(row, shown, gView.image, kImageBytes);
  }
  if (k == gView.hitLine) MarkHit(row);
}

void ShowImage() {
  mouse::HideCursor();
  vesa::PutImageRect(gView.image, kTextArea.x, kTextArea.y, kTextArea.w, kTextArea.h,
                     font::kLineStride);
}

void DrawPage() {
  std::memset(gView.image, colour::kPanel, kImageBytes);
  gView.widest = 0;
  for (int32_t k = gView.top; k < gView.top + kPageLines && k < gView.n; ++k) {
    RenderLine(k - gView.top, k);
  }
  ShowImage();
}

// Padded to the widest text it can be, so a shorter number leaves no digits of a longer one.
constexpr int kPositionWidth = 22;  // "Position: 24298/24298 "

void DrawPosition() {
  std::snprintf(gView.line, kLineBytes, "Position: %d/%d ", gView.top, gView.n);
  for (int i = static_cast<int>(std::strlen(gView.line)); i < kPositionWidth; ++i) gView.line[i] = ' ';
  gView.line[kPositionWidth] = '\0';
  mouse::HideCursor();
  font::DrawText(kPositionX, kPositionY, gView.line, colour::kText, colour::kStatus);
}

void Press(int32_t id) {
  const ScrollButton& b = kScrollButtons[id - kLineUp];
  mouse::HideCursor();
  skin::Put(skin::kMain, b.pressed, b.x, b.y);
  gView.pressed = true;
}

// One line scrolled in memory and shown at once (after a retrace with smooth_scroll).
void ShowScrolledLine() {
  if (config::settings.smooth_scroll == 1) vesa::WaitFrame();
  ShowImage();
}

void LineUp() {
  --gView.top;
  Press(kLineUp);
  std::memmove(gView.image + kTextLineBytes, gView.image, kImageBytes - kTextLineBytes);
  std::memset(gView.image, colour::kPanel, kTextLineBytes);
  RenderLine(0, gView.top);
  ShowScrolledLine();
}

void LineDown() {
  ++gView.top;
  Press(kLineDown);
  std::memmove(gView.image, gView.image + kTextLineBytes, kImageBytes - kTextLineBytes);
  std::memset(gView.image + kImageBytes - kTextLineBytes, colour::kPanel, kTextLineBytes);
  RenderLine(kPageLines - 1, gView.top + kPageLines - 1);
  ShowScrolledLine();
}

int32_t Finish(int32_t result) {
  mouse::HideCursor();
  vesa::PutImageRect(gView.save, 0, 0, vesa::kScreenWidth, vesa::kScreenHeight, vesa::kScreenWidth);
  textfile::Close(&gView.file);
  return result;
}

bool CanGoUp() { return gView.top > 0; }
bool CanGoDown() { return gView.n > kPageLines && gView.top < gView.n - kPageLines; }

// The moves: each sets the first line shown, presses its button and says what to draw again.
Redraw MoveLineUp() {
  LineUp();
  return Redraw::kLine;
}
Redraw MoveLineDown() {
  LineDown();
  return Redraw::kLine;
}
Redraw MovePageUp() {
  gView.top = gView.top > kPageLines ? gView.top - kPageLines : 0;
  Press(kPageUp);
  return Redraw::kPage;
}
Redraw MovePageDown() {
  gView.top += kPageLines;
  if (gView.top > gView.n - kPageLines) gView.top = gView.n - kPageLines;
  Press(kPageDown);
  return Redraw::kPage;
}
Redraw MoveFirst() {
  gView.top = 0;
  Press(kFirst);
  return Redraw::kPage;
}
Redraw MoveLast() {
  gView.top = gView.n - kPageLines;
  Press(kLast);
  return Redraw::kPage;
}

// Left and Right: the view a step sideways, while there is more to see that way.
constexpr int32_t kSideStep = 8;
Redraw Sideways(int32_t steps) {
  const int32_t left = gView.left + steps * kSideStep;
  if (left < 0 || (steps > 0 && gView.left + kShownChars >= gView.widest)) return Redraw::kNone;
  gView.left = left;
  return Redraw::kPage;
}

// The search from line k, column from on: the hit marked and shown, or a message that says
// there is none.
Redraw SearchFrom(int32_t k, int32_t from, bool further) {
  char message[viewersearch::kTextBytes + 48];
  for (; k < gView.n; ++k, from = 0) {
    ReadCells(k);
    const int32_t column = viewersearch::FindIn(gView.countLine, gView.search, from);
    if (column < 0) continue;
    gView.hitLine = k;
    gView.hitColumn = column;
    if (k < gView.top || k >= gView.top + kPageLines) {
      const int32_t last = gView.n > kPageLines ? gView.n - kPageLines : 0;
      gView.top = k < last ? k : last;
    }
    const int32_t at = viewersearch::CellsIn(gView.countLine, column);
    const int32_t end = viewersearch::CellsIn(
        gView.countLine, column + static_cast<int32_t>(std::strlen(gView.search)));
    gView.left = viewersearch::LeftShowing(at, end - at, kShownChars, kSideStep);
    std::snprintf(message, sizeof message, "Found \"%s\" in line %d", gView.search, k + 1);
    statusline::ShowMessage(message);
    return Redraw::kPage;
  }
  std::snprintf(message, sizeof message, further ? "No more \"%s\" below this one" : "Not found: \"%s\"",
                gView.search);
  statusline::ShowMessage(message);
  return Redraw::kNone;
}

// F7 or "/": a text asked for and searched from the first line shown. "n": the next hit after
// the one marked (a search from the first line shown when none is).
Redraw SearchAsked() {
  if (!viewersearch::AskText(gView.search)) return Redraw::kNone;
  gView.hitLine = -1;
  return SearchFrom(gView.top, 0, false);
}
Redraw SearchNext() {
  if (gView.search[0] == '\0') return SearchAsked();
  if (gView.hitLine < 0) return SearchFrom(gView.top, 0, false);
  const int32_t line = gView.hitLine;
  const Redraw redraw = SearchFrom(line, gView.hitColumn + 1, true);
  // No further hit: the last one stays marked where it is.
  if (redraw == Redraw::kNone) gView.hitLine = line;
  return redraw;
}

// The keys of no button: the key's BIOS code (its character alone where the code's scan code
// varies with the keyboard), and the move.
struct KeyAction {
  uint16_t code;
  bool characterOnly;
  Redraw (*move)();
};
constexpr KeyAction kKeyActions[] = {
    {0x4BE0, false, [] { return Sideways(-1); }},  // Left
    {0x4DE0, false, [] { return Sideways(1); }},   // Right
    {0x4100, false, SearchAsked},                  // F7
    {'/', true, SearchAsked},
    {'n', true, SearchNext},
};

// The scroll actions: the button's id, the cursor-block key (its BIOS code) that stands for a
// press of it with the given mouse buttons, whether the right button moves too, and the move.
struct ScrollAction {
  int32_t id;
  uint16_t key;
  int32_t keyButtons;
  bool rightToo;
  bool (*can)();
  Redraw (*move)();
};
constexpr ScrollAction kScrollActions[] = {
    {kLineUp, 0x48E0, 1, false, CanGoUp, MoveLineUp},
    {kLineDown, 0x50E0, 1, false, CanGoDown, MoveLineDown},
    {kPageUp, 0x49E0, 2, true, CanGoUp, MovePageUp},
    {kPageDown, 0x51E0, 2, true, CanGoDown, MovePageDown},
    {kFirst, 0x47E0, 1, false, CanGoUp, MoveFirst},
    {kLast, 0x4FE0, 1, false, CanGoDown, MoveLast},
};

// The wheel: three lines a notch within the line buttons' limits, their faces left alone.
constexpr int32_t kWheelLines = 3;
Redraw Wheel(int32_t notches) {
  const int32_t last = gView.n > kPageLines ? gView.n - kPageLines : 0;
  int32_t top = gView.top + notches * kWheelLines;
  if (top > last) top = last;
  if (top < 0) top = 0;
  if (top == gView.top) return Redraw::kNone;
  gView.top = top;
  return Redraw::kPage;
}

// What a pass acts on: the region under the pointer and the buttons down, or what a key stands
// for.
struct PassInput {
  int32_t id;
  int32_t buttons;
};

// The mouse read; while a scroll button is held, passes run without the frame wait.
PassInput ReadPointer() {
  mouse::PollMouse();
  const mouse::Input& input = mouse::State();
  const PassInput in{hittable::HitTest(kTable, input.x, input.y), input.buttons};
  if (!(in.buttons == 1 && gView.pressed)) {
    vesa::WaitFrame();
    mouse::UpdateCursor();
  }
  return in;
}

// A waiting key: true for Esc. Sideways and search keys move at once (into redraw). A cursor-block
// key stands in for its button; the keys behind it are dropped, so a held key does not run on
// after it is let go.
bool ReadKeyInto(PassInput* in, Redraw* redraw) {
  uint16_t code = 0;
  if (!kbd::BiosPeek(&code)) return false;
  code = kbd::BiosRead();
  if (code == kbd::kEscapeKey) return true;
  for (const KeyAction& action : kKeyActions) {
    const uint16_t seen = action.characterOnly ? (code & 0xFF) : code;
    if (seen != action.code) continue;
    // A search reads the keys typed after it for its text.
    *redraw = action.move();
    return false;
  }
  while (kbd::Count() > 0) (void)kbd::BiosRead();
  for (const ScrollAction& action : kScrollActions) {
    if (action.key == code) *in = PassInput{action.id, action.keyButtons};
  }
  return false;
}

// The pressed exit button, kept on the screen the viewer gives back.
void PressExit() {
  mouse::HideCursor();
  skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kExitX, kExitY);
}

// A scroll button pressed (or its key): its move, or, at the end it moves towards, the wait for
// the button to come up.
Redraw Scroll(PassInput in) {
  for (const ScrollAction& action : kScrollActions) {
    if (action.id != in.id) continue;
    if (!(in.buttons == 1 || (action.rightToo && in.buttons == 2))) return Redraw::kNone;
    if (action.can()) return action.move();
    modal::WaitNoButtons();
    return Redraw::kNone;
  }
  return Redraw::kNone;
}

// After the pass: the faces back once the button is let go (or the pointer gone off it), the
// page and the position drawn again.
void ShowPass(PassInput in, Redraw redraw) {
  if ((in.buttons == 0 || in.id == hittable::kNone) && gView.pressed) {
    mouse::HideCursor();
    DrawScrollButtons();
    gView.pressed = false;
  }
  if (redraw == Redraw::kPage) {
    DrawPage();
    // A left click moves one page; the right button held repeats on every pass.
    if (in.id == kPageUp || in.id == kPageDown) modal::WaitLeftUp();
  }
  if (redraw != Redraw::kNone) DrawPosition();
}

int32_t RunLoop() {
  for (;;) {
    PassInput in = ReadPointer();
    // The host closing the window ends the viewer as Esc would.
    if (quit::HostClosing()) return Finish(kClosedByEsc);
    Redraw keyRedraw = Redraw::kNone;
    if (ReadKeyInto(&in, &keyRedraw)) {
      PressExit();
      return Finish(kClosedByEsc);
    }
    if (in.id == kExit && in.buttons == 1) {
      PressExit();
      modal::WaitNoButtons();
      return Finish(kClosedByExit);
    }
    if (in.id == kClose && in.buttons == 1) {
      mouse::HideCursor();
      skin::Put(skin::kMain, atlas::kClosePressed, 0, 0);
      modal::WaitNoButtons();
      return Finish(kClosedByCloseBox);
    }
    Redraw redraw = Scroll(in);
    if (redraw == Redraw::kNone) redraw = keyRedraw;
    ShowPass(in, redraw != Redraw::kNone ? redraw : Wheel(mouse::State().wheel));
  }
}

}  // namespace

int32_t TextViewer(const char* name) {
  uint8_t* buffer = vesa::SaveBuffer();
  if (buffer == nullptr || name == nullptr) return kCannotOpen;
  gView = Viewer{};
  gView.hitLine = -1;
  gView.save = buffer;
  gView.line = reinterpret_cast<char*>(buffer + kLineAt);
  gView.countLine = reinterpret_cast<char*>(buffer + kCountAt);
  gView.index = buffer + kIndexAt;
  gView.image = buffer + kImageAt;
  const bool swapMode = IsSwapFile(name);

  // A clear page; the file.
  std::memset(gView.image, colour::kPanel, kImageBytes);
  if (textfile::Open(&gView.file, name, buffer + kReadAt, kReadBytes) != 0) return kCannotOpen;
  // The text test.
  if (!swapMode) {
    statusline::ClearStatusLine();
    if (!LooksLikeText()) {
      textfile::Close(&gView.file);
      return kNotText;
    }
  }
  // The screen underneath kept, the viewer drawn over it.
  if (textfile::Seek(&gView.file, 0) != 0) {
    textfile::Close(&gView.file);
    return kCannotOpen;
  }
  mouse::HideCursor();
  vesa::GetScreenRect(gView.save, 0, 0, vesa::kScreenWidth, vesa::kScreenHeight);
  DrawFrame();
  // The count, with the name (or the note of a file the index cannot hold).
  if (!swapMode) font::DrawText(23, 3, "Counting lines...", colour::kText, colour::kStatus);
  const bool complete = CountLines();
  if (!complete) {
    std::snprintf(gView.line, kLineBytes, "File too long: only its first %d lines are shown.",
                  kMaxLines);
    statusline::ShowMessage(gView.line);
  } else if (!swapMode) {
    std::snprintf(gView.line, kLineBytes, "File name: %s", name);
    font::DrawText(23, 3, gView.line, colour::kText, colour::kStatus);
  }
  DrawPosition();
  DrawPage();
  return RunLoop();
}

void ViewCommand() {
  const skin::Rect button = atlas::GridButton(1, 0);
  mouse::HideCursor();
  buttons::ShowPressedButton(button);
  const panel::Panel& active = panel::Get(panel::Active());
  int32_t remaining = frame::SelectedFiles();
  char message[128];
  for (int32_t i = 0; i < active.count && remaining > 0; ++i) {
    const panel::DirEntry& row = active.entries[i];
    if (row.text[0] != panel::kSelectedFile) continue;
    --remaining;
    char name[panel::kNameWidth];
    panel::RowName(row, name);
    const int32_t result = TextViewer(name);
    if (result == kNotText && remaining > 0) {
      std::snprintf(message, sizeof message,
                    "Error: File %s is not a text file. Press <A>bort/<C>ontinue.", name);
      statusline::ShowMessage(message);
      const int key = keyboard::ReadWholeKey();
      statusline::ClearStatusLine();
      if (key == 'a' || key == 'A' || key == 27) break;
    } else if (result == kNotText) {
      std::snprintf(message, sizeof message, "Error: File %s is not a text file.", name);
      statusline::ShowMessage(message);
    } else if (result == kClosedByEsc) {
      statusline::ShowMessage("Aborted by user... ");
      break;
    } else if (result == kClosedByCloseBox) {
      statusline::ShowMessage("Exit! ");
      quit::Request();
      break;
    }
  }
  // The main loop restarts the status timer after every command.
  buttons::ReleaseGridButton(button);
}

}  // namespace viewer

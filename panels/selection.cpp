// Selection by click and drag, by the four buttons, and by mask.
#include "base/modal.h"
#include "panels/selection.h"

#include <cstring>

#include "base/config.h"
#include "base/hit_table.h"
#include "base/quit.h"
#include "panels/cursor.h"
#include "panels/display.h"
#include "panels/line_edit.h"
#include "panels/mask.h"
#include "panels/panel.h"
#include "panels/scroll_bar.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace selection {
namespace {

struct ClickState {
  int32_t countdown = 0;       // passes left in which a second press is a double click
  int32_t lastRow = 0;         // visible row under the pointer when the last press ended
  int32_t barTop[2] = {0, 0};  // top at which the press loop last drew each panel's bar
  // The row the last press began on, and its kind letter before the press marked it.
  int pressedPanel = 0;
  int32_t pressedEntry = -1;
  char kindBefore = ' ';
};

ClickState gClick;
OpenAction gOpenAction = nullptr;  // for the whole run, set once at start-up

enum class Mark { kSelect, kUnselect, kInvert };

constexpr int32_t kButtonX = 305;
constexpr int32_t kAllY = 37, kNoneY = 57, kInvertY = 77, kPatternY = 97;
constexpr int32_t kButtonW = 30, kButtonH = 20;

// Mask dialog.
constexpr int32_t kDialogX = 210, kDialogY = 125;
constexpr int32_t kTitleX = 317, kTitleY = 144;
constexpr int32_t kOkY = 132, kCancelY = 161, kDialogButtonX = 217;
constexpr hittable::HitRegion kMaskButtons[] = {
    {1, 217, 132, 69, 25}, {2, 217, 161, 69, 25}, {hittable::kEnd, 0, 0, 0, 0}};

int32_t RawRow(int32_t y) { return (y - display::kRowY) / display::kRowHeight; }

int32_t Limit(int32_t r) { return r < 0 ? 0 : (r > 24 ? 24 : r); }

// One row's kind letter under a mark; 'C' and blank rows never change. True when it changed.
bool MarkRow(panel::DirEntry& row, Mark mark) {
  char& kind = row.text[0];
  const char before = kind;
  switch (mark) {
    case Mark::kSelect:
      if (kind == panel::kFile) kind = panel::kSelectedFile;
      if (kind == panel::kDirectory) kind = panel::kSelectedDirectory;
      break;
    case Mark::kUnselect:
      if (kind == panel::kSelectedFile) kind = panel::kFile;
      if (kind == panel::kSelectedDirectory) kind = panel::kDirectory;
      break;
    case Mark::kInvert:
      if (kind == panel::kFile) kind = panel::kSelectedFile;
      else if (kind == panel::kSelectedFile) kind = panel::kFile;
      else if (kind == panel::kDirectory) kind = panel::kSelectedDirectory;
      else if (kind == panel::kSelectedDirectory) kind = panel::kDirectory;
      break;
  }
  return kind != before;
}

// The list, and the scroll bar when the top moved since the loop last drew it.
void DrawListAndBar(int number) {
  panel::Panel& p = panel::Edit(number);
  mouse::HideCursor();
  display::DrawPanel(number, p.top);
  int32_t& drawnAt = gClick.barTop[number == 2 ? 1 : 0];
  if (p.top != drawnAt) {
    scrollbar::DrawBarAtTop(number);
    drawnAt = p.top;
  }
}

void MarkAll(int number, Mark mark, skin::Rect pressed, int32_t y) {
  panel::Panel& p = panel::Edit(number);
  mouse::HideCursor();
  skin::Put(skin::kMain, pressed, kButtonX, y);
  for (int32_t i = 0; i < p.count && i < panel::Rows(); ++i) (void)MarkRow(p.entries[i], mark);
  p.markedWhole = mark != Mark::kUnselect;
  display::ShowMarks(number);
  modal::WaitLeftUp();
  mouse::HideCursor();
  skin::Put(skin::kMain, skin::Rect{kButtonX, y, kButtonW, kButtonH}, kButtonX, y);
}

// A double click: the row is opened by its kind and type.
void OpenRow(int number, int32_t row) {
  if (gOpenAction != nullptr) gOpenAction(number, row);
}

// The answer of the mask dialog's pass: accepted, cancelled, or still open.
enum class Answer { kOpen, kAccept, kCancel };

Answer MaskDialogPass(lineedit::Line& line) {
  lineedit::Result key = lineedit::kContinue;
  if (keyboard::KeyWaiting()) {
    key = lineedit::EditLine(line);
    if (key == lineedit::kEscape) return Answer::kCancel;
  }
  modal::Pass();
  const modal::Click click = modal::DialogButtons(kMaskButtons, kDialogButtonX, kOkY, kCancelY);
  if (click != modal::Click::kNone) return click == modal::Click::kAccept ? Answer::kAccept : Answer::kCancel;
  if (key == lineedit::kEnter) return Answer::kAccept;
  if (quit::HostClosing()) return Answer::kCancel;
  return Answer::kOpen;
}

}  // namespace

void SetOpenAction(OpenAction action) { gOpenAction = action; }

int32_t RowAt(int32_t y) { return Limit(RawRow(y)); }

void TickDoubleClick() {
  if (gClick.countdown > 0) --gClick.countdown;
}

int32_t DoubleClickCountdown() { return gClick.countdown; }

// A double click opens the row, its mark as it was before the first of the two presses, which
// toggled it: the opened program or viewer takes the second press, so the press that would
// toggle the mark back never comes.
void OpenDoubleClicked(int number, int32_t r) {
  panel::Panel& p = panel::Edit(number);
  const int32_t entry = p.top + r;
  if (number == gClick.pressedPanel && entry == gClick.pressedEntry && entry < panel::Rows()) {
    p.entries[entry].text[0] = gClick.kindBefore;
    DrawListAndBar(number);
  }
  gClick.pressedEntry = -1;
  OpenRow(number, r);
  gClick.countdown = 0;
  modal::WaitLeftUp();
  display::DrawSelectionSummary(number);
}

void PanelClick(int number) {
  panel::Panel& p = panel::Edit(number);
  const mouse::Input& input = mouse::State();
  const int32_t r = RowAt(input.y);
  if (gClick.countdown > 0 && gClick.lastRow == r) {
    OpenDoubleClicked(number, r);
    return;
  }
  gClick.countdown = config::settings.Double_click_time;
  int32_t anchor = r;
  const int32_t first = p.top + r;
  gClick.pressedPanel = number;
  gClick.pressedEntry = first;
  gClick.kindBefore = first < panel::Rows() ? p.entries[first].text[0] : ' ';
  const bool selected = first < panel::Rows() && panel::IsSelected(p.entries[first].text[0]);
  const Mark mark = selected ? Mark::kUnselect : Mark::kSelect;
  while (input.buttons == 1) {
    mouse::PollMouse();
    const int32_t raw = RawRow(input.y);
    const int32_t cur = Limit(raw);
    gClick.lastRow = cur;
    bool changed = false;
    const int32_t from = anchor < cur ? anchor : cur;
    const int32_t to = anchor < cur ? cur : anchor;
    for (int32_t i = from; i <= to; ++i) {
      const int32_t e = p.top + i;
      if (e < panel::Rows() && MarkRow(p.entries[e], mark)) changed = true;
    }
    if (cur > anchor) anchor = cur;
    vesa::WaitFrame();
    if (changed) DrawListAndBar(number);
    // Past the list's edges the list scrolls a row a pass.
    if (raw > 24 && p.top < p.count - panel::kVisibleRows) {
      ++p.top;
      DrawListAndBar(number);
    } else if (raw < 0 && p.top > 0) {
      --p.top;
      DrawListAndBar(number);
    }
    TickDoubleClick();
    mouse::UpdateCursor();
  }
  // The keyboard cursor follows the pointer: it ends on the row the press ended on.
  cursor::Place(number, p.top + gClick.lastRow);
  display::DrawSelectionSummary(number);
}

void SelectAll(int number) { MarkAll(number, Mark::kSelect, atlas::kAllPressed, kAllY); }

void SelectNone(int number) { MarkAll(number, Mark::kUnselect, atlas::kNonePressed, kNoneY); }

void InvertSelection(int number) {
  MarkAll(number, Mark::kInvert, atlas::kInvPressed, kInvertY);
}

void MarkByMask(int number, const char* maskText) {
  panel::Panel& p = panel::Edit(number);
  for (int32_t i = 0; i < p.count && i < panel::Rows(); ++i) {
    if (p.entries[i].text[panel::kNameAt] == '.') continue;
    char name[panel::kNameWidth];
    panel::RowName(p.entries[i], name);
    if (mask::MaskMatch(maskText, name)) (void)MarkRow(p.entries[i], Mark::kSelect);
  }
  p.markedWhole = true;
}

void SelectByMask() {
  const int number = panel::Active();
  uint8_t* save = vesa::SaveBuffer();
  const skin::Rect frame = atlas::kSmallDialog;
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kPatPressed, kButtonX, kPatternY);
  vesa::GetScreenRect(save, kDialogX, kDialogY, frame.w, frame.h);
  skin::Put(skin::kMain, frame, kDialogX, kDialogY);
  skin::Put(skin::kMain, atlas::kEnterPatternText, kTitleX, kTitleY);
  lineedit::Line line;
  lineedit::Start(line);
  lineedit::DrawField(line);
  Answer answer = Answer::kOpen;
  while (answer == Answer::kOpen) answer = MaskDialogPass(line);
  modal::WaitLeftUp();
  if (answer == Answer::kAccept && line.length > 0) MarkByMask(number, line.text);
  mouse::HideCursor();
  vesa::PutImageRect(save, kDialogX, kDialogY, frame.w, frame.h, frame.w);
  skin::Put(skin::kMain, skin::Rect{kButtonX, kPatternY, kButtonW, kButtonH}, kButtonX, kPatternY);
  display::ShowMarks(number);
}

}  // namespace selection

// The name field of the rename and make-directory dialogs, in its two modes.
#include "fileops/name_editor.h"

#include <cstring>

#include "base/config.h"
#include "base/field_refusal.h"
#include "base/status_line.h"
#include "panels/line_edit.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/text/code_page.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/vesa.h"
#include "ui/small_dialog.h"

namespace nameeditor {
namespace {

constexpr int32_t kFieldX = 300, kFieldY = 168, kFieldW = 115, kFieldH = 13;
constexpr int32_t kTextX = 303, kTextY = 169;
constexpr int32_t kCaretY = 177;
constexpr int32_t kMarkY = 159, kLeftMarkX = 300, kRightMarkX = 380;
constexpr int kEsc = 27, kEnterKey = 13, kBackspace = 8;

// A code that types a character: not the two-code form of a cursor, function or editing key.
bool TypesCharacter(uint16_t code) {
  const int c = code & 0xFF;
  return (code >> 8) == 0 || (c != 0 && c != 0xE0);
}

// What a long name may take: every character of the code page from the blank on but the
// slash, which no host name can hold (the names DOS refuses, such as "*", fail on the rename).
bool Insertable(uint16_t code) {
  const int c = code & 0xFF;
  return TypesCharacter(code) && c >= ' ' && c != 0x7F && c != '/';
}

int32_t Cells(const LongLine& line, int32_t from, int32_t to);

// The MORE marks above the field: text beyond the window on either side.
void DrawMoreMarks(const LongLine& line) {
  if (line.windowStart > 0) {
    skin::Put(skin::kMain, atlas::kMoreLeft, kLeftMarkX, kMarkY);
  } else {
    vesa::FillRect(kLeftMarkX, kMarkY, atlas::kMoreLeft.w, atlas::kMoreLeft.h, colour::kStatus);
  }
  if (Cells(line, line.windowStart, line.length) >= kWindow + 2) {
    skin::Put(skin::kMain, atlas::kMoreRight, kRightMarkX, kMarkY);
  } else {
    vesa::FillRect(kRightMarkX, kMarkY, atlas::kMoreRight.w, atlas::kMoreRight.h, colour::kStatus);
  }
}

// Positions in the text are bytes on a character's first byte: a character outside the code
// page is a sequence of three, and a wide one takes two cells.

int32_t CharBytes(const LongLine& line, int32_t at) {
  int32_t bytes = 1;
  (void)font::CharCells(line.text + at, &bytes);
  return bytes;
}

// The character before position at.
int32_t Before(const LongLine& line, int32_t at) {
  int32_t previous = 0;
  for (int32_t i = 0; i < at; i += CharBytes(line, i)) previous = i;
  return previous;
}

int32_t Cells(const LongLine& line, int32_t from, int32_t to) {
  int32_t cells = 0;
  for (int32_t i = from; i < to;) {
    int32_t bytes = 1;
    cells += font::CharCells(line.text + i, &bytes);
    i += bytes;
  }
  return cells;
}

void KeepCaretInWindow(LongLine& line) {
  while (Cells(line, line.windowStart, line.caret) > kWindow) line.windowStart += CharBytes(line, line.windowStart);
  if (line.caret < line.windowStart) line.windowStart = line.caret;
}

// The window's start that shows the text's end.
int32_t WindowOnEnd(const LongLine& line) {
  int32_t start = line.length;
  while (start > 0 && Cells(line, Before(line, start), line.length) <= kWindow) start = Before(line, start);
  return start;
}

void Insert(LongLine& line, const char* bytes, int32_t n) {
  if (line.length + n > kLongMax) return;
  std::memmove(line.text + line.caret + n, line.text + line.caret,
               static_cast<size_t>(line.length - line.caret + 1));
  std::memcpy(line.text + line.caret, bytes, static_cast<size_t>(n));
  line.length += n;
  line.caret += n;
}

}  // namespace

void StartLong(LongLine& line, const char* text, bool marked) {
  std::memset(&line, 0, sizeof line);
  const size_t n = strnlen(text, kLongMax);
  std::memcpy(line.text, text, n);
  line.length = static_cast<int32_t>(n);
  line.caret = line.length;
  line.windowStart = WindowOnEnd(line);
  line.marked = marked && line.length > 0;
}

int32_t CellsBefore(const LongLine& line) { return Cells(line, line.windowStart, line.caret); }

Result LongKey(LongLine& line, uint16_t code, uint32_t character) {
  char sequence[codepage::kForeignBytes];
  const bool foreign = code == keycodes::kRefusedCharacter && codepage::EncodeForeign(character, sequence);
  if (code == keycodes::kRefusedCharacter && !foreign) return kContinue;  // refused before it got here
  if (foreign) {
    if (line.marked) StartLong(line, "");
    Insert(line, sequence, static_cast<int32_t>(codepage::kForeignBytes));
    KeepCaretInWindow(line);
    return kContinue;
  }
  if (line.marked) {
    // The first character the field takes replaces the name; Backspace and the cursor and
    // editing keys keep it for editing; a character it does not take changes nothing.
    const int c = code & 0xFF;
    if (Insertable(code)) {
      StartLong(line, "");
    } else if (!TypesCharacter(code) || c == kBackspace) {
      line.marked = false;
    } else if (c != kEsc && c != kEnterKey) {
      return kContinue;
    }
  }
  switch (code) {
    case kHome: line.caret = 0; line.windowStart = 0; return kContinue;
    case kEnd:
      line.windowStart = WindowOnEnd(line);
      line.caret = line.length;
      return kContinue;
    case kLeft: line.caret = Before(line, line.caret); KeepCaretInWindow(line); return kContinue;
    case kRight:
      if (line.caret < line.length) line.caret += CharBytes(line, line.caret);
      KeepCaretInWindow(line);
      return kContinue;
    case kDelete:
      if (line.caret < line.length) {
        const int32_t n = CharBytes(line, line.caret);
        std::memmove(line.text + line.caret, line.text + line.caret + n,
                     static_cast<size_t>(line.length - line.caret - n + 1));
        line.length -= n;
      }
      return kContinue;
    default: break;
  }
  const int c = code & 0xFF;
  if (c == kEsc) return kEscape;
  if (c == kEnterKey) return kEnter;
  if (c == kBackspace) {
    if (line.length > 0 && line.caret > 0) {
      const int32_t from = Before(line, line.caret);
      std::memmove(line.text + from, line.text + line.caret,
                   static_cast<size_t>(line.length - line.caret + 1));
      line.length -= line.caret - from;
      line.caret = from;
    }
  } else if (Insertable(code)) {
    const char typed = static_cast<char>(c);
    Insert(line, &typed, 1);
  }
  KeepCaretInWindow(line);
  return kContinue;
}

int32_t ShownLength(const LongLine& line) {
  // The window's cells, and one more unless the caret stands after the last character at its
  // right edge.
  const int32_t all = Cells(line, line.windowStart, line.length);
  const int32_t wanted = all <= kWindow || (CellsBefore(line) == kWindow && line.caret == line.length)
                             ? kWindow
                             : kWindow + 1;
  int32_t end = line.windowStart;
  for (int32_t cells = 0; end < line.length;) {
    int32_t bytes = 1;
    cells += font::CharCells(line.text + end, &bytes);
    if (cells > wanted) break;
    end += bytes;
  }
  return end - line.windowStart;
}

void DrawLong(const LongLine& line, bool moreMarks) {
  char shown[kLongMax + 1];
  const int32_t n = ShownLength(line);
  std::memcpy(shown, line.text + line.windowStart, static_cast<size_t>(n));
  shown[n] = '\0';
  const mouse::Input& input = mouse::State();
  if (input.x >= 285 && input.x <= 414 && input.y >= 154 && input.y <= 180) mouse::HideCursor();
  vesa::FillRect(kFieldX, kFieldY, kFieldW, kFieldH, colour::kBlack);
  if (line.marked) {
    font::DrawText(kTextX, kTextY, shown, colour::kBlack, colour::kText);
  } else {
    font::DrawText(kTextX, kTextY, shown, colour::kText, colour::kBlack);
  }
  vesa::WaitFrame();
  if (moreMarks) DrawMoreMarks(line);
  vesa::FillRect(kTextX + 8 * CellsBefore(line), kCaretY, 7, 4, colour::kGlyphInk);
}

bool AskName(const Title& title, char* text, int32_t size) {
  const bool longMode = config::settings.win_long_names == 1;
  smalldialog::DrawFrame();
  skin::Put(title.skin, title.picture, title.x, longMode ? title.longY : title.shortY);
  LongLine longLine;
  lineedit::Line shortLine;
  if (longMode) {
    StartLong(longLine, text, true);
    DrawLong(longLine, title.moreMarks);
  } else {
    lineedit::StartMarked(shortLine, text);
    lineedit::DrawField(shortLine);
  }
  // The status line's timer keeps running while the dialog waits.
  int32_t timer = 0;
  smalldialog::Answer answer = smalldialog::kWaiting;
  while (answer == smalldialog::kWaiting) {
    if (longMode) {
      uint16_t code = 0;
      if (kbd::BiosPeek(&code)) {
        code = kbd::BiosRead();
        if (code == keycodes::kRefusedCharacter && kbd::CharacterOfLastRead() == 0) {
          fieldrefusal::Refuse(skin::Rect{kFieldX, kFieldY, kFieldW, kFieldH});
        }
        const Result r = LongKey(longLine, code, kbd::CharacterOfLastRead());
        if (r == kEscape) answer = smalldialog::kCancel;
        if (r == kEnter) answer = smalldialog::kAccept;
        if (r == kContinue) DrawLong(longLine, title.moreMarks);
      }
    } else if (keyboard::KeyWaiting()) {
      const lineedit::Result r = lineedit::EditLine(shortLine);
      if (r == lineedit::kEscape) answer = smalldialog::kCancel;
      if (r == lineedit::kEnter) answer = smalldialog::kAccept;
    }
    if (answer != smalldialog::kWaiting) break;
    answer = smalldialog::Pass();
    if (++timer == config::settings.status_delay) statusline::ClearStatusLine();
  }
  const char* typed = longMode ? longLine.text : shortLine.text;
  const size_t n = std::strlen(typed);
  if (n + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(text, typed, n + 1);
  return answer == smalldialog::kAccept && n > 0;
}

}  // namespace nameeditor

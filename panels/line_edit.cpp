// The 8.3 line editor.
#include "panels/line_edit.h"

#include <cstring>

#include "base/field_refusal.h"
#include "platform/text/code_page.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace lineedit {
namespace {

constexpr int kEsc = 27;
constexpr int kEnterKey = 13;
constexpr int kBackspace = 8;
constexpr int32_t kBaseMax = 8;
constexpr int32_t kExtensionMax = 3;
constexpr int32_t kFieldX = 300, kFieldY = 168, kFieldW = 115, kFieldH = 13;
constexpr int32_t kTextX = 303, kTextY = 169;

// The signs, digits and capitals an 8.3 name may hold, and the code page's upper half, which
// it may hold too.
bool Typeable(int c) {
  return c == '*' || (c >= '!' && c <= ')') || (c >= '+' && c <= '-') || (c >= '0' && c <= '`') ||
         (c >= '{' && c <= '~') || (c >= 0x80 && c <= 0xFF);
}

void Append(Line& line, char c) {
  if (line.length + 1 >= kTextBytes - 1) return;  // never reached: the limits below stop first
  line.text[line.length++] = c;
  line.text[line.length] = '\0';
}

void DropLast(Line& line) { line.text[--line.length] = '\0'; }

}  // namespace

void Start(Line& line) {
  std::memset(&line, 0, sizeof line);
}

void StartMarked(Line& line, const char* text) {
  Start(line);
  for (const char* c = text; *c != '\0' && line.length < kTextBytes - 2; ++c) {
    line.text[line.length++] = *c;
    if (*c == '.' && line.dot == 0) {
      line.dot = 1;
      line.dotIndex = line.length;
    }
  }
  line.text[line.length] = '\0';
  line.marked = line.length > 0 ? 1 : 0;
}

Result EditKey(Line& line, int key) {
  if (key == kEsc) return kEscape;
  if (key == kEnterKey) return kEnter;
  if (key < 0) return kContinue;  // a character refused before it got here
  if (key > 0 && key <= 0xFF) key = codepage::Upper(static_cast<uint8_t>(key));
  if (line.marked != 0) {
    // The first character the field takes replaces the value; Backspace and the cursor keys
    // keep it for editing; a character it does not take changes nothing.
    if (key == '.' || Typeable(key)) {
      Start(line);
    } else if (key == kBackspace || key == 0) {
      line.marked = 0;
    } else {
      return kContinue;
    }
  }
  if (key == kBackspace) {
    if (line.length > 0) {
      if (line.text[line.length - 1] == '.') {
        line.dot = 0;
        line.dotIndex = 0;
      }
      DropLast(line);
    }
    return kContinue;
  }
  if (key == '.' && line.dot == 0) {
    Append(line, '.');
    line.dot = 1;
    line.dotIndex = line.length;
  } else if (key != '.' && Typeable(key)) {
    Append(line, static_cast<char>(key));
  } else {
    return kContinue;
  }
  if (line.dot == 0 && line.length > kBaseMax) DropLast(line);
  if (line.dot != 0 && line.length - line.dotIndex > kExtensionMax) DropLast(line);
  return kContinue;
}

void DrawField(const Line& line) {
  mouse::HideCursor();
  vesa::FillRect(kFieldX, kFieldY, kFieldW, kFieldH, colour::kBlack);
  font::DrawFieldText(kTextX, kTextY, line.text, line.marked != 0);
}

Result EditLine(Line& line) {
  const int key = keyboard::ReadWholeKey();  // 0 for a cursor, function or editing key
  if (key == kEsc) return kEscape;
  if (key == keyboard::kRefused) fieldrefusal::Refuse(skin::Rect{kFieldX, kFieldY, kFieldW, kFieldH});
  const Result result = EditKey(line, key);
  DrawField(line);
  return result;
}

}  // namespace lineedit

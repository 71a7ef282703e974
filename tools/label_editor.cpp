// The volume label editor.
#include "tools/label_editor.h"

#include <cstring>

#include "base/ascii.h"
#include "base/field_refusal.h"
#include "screen/keyboard.h"
#include "ui/frame.h"

namespace labeleditor {
namespace {

constexpr int kEsc = 27, kEnterKey = 13, kBackspace = 8;
constexpr int32_t kFieldHeight = 13;

bool Allowed(int c) {
  if (std::strchr(" !-_#%{}~@", c) != nullptr && c != 0) return true;
  return c == 164 || c == 128 || (c >= 47 && c <= 58) || (c >= 65 && c <= 91);
}

}  // namespace

Result LabelKey(char* text, int key, bool* marked) {
  if (key == kEsc) return kEscape;
  if (key == kEnterKey) return kEnter;
  if (key < 0) return kContinue;  // a character refused before it got here
  key = ascii::UpperKey(key);
  if (marked != nullptr && *marked) {
    // The first character the label takes replaces it; Backspace and the other keys of the
    // keyboard keep it for editing; a character it does not take changes nothing.
    if (key != 0 && key != kBackspace && !Allowed(key)) return kContinue;
    *marked = false;
    if (key != 0 && key != kBackspace) text[0] = '\0';
  }
  const size_t length = std::strlen(text);
  if (key == kBackspace) {
    if (length > 0) text[length - 1] = '\0';
  } else if (key != 0 && Allowed(key) && length < static_cast<size_t>(kMaxLabel)) {
    text[length] = static_cast<char>(key);
    text[length + 1] = '\0';
  }
  return kContinue;
}

Result LabelEditor(char* text, skin::Rect field, bool* marked) {
  const int key = keyboard::ReadWholeKey();  // an extended key is ignored
  if (key == keyboard::kRefused) fieldrefusal::Refuse(field);
  return LabelKey(text, key, marked);
}

void DrawLabelField(const char* text, int32_t x, int32_t y, int32_t w, int32_t tx, int32_t ty,
                    bool marked) {
  frame::DrawCaretField(text, skin::Rect{x, y, w, kFieldHeight}, tx, ty, marked);
}

}  // namespace labeleditor

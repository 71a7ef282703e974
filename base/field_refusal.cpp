// The refusal of a character a field cannot hold.
#include "base/field_refusal.h"

#include <cstdio>

#include "base/status_line.h"
#include "platform/dos/dos.h"
#include "screen/colours.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace fieldrefusal {
namespace {

constexpr int kFlashFrames = 4;  // long enough to be seen, short enough not to hold the typing

}  // namespace

void Refuse(skin::Rect field) {
  char message[sizeof kMessage + 8];
  std::snprintf(message, sizeof message, "%s%d!", kMessage, dos::CodePage());
  statusline::ShowMessage(message);
  mouse::HideCursor();
  vesa::FillRect(field.x, field.y, field.w, field.h, colour::kText);
  for (int i = 0; i < kFlashFrames; ++i) vesa::WaitFrame();
}

}  // namespace fieldrefusal

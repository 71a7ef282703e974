/*
 * Shows a question in the small dialog and waits for a yes or a no. AskYesNo opens the dialog,
 * fills the question area, puts the Yes and No buttons and centres the lines; WaitForAnswer then
 * polls the keyboard and the dialog's own pass in turn until one of them gives an answer. A yes
 * draws the pressed button with the mouse cursor hidden before the dialog closes, while any other
 * answer puts the status line back after closing.
 */
#include "fileops/yes_no_question.h"

#include <cstring>

#include "base/status_line.h"
#include "fileops/commands.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "ui/small_dialog.h"

namespace fileops {
namespace {

constexpr int32_t kTop = 129, kHeight = 61, kLineStep = 13;

void DrawLines(const char* const* lines, int32_t count) {
  // Centres the block of lines in the question area: with two lines, 129 + (61 - 26) / 2 + 1 gives
  // 147, so the lines start at 147 and 160.
  const int32_t top = kTop + (kHeight - kLineStep * count) / 2 + 1;
  for (int32_t i = 0; i < count; ++i) {
    const auto length = static_cast<int32_t>(std::strlen(lines[i]));
    // Centres each line in the 17 cells: an 11-character line is indented (17 - 11) / 2 = 3 cells;
    // a line of 17 or more starts at the left edge.
    const int32_t indent = length < kQuestionCells ? (kQuestionCells - length) / 2 : 0;
    font::DrawText(kQuestionX + font::kCellWidth * indent, top + kLineStep * i, lines[i],
                   colour::kText, colour::kStatus);
  }
}

smalldialog::Answer WaitForAnswer() {
  for (;;) {
    if (keyboard::KeyWaiting()) {
      const int key = keyboard::ReadWholeKey();
      if (key == 'y' || key == 'Y') return smalldialog::kAccept;
      // 27 is the Esc key code; keys other than these are read and ignored.
      if (key == 'n' || key == 'N' || key == 27) return smalldialog::kCancel;
    }
    // The dialog's own pass answers from its buttons and reports kWaiting while nothing has
    // happened, so the loop keeps polling.
    if (const smalldialog::Answer answer = smalldialog::Pass(); answer != smalldialog::kWaiting) {
      return answer;
    }
  }
}

}  // namespace

bool AskYesNo(const char* const* lines, int32_t count) {
  // Extra lines beyond the four the area holds are dropped rather than drawn below it.
  if (count > kQuestionLines) count = kQuestionLines;
  smalldialog::Open();
  vesa::FillRect(214, 129, 212, 61, colour::kStatus);
  skin::Put(skin::kMain, atlas::kYesButton, 217, 132);
  skin::Put(skin::kMain, atlas::kNoButton, 217, 161);
  DrawLines(lines, count);
  const smalldialog::Answer answer = WaitForAnswer();
  if (answer == smalldialog::kAccept) {
    mouse::HideCursor();
    skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, 217, 132);
  }
  smalldialog::Close();
  if (answer != smalldialog::kAccept) statusline::PutBack();
  return answer == smalldialog::kAccept;
}

}  // namespace fileops

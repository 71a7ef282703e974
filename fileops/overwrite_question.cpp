// The overwrite question, drawn from the dialog skin over a saved piece of the screen.
#include "fileops/overwrite_question.h"

#include <cstdio>

#include "base/config.h"
#include "base/hit_table.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "fileops/framework.h"
#include "panels/listing.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace fileops {
namespace {

constexpr int32_t kX = atlas::kOverwriteAtX, kY = atlas::kOverwriteAtY;
constexpr int32_t kWidth = atlas::kOverwriteDialog.w, kHeight = atlas::kOverwriteDialog.h;
constexpr int32_t kTextX = kX + 88;
constexpr int32_t kNameCells = 34;
constexpr uint8_t kEveryFile = 0x27;

enum Choice : int32_t { kNone = 0, kOverwrite = 1, kSkip = 2, kOverwriteAll = 3, kSkipAll = 4, kStop = 5 };

// An "all" answer of this command (kNone until one is given).
Choice gAll = kNone;

constexpr hittable::HitRegion Region(int32_t id) {
  const skin::Rect r = atlas::OverwriteButtonAt(id);
  return hittable::HitRegion{id, r.x, r.y, r.w, r.h};
}
constexpr hittable::HitRegion kButtons[] = {Region(kOverwrite), Region(kSkip), Region(kOverwriteAll),
                                            Region(kSkipAll), {hittable::kEnd, 0, 0, 0, 0}};

// "New:  1234567890  13/12/26 05:35", the size right-aligned.
void FileLine(int32_t y, const char* label, uint64_t size, uint16_t date, uint16_t time) {
  char day[9];
  listing::DateText(date, day);
  char text[48];
  std::snprintf(text, sizeof text, "%s %11llu  %8s %02d:%02d", label, static_cast<unsigned long long>(size), day,
                (time >> 11) & 0x1F, (time >> 5) & 0x3F);
  font::DrawText(kTextX, y, text, colour::kText, colour::kStatus);
}

Choice FromKey(int key) {
  switch (key) {
    case 'y': case 'Y': return kOverwrite;
    case 'n': case 'N': return kSkip;
    case 'a': case 'A': return kOverwriteAll;
    case 's': case 'S': return kSkipAll;
    case 27: return kStop;
    default: return kNone;
  }
}

Choice Wait() {
  for (;;) {
    if (keyboard::KeyWaiting()) {
      if (const Choice c = FromKey(keyboard::ReadWholeKey()); c != kNone) return c;
    }
    modal::Pass();
    const mouse::Input& input = mouse::State();
    const int32_t id = hittable::HitTest(kButtons, input.x, input.y);
    if (input.buttons == 1 && id >= kOverwrite && id <= kSkipAll) {
      mouse::HideCursor();
      const skin::Rect at = atlas::OverwriteButtonAt(id);
      skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, at.x, at.y);
      return static_cast<Choice>(id);
    }
    if (input.buttons == 2 || quit::HostClosing()) return kStop;
  }
}

Choice Ask(const char* name, const FileFacts& newer, const FileFacts& older) {
  mouse::HideCursor();
  vesa::GetScreenRect(vesa::SaveBuffer(), kX, kY, kWidth, kHeight);
  skin::Put(skin::kDialog, atlas::kOverwriteDialog, kX, kY);
  char shown[kNameCells + 1] = "";
  AppendTextCut(shown, sizeof shown, name);
  font::DrawText(kTextX, kY + 34, shown, colour::kWhite, colour::kStatus);
  FileLine(kY + 56, "New:", newer.size, newer.date, newer.time);
  FileLine(kY + 74, "Old:", older.size, older.date, older.time);
  const Choice choice = Wait();
  modal::WaitNoButtons();
  mouse::HideCursor();
  vesa::PutImageRect(vesa::SaveBuffer(), kX, kY, kWidth, kHeight, kWidth);
  modal::Pass();
  mouse::HideCursor();
  return choice;
}

}  // namespace

void ForgetOverwriteAnswers() { gAll = kNone; }

OverwriteAnswer AskOverwrite(const char* name, const char* sourceDir, const char* targetDir) {
  char path[kPathBytes];
  if (!CopyText(path, sizeof path, sourceDir) || !JoinPath(path, sizeof path, name)) return OverwriteAnswer::kNoTarget;
  bool exists = false;
  FileFacts older;
  const bool keep = config::settings.win_long_names == 1;
  if (dos::CopyTarget(path, targetDir, keep, &exists, &older.size, &older.date, &older.time) != dos::kOk ||
      !exists) {
    return OverwriteAnswer::kNoTarget;  // nothing replaced: the copy itself reports any failure
  }
  if (config::settings.ask_overwrite != 1 || gAll == kOverwriteAll) return OverwriteAnswer::kReplace;
  FileFacts newer;
  dos::FindData source{};
  if (gAll != kSkipAll && dos::FindFirst(path, kEveryFile, &source) == dos::kOk) {
    dos::FindClose(&source);
    newer = FileFacts{source.size, source.date, source.time};
  }
  return AskOverwriteOf(name, newer, older);
}

OverwriteAnswer AskOverwriteOf(const char* name, const FileFacts& newer, const FileFacts& older) {
  if (config::settings.ask_overwrite != 1 || gAll == kOverwriteAll) return OverwriteAnswer::kReplace;
  if (gAll == kSkipAll) return OverwriteAnswer::kSkip;
  statusline::DrawKept();  // the status line as it stands behind the question
  const Choice choice = Ask(name, newer, older);
  if (choice == kOverwriteAll || choice == kSkipAll) gAll = choice;
  if (choice == kStop) return OverwriteAnswer::kStop;
  return choice == kSkip || choice == kSkipAll ? OverwriteAnswer::kSkip : OverwriteAnswer::kReplace;
}

}  // namespace fileops

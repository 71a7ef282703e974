// The editors and the typed viewers and players.
#include "base/buttons.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "tools/editors.h"

#include <cstring>

#include "base/ascii.h"
#include "base/config.h"
#include "panels/panel.h"
#include "screen/atlas.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/vesa.h"
#include "tools/external.h"
#include "tools/open_by_type.h"
#include "ui/frame.h"

namespace editors {
namespace {

// This is the Escape code as ReadWholeKey returns it.
constexpr int kEsc = 27;

constexpr skin::Rect kShowButton = atlas::GridButton(1, 1);
constexpr skin::Rect kPlayButton = atlas::GridButton(1, 2);
constexpr skin::Rect kEditButton = atlas::GridButton(1, 3);
constexpr skin::Rect kHexButton = atlas::GridButton(1, 4);


// The editors' walk: every selected file, one editor run each, with the key check between.
void EditFiles(const char* editor, const char* missing) {
  if (!config::FileExists(editor)) {
    statusline::ShowMessage(missing);
    return;
  }
  external::EnterTextMode();
  const panel::Panel& active = panel::Get(panel::Active());
  for (int32_t i = 0; i < active.count; ++i) {
    // Only rows marked as selected files count; selected directories are skipped.
    if (active.entries[i].text[0] != panel::kSelectedFile) continue;
    char name[panel::kNameWidth];
    panel::RowName(active.entries[i], name);
    // A missing file is treated like a failed start (-1), so it gets the same message.
    const int result = config::FileExists(name) ? external::StartHelper(editor, {name}) : -1;
    if (result == -1) {
      external::BackToGraphics();
      statusline::ShowMessage("Undefined error!? ");
      return;
    }
    mouse::PollMouse();
    mouse::HideCursor();
    if (keyboard::KeyWaiting() || mouse::State().buttons == 1) {
      if (keyboard::ReadWholeKey() == kEsc) {
        external::BackToGraphics();
        statusline::ShowMessage("Aborted by user... ");
        return;
      }
    }
  }
  external::BackToGraphics();
}

// This records how TypedFiles ended. The loop runs only while the value is kNone, so the first
// other value ends the series.
enum class End { kNone, kDriveError, kAborted, kProgramMissing };

// SHOW and PLAY: the files whose extension is in the list, each with its FILETYPES program.
End TypedFiles(const uint8_t* list) {
  const panel::Panel& active = panel::Get(panel::Active());
  bool textMode = false;
  End end = End::kNone;
  for (int32_t i = 0; i < active.count && end == End::kNone; ++i) {
    if (active.entries[i].text[0] != panel::kSelectedFile) continue;
    char name[panel::kNameWidth];
    panel::RowName(active.entries[i], name);
    const char* extension = frame::ExtensionOf(name);
    // extension points into name, after its dot. A name without an extension is skipped.
    if (extension == nullptr || !InTypeList(list, extension)) continue;
    const char* program = openbytype::LookupFileType(extension);
    if (program == nullptr) continue;
    if (!config::FileExists(program)) {
      end = End::kProgramMissing;
    } else if (!config::FileExists(name)) {
      end = End::kDriveError;
    } else {
      if (!textMode) external::EnterTextMode();
      textMode = true;
      (void)external::StartHelper(program, {name});
      // The pause follows each program that runs; a stop during it ends the series as kAborted.
      if (TypedProgramPause()) end = End::kAborted;
    }
  }
  if (textMode) mouse::ReturnToGraphics();
  return end;
}

// SHOW and PLAY share this. With no selected files nothing runs and no message appears; otherwise
// the way the series ended chooses the status text.
void TypedCommand(skin::Rect button, const uint8_t* list, const char* missing) {
  buttons::PressGridButton(button);
  if (frame::SelectedFiles() > 0) {
    switch (TypedFiles(list)) {
      case End::kDriveError: statusline::ShowMessage("Undefined error!? Drive not ready?"); break;
      case End::kAborted: statusline::ShowMessage("Aborted by user... "); break;
      case End::kProgramMissing: statusline::ShowMessage(missing); break;
      case End::kNone: break;
    }
  }
  buttons::ReleaseGridButton(button);
}

}  // namespace

// The table is a run of zero-terminated strings. It starts after the first byte and stops at a
// byte equal to config::kTableEnd, and each string is compared whole. For example, with entries
// GIF and PCX, "pcx" matches the second.
bool InTypeList(const uint8_t* table, const char* extension) {
  if (table == nullptr || extension == nullptr) return false;
  const char* p = reinterpret_cast<const char*>(table) + 1;
  while (static_cast<uint8_t>(*p) != config::kTableEnd) {
    if (ascii::SameNoCase(p, extension)) return true;
    p += std::strlen(p) + 1;
  }
  return false;
}

// The loop counts only frames in which no key arrived. With 35 quiet frames and three other keys
// between them, the pause lasts 38 frames. A right button press (state 2) or the host closing also
// stops the series.
bool TypedProgramPause() {
  for (int32_t counted = 0; counted < kPauseFrames;) {
    vesa::WaitFrame();
    mouse::PollMouse();
    if (mouse::State().buttons == 2 || quit::HostClosing()) return true;
    if (keyboard::KeyWaiting()) {
      const int key = keyboard::ReadWholeKey();
      if (key == kEsc || key == 'z' || key == 'Z') return true;
      continue;  // another key: this refresh does not count
    }
    ++counted;
  }
  return false;
}

void EditCommand() {
  buttons::PressGridButton(kEditButton);
  // With nothing selected the editor starts on its own; otherwise each selected file is edited in
  // turn.
  if (frame::SelectedFiles() == 0) {
    // No file: the editor on its own; a failure to start it is not reported.
    external::EnterTextMode();
    (void)external::StartHelper(config::settings.TEXT_EDIT);
    external::BackToGraphics();
  } else {
    EditFiles(config::settings.TEXT_EDIT,
              "Defined text editor not found! Edit options manually! ");
  }
  buttons::ReleaseGridButton(kEditButton);
}

void HexEditCommand() {
  buttons::PressGridButton(kHexButton);
  // With nothing selected, the hex command only presses and releases its button.
  if (frame::SelectedFiles() > 0) {
    EditFiles(config::settings.HEX_EDIT, "Defined hex editor not found! Edit options. ");
  }
  buttons::ReleaseGridButton(kHexButton);
}

void ShowCommand() {
  TypedCommand(kShowButton, config::settings.SHOW,
               "Some VIEW-type viewer not found. Edit options. ");
}

void PlayCommand() {
  TypedCommand(kPlayButton, config::settings.PLAY,
               "Some PLAY-type program not found. Edit options. ");
}

}  // namespace editors

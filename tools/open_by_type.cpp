// The double click on a panel row, and the FILETYPES lookup behind it.
#include "tools/open_by_type.h"

#include <cstdio>
#include <cstring>

#include "base/ascii.h"
#include "base/config.h"
#include "base/modal.h"
#include "base/status_line.h"
#include "base/swap_file.h"
#include "base/text.h"
#include "panels/display.h"
#include "panels/panel.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"
#include "screen/colours.h"
#include "screen/mouse.h"
#include "screen/vesa.h"
#include "tools/archives.h"
#include "tools/external.h"
#include "ui/viewer.h"

namespace openbytype {
namespace {

constexpr int32_t kCommandBytes = 100;  // a command line for the interpreter: 99 characters

bool Begins(const char* action, const char* keyword) {
  return action != nullptr &&
         config::MatchPrefix(action, keyword, static_cast<int>(std::strlen(keyword))) == 0;
}


void Status3(const char* before, const char* middle, const char* after) {
  char message[128];
  std::snprintf(message, sizeof message, "%s%s%s", before, middle, after);
  statusline::ShowMessage(message);
}

// A directory row: entered, and the panel read from it. A directory that cannot be entered
// leaves the panel as it was.
void EnterDirectory(int panelNumber, const char* name) {
  const panel::Panel& p = panel::Get(panelNumber);
  char path[panel::kPathBytes];
  if (dos::ChangeDirectory(name) != dos::kOk || !display::CurrentPath(path, sizeof path)) return;
  (void)panel::SetPath(panelNumber, path);  // it fits: both hold kPathBytes
  const skin::Rect list = display::LayoutOf(panelNumber).list;
  mouse::HideCursor();
  vesa::FillRect(list.x, list.y, list.w, list.h, colour::kPanel);
  display::LoadPanel(panelNumber, p.path);
  modal::WaitLeftUp();
}

// A program file started by itself, with a key to read its last words.
void StartProgramFile(const char* name) {
  external::EnterTextMode();
  (void)external::StartWithMouse(name);
  external::PressAnyKey("\n\nPress any key...\n");
  external::BackToGraphics();
}

// A list action whose archiver exists: its listing into the swap file, then the viewer.
void ListArchive(archives::Archiver archiver, const char* name) {
  char line[kCommandBytes] = "";
  if (!archives::ListCommandLine(archiver, name, line, kCommandBytes)) {
    statusline::ShowMessage("Command line too long!");
    return;
  }
  external::DeleteSwapFile();
  (void)programs::RunCommandLine(line);
  (void)viewer::TextViewer(swapfile::kPath);
}

}  // namespace

const char* LookupFileType(const char* extension) {
  const uint8_t* table = config::settings.FILETYPES;
  if (table == nullptr || extension == nullptr) return nullptr;
  const char* p = reinterpret_cast<const char*>(table) + 1;
  while (static_cast<uint8_t>(*p) != config::kTableEnd) {
    const char* key = p;
    p += std::strlen(p) + 1;
    if (static_cast<uint8_t>(*p) == config::kTableEnd) break;
    const char* action = p;
    p += std::strlen(p) + 1;
    if (ascii::SameNoCase(key, extension)) return action;
  }
  return nullptr;
}

void OpenParent(int panelNumber) {
  if (panelNumber != 1 && panelNumber != 2) return;
  const panel::Panel& p = panel::Get(panelNumber);
  for (int32_t i = 0; i < p.count && i < panel::Rows(); ++i) {
    char name[panel::kNameWidth];
    panel::RowName(p.entries[i], name);
    if (p.entries[i].text[0] == panel::kDot && std::strcmp(name, "..") == 0) {
      mouse::HideCursor();
      EnterDirectory(panelNumber, name);
      return;
    }
  }
}

void OpenByType(int panelNumber, int32_t row) {
  // The entry under the row.
  mouse::HideCursor();
  if ((panelNumber != 1 && panelNumber != 2) || row < 0 || row >= panel::kVisibleRows) return;
  const panel::Panel& p = panel::Get(panelNumber);
  const int32_t index = row + p.top;
  if (index < 0 || index >= panel::Rows()) return;
  const char kind = p.entries[index].text[0];
  if (kind == panel::kNoEntry) return;

  // The name, cut at its first blank.
  char name[panel::kNameWidth];
  panel::RowName(p.entries[index], name);

  // Directories, "..", ".".
  const bool parent = kind == panel::kDot && name[1] == '.';
  if (kind == panel::kDirectory || kind == panel::kSelectedDirectory || parent) {
    EnterDirectory(panelNumber, name);
    return;
  }
  if (kind != panel::kFile && kind != panel::kSelectedFile) return;
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr) return;
  const char* extension = dot + 1;

  // Program files start by themselves.
  if (std::strcmp(extension, "exe") == 0 || std::strcmp(extension, "com") == 0 ||
      std::strcmp(extension, "bat") == 0) {
    StartProgramFile(name);
    return;
  }

  // The file type's action.
  const char* action = LookupFileType(extension);
  if (action == nullptr) {
    Status3("No filetype defined for ", extension, ".");
    return;
  }
  // The viewer.
  if (Begins(action, "READ") && config::FileExists(name)) {
    (void)viewer::TextViewer(name);
    return;
  }
  // The editors.
  if (Begins(action, "TEXT_EDIT")) action = config::settings.TEXT_EDIT;
  if (Begins(action, "HEX_EDIT")) action = config::settings.HEX_EDIT;
  // The archive listings, when their archiver is there.
  const archives::Archiver archiver = archives::ListActionArchiver(action);
  if (archiver != archives::Archiver::kNone &&
      config::FileExists(archives::ArchiverProgram(archiver, false))) {
    ListArchive(archiver, name);
    return;
  }
  // A helper program with the file: on the drives, or a Linux program named by a bare word.
  if (config::FileExists(action) || programs::OnHostSearchPath(action)) {
    if (config::FileExists(name)) {
      external::EnterTextMode();
      (void)external::StartHelper(action, {name});
      external::BackToGraphics();
    } else {
      statusline::ShowMessage("Undefined error!? Drive not ready?");
    }
    return;
  }
  Status3("Defined helper for .", extension, " not found!");
}

}  // namespace openbytype

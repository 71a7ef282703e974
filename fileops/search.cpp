// Search: every file of the active panel and of every directory tree in it whose name fits a
// mask goes as a line into the swap file, which the viewer then shows. Read-only on the disk,
// apart from the swap file.
#include <cstdio>
#include <cstring>

#include "base/buttons.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "base/swap_file.h"
#include "fileops/commands.h"
#include "fileops/framework.h"
#include "fileops/leftovers.h"
#include "fileops/walk.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/line_edit.h"
#include "panels/mask.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "ui/small_dialog.h"
#include "ui/viewer.h"

namespace fileops {
namespace {

constexpr int32_t kX = statusline::kMessageX;
constexpr char kWriteError[] = "Error: Write error C:\\fswap.tmp! Out of free space?";
constexpr char kOpenError[] = "Error: Can't open swapfile C:\\fswap.tmp!";
// Both error texts are checked against swapfile::Quotes at compile time, so changing either one in
// a way that fails that check stops the build.
static_assert(swapfile::Quotes(kWriteError) && swapfile::Quotes(kOpenError));

using State = CommandState;

// The record of one search: SearchCommand zeroes it first. state keeps the failure or abort that
// ended the search, and the three counters feed both the swap file's trailer and the status line.
struct Search {
  char mask[lineedit::kTextBytes];
  State state;
  int swap;  // handle, or -1
  int64_t files;
  int64_t dirs;
  int64_t hits;
  WalkState walk;
};

Search gSearch;

// Success needs the DOS call to succeed and the whole text to be written. A short write, with done
// smaller than n, counts as a failure just as an error result does.
bool WriteSwap(const char* text) {
  int done = 0;
  const auto n = static_cast<int>(std::strlen(text));
  return dos::Write(gSearch.swap, text, n, &done) == dos::kOk && done == n;
}

// A name tested; a hit becomes a line "directory - name". False when the line cannot be written.
bool Examine(const char* dir, const char* name) {
  // files counts every name tested; hits counts only the names the mask accepts.
  ++gSearch.files;
  if (!mask::MaskMatch(gSearch.mask, name)) return true;
  ++gSearch.hits;
  // Example: dir "C:\DOCS" and name "A.TXT" give "C:\DOCS - A.TXT \n". A longer line is cut to fit
  // the buffer rather than overflow it.
  char line[kPathBytes + 32] = "";
  AppendTextCut(line, sizeof line, dir);
  AppendTextCut(line, sizeof line, " - ");
  AppendTextCut(line, sizeof line, name);
  AppendTextCut(line, sizeof line, " \n");
  if (WriteSwap(line)) return true;
  gSearch.state = State::kWriteFailed;
  return false;
}

// This shows the tail of the directory path that LastComponent returns. kEraseTail follows it to
// blank what a longer earlier text left on the line. Returning 0 lets the walk go on.
int BeforeOpen(WalkState& w, void*) {
  char text[80] = "Searching directory: ";
  AppendTextCut(text, sizeof text, LastComponent(w.source, 3));
  AppendTextCut(text, sizeof text, kEraseTail);
  statusline::PutStatusText(kX, text);
  return 0;
}

// A nonzero return stops the walk, so a failed swap write ends the whole search.
int File(WalkState& w, const dos::FindData& entry, bool*, void*) {
  if (entry.attribute & dos::kAttrDirectory) return 0;  // a directory link: not descended
  return Examine(w.source, entry.name) ? 0 : 1;
}

// Each directory is counted as the walk leaves it, and the status line is cleared for the next
// one.
int Leave(WalkState&, bool*, void*) {
  statusline::ClearStatusLine();
  ++gSearch.dirs;
  return 0;
}

// Only three steps are supplied: the status text, each entry, and each exit. The null entries are
// steps the search does without.
const WalkSteps kSteps{nullptr, BeforeOpen, nullptr, nullptr, nullptr, nullptr, File, Leave};

// The mask dialog; false when cancelled or left empty.
bool AskMask() {
  smalldialog::Open();
  skin::Put(skin::kMain, atlas::kSearchTitle, 298, 134);
  lineedit::Line line;
  lineedit::Start(line);
  lineedit::DrawField(line);
  smalldialog::Answer answer = smalldialog::kWaiting;
  // Keys go to the line editor; between keys, smalldialog::Pass handles the dialog's other input.
  // Any answer other than kWaiting ends the loop.
  while (answer == smalldialog::kWaiting) {
    if (keyboard::KeyWaiting()) {
      const lineedit::Result r = lineedit::EditLine(line);
      if (r == lineedit::kEscape) answer = smalldialog::kCancel;
      if (r == lineedit::kEnter) answer = smalldialog::kAccept;
      // Breaking here keeps an answer from Esc or Enter from being overwritten by the Pass call
      // below.
      if (answer != smalldialog::kWaiting) break;
    }
    answer = smalldialog::Pass();
  }
  // The caret goes.
  mouse::HideCursor();
  vesa::FillRect(300, 168, 115, 13, colour::kBlack);
  font::DrawText(303, 169, line.text, colour::kText, colour::kBlack);
  // An empty mask is treated like a cancel.
  if (answer != smalldialog::kAccept || line.length == 0) return false;
  std::memcpy(gSearch.mask, line.text, sizeof gSearch.mask);
  return true;
}

// At the top level, files are tested directly and directory trees are walked. Escape is polled
// before each row, and an abort stops the remaining rows.
void Rows(const panel::Panel& p) {
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    if (PollEscape()) {
      gSearch.state = State::kAbortedByUser;
      return;
    }
    const char kind = p.entries[row].text[0];
    char name[panel::kNameWidth];
    panel::RowName(p.entries[row], name);
    // Directory links are passed over, not walked.
    if ((kind == panel::kDirectory || kind == panel::kSelectedDirectory) && !IsLinkEntry(p.path, name)) {
      statusline::ClearStatusLine();
      // The walk matches names alone: its listings need not read the hidden and system bits.
      dos::ListSizesAndNames(true);
      const bool walked = WalkDirectory(gSearch.walk, name, kSteps, &gSearch.state);
      // The listing mode is switched back before the early return, whatever the walk's outcome.
      dos::ListSizesAndNames(false);
      // A false return from the walk ends the search; the walk has already set gSearch.state
      // through the pointer passed to it.
      if (!walked) return;
    } else if (kind == panel::kFile || kind == panel::kSelectedFile) {
      if (!Examine(p.path, name)) return;
      statusline::PutStatusText(kX, "Searching...");
      statusline::PutStatusText(kPressEscX, kPressEscToAbort);
    }
  }
}

// The trailer goes into the swap file whenever it is open, even after an abort. A failed trailer
// write turns any earlier state into kWriteFailed. After that, an abort is reported first, then
// any error text, and otherwise the counts.
void Report(char drive) {
  if (gSearch.swap >= 0) {
    char line[128];
    std::snprintf(line, sizeof line, "\nSearched %lld files and %lld dirs. Hits: %lld\n\n",
                  static_cast<long long>(gSearch.files), static_cast<long long>(gSearch.dirs),
                  static_cast<long long>(gSearch.hits));
    if (!WriteSwap(line)) gSearch.state = State::kWriteFailed;
  }
  statusline::ClearStatusLine();
  const char* text = nullptr;
  switch (gSearch.state) {
    case State::kAbortedByUser:
      display::RereadPassivePanel();  // first: the reading uses the status line
      statusline::ShowMessage(kAborted);
      return;
    case State::kNoListing: text = kEndOfDir; break;
    // Drive letters A and B choose the floppy form of the not-ready message.
    case State::kNotReady: text = drive == 'A' || drive == 'B' ? kFloppyNotReady : kDriveNotReady; break;
    case State::kWriteFailed: text = kWriteError; break;
    case State::kOpenFailed: text = kOpenError; break;
    case State::kTreeTooDeep: text = kTooDeep; break;
    case State::kPathTooLong: text = kTooLong; break;
    default: break;
  }
  if (text != nullptr) {
    statusline::PutStatusText(kX, text);
    return;
  }
  char line[128];
  std::snprintf(line, sizeof line, "Scanned %lld files and %lld dirs -> Result: %lld hits.",
                static_cast<long long>(gSearch.files), static_cast<long long>(gSearch.dirs),
                static_cast<long long>(gSearch.hits));
  statusline::PutStatusText(kX, line);
}

}  // namespace

void SearchCommand() {
  std::memset(&gSearch, 0, sizeof gSearch);
  // After the memset a handle of 0 would pass the >= 0 tests in Report and below, so -1 marks "no
  // swap file".
  gSearch.swap = -1;
  buttons::ShowPressedButton(kSearchButton);
  RetryLeftovers();
  if (AskMask()) {
    const panel::Panel& p = panel::Get(panel::Active());
    const char drive = DriveOf(p.path);
    // The path is checked before the drive, so a path too long is reported without touching the
    // drive.
    if (!StartWalk(gSearch.walk, p.path, "", false)) {
      gSearch.state = State::kPathTooLong;
    } else if (drives::SelectDrive(drive) != drives::kReady) {
      gSearch.state = State::kNotReady;
    } else {
      (void)dos::ChangeDirectory(p.path);
      // A failed create leaves swap at -1, so Report writes no trailer and nothing is closed
      // later.
      if (dos::Create(swapfile::kPath, dos::kAttrArchive, &gSearch.swap) != dos::kOk) {
        gSearch.swap = -1;
        gSearch.state = State::kOpenFailed;
      } else {
        (void)dos::SetTextMode(gSearch.swap, true);
        char head[64] = "Search ";
        AppendTextCut(head, sizeof head, gSearch.mask);
        AppendTextCut(head, sizeof head, " results: \n\n");
        if (!WriteSwap(head)) {
          gSearch.state = State::kWriteFailed;
        } else {
          ShowPressEsc();
          Rows(p);
        }
      }
    }
    Report(drive);
  }
  // The dialog opened by AskMask is closed on every path, including a cancel.
  smalldialog::Close();
  skin::Put(skin::kMain, kSearchButton, kSearchButton.x, kSearchButton.y);
  // The swap file is closed before the viewer reads it; if the viewer is closed by its close box,
  // the program is asked to quit.
  if (gSearch.swap >= 0) dos::Close(gSearch.swap);
  if (gSearch.hits > 0 && viewer::TextViewer(swapfile::kPath) == viewer::kClosedByCloseBox) {
    quit::Request();
  }
  (void)dos::Delete(swapfile::kPath);
}

}  // namespace fileops

// The whole command's figures on the status line.
#include "fileops/progress.h"

#include <cstring>

#include "base/status_line.h"
#include "base/text.h"
#include "fileops/framework.h"
#include "panels/panel.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/vesa.h"

namespace fileops {
namespace {

constexpr int32_t kFieldX = kProgressEndX - kProgressCells * font::kCellWidth;
static_assert(kProgressEndX < kPressEscX, "the figures end before Press <ECS> to abort");

struct Progress {
  bool on;
  ProgressFigures figures;
  int64_t partial;  // bytes of the file under way
};

Progress gProgress;

// The name ShowFileSoon asked for, until it is drawn.
struct WaitingName {
  bool waiting;
  int32_t x;
  char name[64];
};
WaitingName gName;

// The drawing ShowFileSoon and ProgressFileDone ask for: the name waiting, then the figures (its
// blanks reach into their field).
void DrawFile() {
  if (gName.waiting) {
    gName.waiting = false;
    ShowName(gName.x, gName.name);
  }
  ShowProgress();
}

// A directory row's size field reads "<DIR>" until a command writes the tree's total into it.
bool HasTotal(const panel::DirEntry& row) { return row.text[panel::kEndAt - 1] != '>'; }

void AppendFigure(char* out, int32_t size, int64_t done, int64_t total, bool bytes) {
  char text[8];
  if (bytes) {
    CompactBytes(done, text, sizeof text);
    AppendTextCut(out, size, text);
  } else {
    AppendNumber(out, size, done);
  }
  if (total < 0) return;
  AppendTextCut(out, size, "/");
  if (bytes) {
    CompactBytes(total, text, sizeof text);
    AppendTextCut(out, size, text);
  } else {
    AppendNumber(out, size, total);
  }
}

void Compose(const ProgressFigures& f, bool fileTotal, bool byteTotal, char* out, int32_t size) {
  out[0] = '\0';
  AppendFigure(out, size, f.files, fileTotal ? f.fileTotal : -1, false);
  AppendTextCut(out, size, " ");
  AppendFigure(out, size, f.bytes, byteTotal ? f.byteTotal : -1, true);
}

}  // namespace

void CompactBytes(int64_t bytes, char* out, int32_t size) {
  constexpr char kUnits[] = "BKMGTP";
  int64_t value = bytes < 0 ? 0 : bytes;
  int32_t unit = 0;
  while (value > 9999 && unit + 1 < static_cast<int32_t>(sizeof kUnits) - 1) {
    value /= 1024;
    ++unit;
  }
  out[0] = '\0';
  AppendNumber(out, size, value);
  const char suffix[2] = {kUnits[unit], '\0'};
  AppendTextCut(out, size, suffix);
}

void ProgressText(const ProgressFigures& figures, int32_t cells, char* out, int32_t size) {
  if (size <= 0) return;
  // The fullest form that fits: both totals, the files' alone, none.
  Compose(figures, true, true, out, size);
  if (static_cast<int32_t>(std::strlen(out)) <= cells) return;
  Compose(figures, true, false, out, size);
  if (static_cast<int32_t>(std::strlen(out)) <= cells) return;
  Compose(figures, false, false, out, size);
  if (cells >= 0 && cells < size) out[cells] = '\0';
}

void StartProgress() {
  gProgress = Progress{};
  gProgress.on = true;
  bool filesKnown = true, bytesKnown = true;
  int64_t files = 0, bytes = 0;
  const panel::Panel& p = panel::Get(panel::Active());
  for (int32_t row = 0; row < p.count && row < panel::Rows(); ++row) {
    const char kind = p.entries[row].text[0];
    if (kind == panel::kSelectedFile) {
      ++files;
      bytes += p.sizes[row];
    } else if (kind == panel::kSelectedDirectory) {
      filesKnown = false;  // its files are known only after a walk of its own
      if (HasTotal(p.entries[row])) {
        bytes += p.sizes[row];
      } else {
        bytesKnown = false;
      }
    }
  }
  gProgress.figures.fileTotal = filesKnown ? files : -1;
  gProgress.figures.byteTotal = bytesKnown ? bytes : -1;
}

void EndProgress() {
  statusline::DrawKept();
  gProgress.on = false;
}

void ShowProgress() {
  statusline::DrawKept();  // a name waiting goes first: its blanks reach into the field
  if (!gProgress.on) return;
  ProgressFigures shown = gProgress.figures;
  shown.bytes += gProgress.partial;
  char text[kProgressCells + 1];
  ProgressText(shown, kProgressCells, text, sizeof text);
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  vesa::FillRect(kFieldX, 1, kProgressCells * font::kCellWidth, 15, colour::kStatus);
  statusline::PutStatusText(kProgressEndX - length * font::kCellWidth, text);
}

void ProgressFileDone(int64_t bytes) {
  if (!gProgress.on) return;
  ++gProgress.figures.files;
  gProgress.figures.bytes += bytes;
  gProgress.partial = 0;
  statusline::DrawSoon(DrawFile);
}

void ShowFileSoon(int32_t x, const char* name) {
  gName.waiting = true;
  gName.x = x;
  gName.name[0] = '\0';
  AppendTextCut(gName.name, sizeof gName.name, name);
  statusline::DrawSoon(DrawFile);
}

void ProgressPartial(int64_t bytes) {
  if (!gProgress.on) return;
  gProgress.partial = bytes;
  ShowProgress();
}

}  // namespace fileops

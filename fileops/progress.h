#pragma once
// How far a whole copy, move or delete has come, on the status line beside its own texts: the
// files done of all selected files and the bytes done of all selected bytes ("3/10 14K/120K").
// A total is shown only where it is known without walking the trees first: the files' total
// when no directory is selected, the bytes' total when every selected directory carries the
// total DIR SIZE (or an earlier copy) wrote into its row. Without a total only the done figure
// shows ("3 14K").
//
// The figures stand right-aligned in the cells just before "Press <ECS> to abort", where no text
// of the command reaches (labels, names, percentages and "Creating directory: " all end before
// them), and are drawn again after every text that may have cleared them.
#include <cstdint>

namespace fileops {

// The cells of the figures and where they end (one cell before "Press <ECS> to abort").
constexpr int32_t kProgressCells = 16;
constexpr int32_t kProgressEndX = 412;

struct ProgressFigures {
  int64_t files;       // files (and links) the command is through with
  int64_t fileTotal;   // -1 when unknown
  int64_t bytes;       // their bytes, and those of the file under way
  int64_t byteTotal;   // -1 when unknown
};

// A command begins: the totals from the active panel's selection, nothing done.
void StartProgress();
// The command has ended: nothing is drawn any more until the next StartProgress.
void EndProgress();
// Draws the figures in their field (nothing between commands).
void ShowProgress();
// A file is through (done, skipped, or passed over after a failure): counted with its bytes,
// and the figures drawn.
void ProgressFileDone(int64_t bytes);
// The name of the next file at x, with the figures after it: drawn at most once a frame
// (statusline::DrawSoon), as a command through thousands of small files would otherwise spend
// more time drawing names too fast to read than handling the files.
void ShowFileSoon(int32_t x, const char* name);
// Bytes of the file under way so far (a large file's chunks), drawn with the figures.
void ProgressPartial(int64_t bytes);

// The text of the figures in at most `cells` characters: the totals are left out, the bytes'
// first, where the whole would not fit. out holds size bytes.
void ProgressText(const ProgressFigures& figures, int32_t cells, char* out, int32_t size);
// A byte count in at most five characters: "512B", "9999B", "14K", "1023M", "2G" (units of
// 1024, rounded down, so a part never shows as the whole).
void CompactBytes(int64_t bytes, char* out, int32_t size);

}  // namespace fileops

#pragma once
// The two panels' state and their listing rows. A row is a ready-made 38-byte display line whose
// first byte, the kind letter, also carries the selection.
#include <cstdint>

namespace panel {

constexpr int32_t kEntryBytes = 38;
constexpr int32_t kPathBytes = 1000;

// Kind letters.
constexpr char kDot = 'C';         // "." or ".."
constexpr char kDirectory = 'D';
constexpr char kFile = 'F';
constexpr char kSelectedDirectory = 'd';
constexpr char kSelectedFile = 'f';
constexpr char kNoEntry = ' ';

struct DirEntry {
  char text[kEntryBytes];  // kind, name 1-13, date 14-21, blank, attributes 23-27, size 28-36, 0
};
static_assert(sizeof(DirEntry) == kEntryBytes);

struct Panel {
  DirEntry* entries;   // max_DIR_size rows; rows from count on are blank
  int32_t count;       // entries read; -1 when the directory could not be opened
  int64_t totalBytes;  // exact, whatever the size of the files
  int32_t fileCount;
  int32_t dirCount;
  int32_t top;         // entry shown in the first visible row
  int64_t freeBytes;   // free bytes of the panel's drive when it was last read
  char path[kPathBytes];  // "C:\", "C:\GAMES"; " " when the panel has no usable directory
};

// Panel 1 (left) or 2 (right).
[[nodiscard]] Panel& Get(int number);
// The panel commands act on: 1 or 2.
[[nodiscard]] int Active();
void SetActive(int number);
[[nodiscard]] inline int Other(int number) { return 3 - number; }

// The three row arrays (left, right, work), allocated once at start-up, every row blank.
[[nodiscard]] bool AllocateEntries(int32_t rows);
// Releases the left and right arrays at the end of the run.
void ReleaseEntries();
[[nodiscard]] DirEntry* WorkArray();
[[nodiscard]] int32_t Rows();

// True when a row of the listing is selected ('d' or 'f').
[[nodiscard]] bool HasSelection(const Panel& p);

}  // namespace panel

#pragma once
// The two panels' state and their listing rows. A row is a ready-made 38-byte display line whose
// first byte, the kind letter, also carries the selection. Beside each row array lies an array of
// exact byte counts, one per row, because the 9-character size field cannot hold every size.
#include <cstdint>

namespace panel {

constexpr int32_t kEntryBytes = 38;
constexpr int32_t kPathBytes = 1000;
constexpr int32_t kVisibleRows = 25;

// Kind letters.
constexpr char kDot = 'C';         // "." or ".."
constexpr char kDirectory = 'D';
constexpr char kFile = 'F';
constexpr char kSelectedDirectory = 'd';
constexpr char kSelectedFile = 'f';
constexpr char kNoEntry = ' ';

// Fields of a row.
constexpr int32_t kNameAt = 1;
constexpr int32_t kNameWidth = 13;  // 12 characters and a blank
constexpr int32_t kDateAt = 14;
constexpr int32_t kDateWidth = 8;
constexpr int32_t kAttributesAt = 23;
constexpr int32_t kSizeAt = 28;
constexpr int32_t kSizeWidth = 9;
constexpr int32_t kEndAt = 37;

struct DirEntry {
  char text[kEntryBytes];  // kind, name 1-13, date 14-21, blank, attributes 23-27, size 28-36, 0
};
static_assert(sizeof(DirEntry) == kEntryBytes);

struct Panel {
  DirEntry* entries;   // max_DIR_size rows; rows from count on are blank
  int64_t* sizes;      // exact bytes of each row: a file's size, a directory's written total, or 0
  int32_t count;       // entries read; -1 when the directory could not be opened
  int64_t totalBytes;  // exact, whatever the size of the files
  int32_t fileCount;
  int32_t dirCount;
  int32_t top;         // entry shown in the first visible row
  int64_t freeBytes;   // free bytes of the panel's drive when it was last read
  bool cut;            // the directory holds more than the rows: its last entries are not listed
  bool markedWhole;    // ALL, INV. or PAT. marked rows since the listing was read
  char path[kPathBytes];  // "C:\", "C:\GAMES"; " " when the panel has no usable directory
};

// Panel 1 (left) or 2 (right), to read. Commands change a panel only through the named
// writes below or by having panels/ read its directory again.
[[nodiscard]] const Panel& Get(int number);
// The same to change: only for panels/ itself (reading a listing into it, scrolling, marking
// rows, swapping and cloning) and test fixtures.
[[nodiscard]] Panel& Edit(int number);
// The panel's directory; false, with the path unchanged, when it does not fit.
[[nodiscard]] bool SetPath(int number, const char* path);
// The panel has no usable directory (its path a single blank) until it is read again.
void MarkUnusable(int number);
// The panel commands act on: 1 or 2 (0 before start-up has activated panel 1).
[[nodiscard]] int Active();
void SetActive(int number);
// How many times a panel has been made active this run (wraps): the main loop tests the other
// panel's directory again after each activation.
[[nodiscard]] uint32_t Activations();
[[nodiscard]] inline int Other(int number) { return 3 - number; }

// The three row arrays (left, right, work) and their size arrays, allocated once at start-up,
// every row blank.
[[nodiscard]] bool AllocateEntries(int32_t rows);
// Releases the left and right arrays at the end of the run.
void ReleaseEntries();
[[nodiscard]] DirEntry* WorkArray();
[[nodiscard]] int64_t* WorkSizes();
// The order of a sort, one index a row, allocated with the arrays.
[[nodiscard]] int32_t* SortOrder();
[[nodiscard]] int32_t Rows();

// Every row of an array blank and every size 0.
void BlankRows(DirEntry* entries, int64_t* sizes, int32_t rows);

// True when a row of the listing is selected ('d' or 'f').
[[nodiscard]] bool HasSelection(const Panel& p);
[[nodiscard]] inline bool IsSelected(char kind) {
  return kind == kSelectedDirectory || kind == kSelectedFile;
}

// The row's short name: its name field up to the first blank, into out (13 bytes).
void RowName(const DirEntry& row, char* out);

// Writes bytes into a row's size field (right-aligned, shortened when it does not fit) and keeps
// the exact figure beside the row: the directory totals of the file commands go through here.
void SetRowSize(int number, int32_t row, int64_t bytes);
// A row renamed in place: its new name (cut to the name field), its mark taken off.
void RenameRow(int number, int32_t row, const char* name);

}  // namespace panel

// The panels' records and their row arrays.
#include "panels/panel.h"

#include <cstring>
#include <new>

#include "panels/listing.h"

namespace panel {
namespace {

// Panel 2 is index 1; Get and Edit send every other number to index 0.
Panel gPanels[2] = {};
int gActive = 0;  // none until start-up activates panel 1
// Counts SetActive calls; as a uint32_t it wraps at its top.
uint32_t gActivations = 0;
// Work rows, sizes and order shared by both panels, used by SortListing to reorder a listing.
DirEntry* gWork = nullptr;
int64_t* gWorkSizes = nullptr;
int32_t* gOrder = nullptr;
// Rows in every array; 0 until AllocateEntries, which makes HasSelection, SetRowSize and RenameRow
// do nothing.
int32_t gRows = 0;

DirEntry* NewRows(int32_t rows) {
  if (rows <= 0) return nullptr;
  // With nothrow, a failed allocation gives nullptr instead of an exception, and AllocateEntries
  // turns that into false.
  auto* array = new (std::nothrow) DirEntry[static_cast<size_t>(rows)];
  if (array != nullptr) std::memset(array, ' ', sizeof(DirEntry) * static_cast<size_t>(rows));
  return array;
}

int64_t* NewSizes(int32_t rows) {
  if (rows <= 0) return nullptr;
  auto* array = new (std::nothrow) int64_t[static_cast<size_t>(rows)];
  if (array != nullptr) std::memset(array, 0, sizeof(int64_t) * static_cast<size_t>(rows));
  return array;
}

}  // namespace

const Panel& Get(int number) { return gPanels[number == 2 ? 1 : 0]; }

Panel& Edit(int number) { return gPanels[number == 2 ? 1 : 0]; }

// The path is stored only when it fits with its zero; otherwise the panel's path stays and false
// comes back.
bool SetPath(int number, const char* path) {
  const size_t length = std::strlen(path);
  if (length + 1 > sizeof(Panel::path)) return false;
  std::memcpy(Edit(number).path, path, length + 1);
  return true;
}

void MarkUnusable(int number) { (void)SetPath(number, " "); }

int Active() { return gActive; }

void SetActive(int number) {
  // Any number but 2 makes panel 1 active.
  gActive = number == 2 ? 2 : 1;
  ++gActivations;
}

uint32_t Activations() { return gActivations; }

bool AllocateEntries(int32_t rows) {
  if (rows <= 0) return false;
  // gRows is set before anything is allocated, so it holds rows even when false is returned;
  // arrays made before a failure stay in place.
  gRows = rows;
  for (Panel& p : gPanels) {
    p.entries = NewRows(rows);
    if (p.entries == nullptr) return false;
    p.sizes = NewSizes(rows);
    if (p.sizes == nullptr) return false;
  }
  gWork = NewRows(rows);
  gWorkSizes = NewSizes(rows);
  gOrder = new (std::nothrow) int32_t[static_cast<size_t>(rows)];
  return gWork != nullptr && gWorkSizes != nullptr && gOrder != nullptr;
}

void ReleaseEntries() {
  // Frees each panel's rows and sizes and nulls them; the shared work arrays and gRows are left as
  // they are.
  for (Panel& p : gPanels) {
    delete[] p.entries;
    p.entries = nullptr;
    delete[] p.sizes;
    p.sizes = nullptr;
  }
}

DirEntry* WorkArray() { return gWork; }

int64_t* WorkSizes() { return gWorkSizes; }

int32_t* SortOrder() { return gOrder; }

int32_t Rows() { return gRows; }

void BlankRows(DirEntry* entries, int64_t* sizes, int32_t rows) {
  if (rows <= 0) return;
  std::memset(entries, ' ', sizeof(DirEntry) * static_cast<size_t>(rows));
  std::memset(sizes, 0, sizeof(int64_t) * static_cast<size_t>(rows));
}

bool HasSelection(const Panel& p) {
  // Bounded by gRows as well, so a count above the allocated rows never reads past the array.
  for (int32_t i = 0; i < p.count && i < gRows; ++i) {
    if (IsSelected(p.entries[i].text[0])) return true;
  }
  return false;
}

void RowName(const DirEntry& row, char* out) {
  int32_t n = 0;
  // Stops at the first blank or zero, after at most 12 characters: a name field holding
  // "README.TXT" padded with blanks gives "README.TXT".
  while (n < kNameWidth - 1 && row.text[kNameAt + n] != ' ' && row.text[kNameAt + n] != '\0') {
    out[n] = row.text[kNameAt + n];
    ++n;
  }
  out[n] = '\0';
}

void SetRowSize(int number, int32_t row, int64_t bytes) {
  Panel& p = Edit(number);
  if (row < 0 || row >= gRows || p.entries == nullptr) return;
  char field[kSizeWidth + 1];
  // The row shows the shortened field text, while sizes keeps the exact byte count.
  listing::SizeField(bytes, field);
  std::memcpy(p.entries[row].text + kSizeAt, field, kSizeWidth);
  p.entries[row].text[kEndAt] = '\0';
  p.sizes[row] = bytes;
}

void RenameRow(int number, int32_t row, const char* name) {
  Panel& p = Edit(number);
  if (row < 0 || row >= gRows || p.entries == nullptr) return;
  char* text = p.entries[row].text;
  // Only a row marked kSelectedDirectory keeps the directory kind, as kDirectory; any other kind
  // letter becomes kFile, so the row loses its selection mark.
  text[0] = text[0] == kSelectedDirectory ? kDirectory : kFile;
  std::memset(text + kNameAt, ' ', kNameWidth - 1);
  const size_t n = strnlen(name, kNameWidth - 1);
  // At most 12 bytes are copied with no zero, into a name field blanked first; the name is stored
  // as given, without the lower-casing BuildRow applies to files.
  std::memcpy(text + kNameAt, name, n);
}

}  // namespace panel

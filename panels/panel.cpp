// The panels' records and their row arrays.
#include "panels/panel.h"

#include <cstring>
#include <new>

namespace panel {
namespace {

Panel gPanels[2] = {};
int gActive = 1;
DirEntry* gWork = nullptr;
int32_t gRows = 0;

DirEntry* NewRows(int32_t rows) {
  auto* array = new (std::nothrow) DirEntry[static_cast<size_t>(rows)];
  if (array != nullptr) std::memset(array, ' ', sizeof(DirEntry) * static_cast<size_t>(rows));
  return array;
}

}  // namespace

Panel& Get(int number) { return gPanels[number == 2 ? 1 : 0]; }

int Active() { return gActive; }

void SetActive(int number) { gActive = number == 2 ? 2 : 1; }

bool AllocateEntries(int32_t rows) {
  gRows = rows;
  gPanels[0].entries = NewRows(rows);
  if (gPanels[0].entries == nullptr) return false;
  gPanels[1].entries = NewRows(rows);
  if (gPanels[1].entries == nullptr) return false;
  gWork = NewRows(rows);
  return gWork != nullptr;
}

void ReleaseEntries() {
  for (Panel& p : gPanels) {
    delete[] p.entries;
    p.entries = nullptr;
  }
}

DirEntry* WorkArray() { return gWork; }

int32_t Rows() { return gRows; }

bool HasSelection(const Panel& p) {
  for (int32_t i = 0; i < p.count && i < gRows; ++i) {
    const char kind = p.entries[i].text[0];
    if (kind == kSelectedDirectory || kind == kSelectedFile) return true;
  }
  return false;
}

}  // namespace panel

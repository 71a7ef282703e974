#pragma once
// Selecting rows: click and drag in a list, the ALL, NONE, INV. and PAT. buttons, and the
// double click that opens a row.
#include <cstdint>

namespace selection {

// A left press over the list of panel number, which is active and has entries: toggles, drags,
// scrolls at the edges, or opens the row on a double click.
void PanelClick(int number);
// What a double click on a row does (open it by its kind and type): handed in at start-up by the
// layer that knows the tools; without one a double click only ends the countdown.
using OpenAction = void (*)(int panelNumber, int32_t row);
void SetOpenAction(OpenAction action);
// The double-click countdown runs down once a main-loop pass.
void TickDoubleClick();
[[nodiscard]] int32_t DoubleClickCountdown();

void SelectAll(int number);
void SelectNone(int number);
void InvertSelection(int number);
// PAT.: a mask typed in a small dialog selects the rows that fit it, on the active panel.
void SelectByMask();

// The rows that fit mask become selected ('.' names excepted); none is unselected.
void MarkByMask(int number, const char* mask);

// The visible row (0..24) under screen y, limited to the list.
[[nodiscard]] int32_t RowAt(int32_t y);

}  // namespace selection

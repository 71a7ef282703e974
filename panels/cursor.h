#pragma once
// The keyboard cursor of each panel: the row the keys act on, drawn as a frame around that row
// in the active panel (a mark fills a row; the cursor only outlines it, so both show at once).
// Each panel keeps its own cursor, an entry of its listing. It is shown within the rows on the
// screen: a list scrolled away from it (wheel, scroll bar) shows it on the nearest row, and the
// next key acts from there.
#include <cstdint>

namespace cursor {

// The cursor's entry in the listing of panel number as shown from top: held within the listing
// and the 25 rows from top. -1 when the panel has no rows.
[[nodiscard]] int32_t EntryAt(int number, int32_t top);
// The same at the panel's own top.
[[nodiscard]] int32_t Entry(int number);

// The frame around the cursor's row of a panel drawn from top, when it is the active panel; the
// frame of any other row taken away. Called by every drawing of a panel's rows.
void DrawFrame(int number, int32_t top);

// The cursor put on entry (held within the listing); the list scrolls the least that shows it,
// and rows, frame and scroll bar are drawn again.
void Place(int number, int32_t entry);
// Up and Down: rows entries on (negative: towards the first).
void MoveBy(int number, int32_t rows);
// PgUp and PgDn: the list and the cursor a page on; at the first or last page the cursor goes to
// the first or last row.
void PageBy(int number, int32_t pages);
// Insert and Space: the cursor's row marked (or a marked one unmarked; "." and ".." never are),
// then the cursor one row down.
void ToggleMarkAndMoveDown(int number);

// The first entry at or after from, going round past the end, whose name begins with prefix
// (letters compared without case); -1 when none does.
[[nodiscard]] int32_t FindPrefix(int number, const char* prefix, int32_t from);

// Around each reading of a panel's listing: before, what the cursor should find again; after,
// the cursor put there. The same directory read again keeps the cursor on its name (or, when
// that is gone, on its place); the parent of the directory shown before puts it on the
// directory it came from; any other directory starts it on the first row. Returns the top that
// shows the cursor when the reading came up from a child directory, else 0.
void BeforeReading(int number);
[[nodiscard]] int32_t AfterReading(int number);

// The exchange and clone buttons move listings between the panels; the cursors go with them.
void Exchange();
void Clone(int from);

}  // namespace cursor

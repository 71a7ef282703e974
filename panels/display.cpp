// Panel display: loading, rows, path bar, info boxes and the active panel.
#include "base/modal.h"
#include "panels/display.h"

#include <cstring>

#include "panels/cursor.h"
#include "panels/drives.h"
#include "panels/listing.h"
#include "panels/panel.h"
#include "panels/scroll_bar.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace display {
namespace {

// Every position of a panel follows from its list, path field, info boxes and buttons.
constexpr Layout MakeLayout(skin::Rect list, skin::Rect pathBar, skin::Rect pathField,
                            skin::Rect track, skin::Rect jump, skin::Rect totals,
                            skin::Rect summary, skin::Rect refresh) {
  // Offsets from the skin rectangles: row text starts 2 px right of the list edge and the blank
  // fill 1 px, path text 4 px into the black field, the free-bytes number ends 2 px before the
  // field's right edge, and info texts start 3 px into their boxes.
  return Layout{.list = list, .textX = list.x + 2, .clearX = list.x + 1, .pathBarX = pathBar.x,
                .pathFieldX = pathField.x, .pathTextX = pathField.x + 4,
                .freeEndX = pathField.x + pathField.w - 2, .trackX = track.x, .jumpX = jump.x,
                .totalsX = totals.x + 3, .summaryX = summary.x + 3, .refreshX = refresh.x};
}

// Index 0 is the left panel and index 1 the right; LayoutOf picks between them.
constexpr Layout kLayouts[2] = {
    MakeLayout(atlas::kLeftList, atlas::kPathBarLeft, atlas::kPathFieldLeft,
               atlas::kScrollTrackLeft, atlas::kJumpTopLeft, atlas::kTotalsLeft,
               atlas::kSelectionLeft, atlas::kRefreshLeft),
    MakeLayout(atlas::kRightList, atlas::kPathBarRight, atlas::kPathFieldRight,
               atlas::kScrollTrackRight, atlas::kJumpTopRight, atlas::kTotalsRight,
               atlas::kSelectionRight, atlas::kRefreshRight),
};

// Only the left skin rectangles give the path bar's y and the path field's y, width and height,
// and both panels use them, so the two sides must match there.
constexpr int32_t kPathBarY = atlas::kPathBarLeft.y;
constexpr int32_t kPathFieldY = atlas::kPathFieldLeft.y;
constexpr int32_t kPathFieldW = atlas::kPathFieldLeft.w;
constexpr int32_t kPathFieldH = atlas::kPathFieldLeft.h;
constexpr int32_t kPathTextY = 21;
constexpr int32_t kClearW = atlas::kLeftList.w - 1;
constexpr int32_t kListBottom = 353;  // 52 + 12 x 25 + 1: the fill below the rows ends here
constexpr skin::Rect kSummaryBox = atlas::kSelectionLeft;
constexpr skin::Rect kTotalsBox = atlas::kTotalsLeft;
// Figures are exact 64-bit numbers; the blanks under them cover as much as each box holds.
constexpr int32_t kTotalsCells = 13;
constexpr int32_t kSummaryCells = 12;
// Thirteen spaces; InfoText copies the first cells of them plus a terminator, so cells may not
// exceed their count, and the assert checks the wider totals box.
constexpr char kBlanks[] = "             ";
static_assert(sizeof kBlanks > kTotalsCells);

// "files/dirs" into out (at least 24 bytes).
void CountsText(int32_t files, int32_t dirs, char* out) {
  char number[24];
  (void)listing::NumberText(files, 11, out);
  // The slash and the dirs figure are appended after the files figure that NumberText left in out,
  // so out must hold both numbers, the slash and a terminator.
  std::strcat(out, "/");
  (void)listing::NumberText(dirs, 11, number);
  std::strcat(out, number);
}

// Blanks over the old figure, then the new one, white on the info colour.
void InfoText(int32_t x, int32_t y, const char* text, int32_t cells) {
  char blanks[sizeof kBlanks];
  // DrawText paints only the new text's own cells, so without these blanks a shorter figure would
  // leave digits of a longer old one showing, as with 12 drawn over 1234567.
  std::memcpy(blanks, kBlanks, static_cast<size_t>(cells));
  blanks[cells] = '\0';
  font::DrawText(x, y, blanks, colour::kWhite, colour::kStatus);
  font::DrawText(x, y, text, colour::kWhite, colour::kStatus);
}

// 'C:GAMES ' for C:\GAMES, 'C: ' for C:\, a blank for a panel without a directory.
void PathText(const char* path, char* out, size_t size) {
  // A leading blank marks a panel without a directory; a path of 0 or 1 characters is treated the
  // same.
  if (path[0] == ' ' || path[0] == '\0' || std::strlen(path) < 2) {
    std::strcpy(out, " ");
    return;
  }
  const char* last = std::strrchr(path, '\\');
  // Only the last directory name follows the drive: C:\GAMES\DOOM gives 'C:DOOM '. A path without
  // any backslash takes everything after its first two characters.
  const char* tail = last != nullptr ? last + 1 : path + 2;
  size_t n = 0;
  out[n++] = path[0];
  out[n++] = path[1];
  // n + 2 < size keeps room for the trailing blank and the terminator; with size 64 at most 62
  // characters come before the blank.
  for (; *tail != '\0' && n + 2 < size; ++tail) out[n++] = *tail;
  out[n++] = ' ';
  out[n] = '\0';
}

void DrawRow(int32_t x, int32_t y, const panel::DirEntry& entry) {
  // The kind byte is skipped, and the copy gets its own terminator, so the stored row text need
  // not end in one.
  char text[panel::kEntryBytes - 1];
  std::memcpy(text, entry.text + 1, sizeof text - 1);
  text[sizeof text - 1] = '\0';
  switch (entry.text[0]) {
    case panel::kFile: font::DrawPanelLine(x, y, text); break;
    case panel::kDirectory: font::DrawText(x, y, text, colour::kDirectory, colour::kPanel); break;
    case panel::kDot: font::DrawText(x, y, text, colour::kDotEntry, colour::kPanel); break;
    case panel::kSelectedDirectory:
      font::DrawText(x, y, text, colour::kDirectory, colour::kSelectedRow);
      break;
    // Any other kind, such as a selected file, is white on the selected-row colour.
    default: font::DrawText(x, y, text, colour::kWhite, colour::kSelectedRow); break;
  }
}

void DrawPathBars() {
  const int active = panel::Active();
  // The active panel's bar gets the active face and the other panel's the inactive face.
  skin::Put(skin::kMain, atlas::kPathBarActive, LayoutOf(active).pathBarX, kPathBarY);
  skin::Put(skin::kMain, atlas::kPathBarInactive, LayoutOf(panel::Other(active)).pathBarX,
            kPathBarY);
}

// Rows, scroll bar and selection summary of a panel at its own top.
void Redraw(int number) {
  const panel::Panel& p = panel::Get(number);
  DrawPanel(number, p.top);
  scrollbar::DrawBarAtTop(number);
  DrawSelectionSummary(number);
}

void SelectPanelDrive(const panel::Panel& p) {
  // A panel without a drive letter, such as one whose path is a blank, leaves the current drive as
  // it is.
  if (p.path[0] >= 'A' && p.path[0] <= 'Z') (void)drives::SelectDrive(p.path[0]);
}

// Reads a panel again and puts its top back where the new listing allows.
void Reread(int number) {
  panel::Panel& p = panel::Edit(number);
  // LoadPanel sets p.top from the cursor, so the old top is saved first and clamped to the new
  // count afterwards, e.g. top 40 with only 30 entries left.
  const int32_t keptTop = p.top;
  mouse::HideCursor();
  const skin::Rect list = LayoutOf(number).list;
  // The list is cleared before the read, so old rows do not stay on screen while the disk is read.
  vesa::FillRect(list.x, list.y, list.w, list.h, colour::kPanel);
  SelectPanelDrive(p);
  LoadPanel(number, p.path);
  p.top = scrollbar::LimitTop(keptTop, p.count);
  DrawPanel(number, p.top);
  scrollbar::DrawBarAtTop(number);
}

// The marks a reading after an external program keeps: the names of the selected rows (at most
// kKeptMarks; more are dropped, as any reading drops them), marked again where the new listing
// still holds them.
constexpr int32_t kKeptMarks = 1024;
// Names of the marked rows, filled by SaveMarks and read by RestoreMarks; gKeptCount says how many
// are valid.
char gKeptMarks[kKeptMarks][panel::kNameWidth];
int32_t gKeptCount = 0;

void SaveMarks(const panel::Panel& p) {
  gKeptCount = 0;
  // Rows past count or past Rows() are never looked at, and names beyond kKeptMarks are not kept.
  for (int32_t i = 0; i < p.count && i < panel::Rows() && gKeptCount < kKeptMarks; ++i) {
    if (panel::IsSelected(p.entries[i].text[0])) panel::RowName(p.entries[i], gKeptMarks[gKeptCount++]);
  }
}

void RestoreMarks(panel::Panel& p) {
  // Only unmarked files and directories can be marked again; dot entries and rows already selected
  // are passed over, and nothing is scanned once no names are kept.
  for (int32_t i = 0; i < p.count && i < panel::Rows() && gKeptCount > 0; ++i) {
    char& kind = p.entries[i].text[0];
    if (kind != panel::kFile && kind != panel::kDirectory) continue;
    char name[panel::kNameWidth];
    panel::RowName(p.entries[i], name);
    // Each row is compared with every kept name, and the first match switches the row to the
    // selected form of its kind.
    for (int32_t k = 0; k < gKeptCount; ++k) {
      if (std::strcmp(name, gKeptMarks[k]) == 0) {
        kind = kind == panel::kFile ? panel::kSelectedFile : panel::kSelectedDirectory;
        break;
      }
    }
  }
}

}  // namespace

// Panel 2 gets the right layout; any other number, even 0 or 3, gets the left one.
const Layout& LayoutOf(int number) { return kLayouts[number == 2 ? 1 : 0]; }

void LoadPanel(int number, const char* path) {
  panel::Panel& p = panel::Edit(number);
  // Comparing pointers lets a caller pass the panel's own path, as RefreshPanel does, without a
  // copy; memmove would cope with an overlap anyway.
  if (path != p.path) {
    const size_t length = std::strlen(path);
    // A path too long for the record leaves the panel unread and its old path in place.
    if (length + 1 > sizeof p.path) return;  // no such path can be a panel's
    std::memmove(p.path, path, length + 1);
  }
  mouse::HideCursor();
  // BeforeReading comes before the directory is read and AfterReading after it is sorted, and
  // AfterReading supplies the new top.
  cursor::BeforeReading(number);
  p.count = listing::ReadDirectory(p.path, p.entries, p.sizes, p.totalBytes, p.dirCount,
                                   p.fileCount, p.cut);
  p.markedWhole = false;
  listing::SortListing(p.entries, p.sizes, p.count);
  // The free space of the panel's drive; a failed query leaves the record, and so the figure,
  // as it was.
  if (p.path[0] >= 'A' && p.path[0] <= 'Z') drives::QueryDiskFree(p.path[0]);
  // A panel whose path has no drive letter runs no query, so it takes the figure of the last drive
  // queried.
  p.freeBytes = drives::DiskFree().freeBytes;
  p.top = cursor::AfterReading(number);
  DrawPanel(number, p.top);
  DrawListingTotals(number);
  scrollbar::DrawBarAtTop(number);
  DrawSelectionSummary(number);
}

void DrawPanel(int number, int32_t top) {
  const panel::Panel& p = panel::Get(number);
  const Layout& at = LayoutOf(number);
  const int32_t rows = panel::Rows();
  int32_t drawn = 0;
  // Drawing stops at the first index outside 0 to Rows() - 1 or at an empty row, so a short
  // listing draws fewer rows.
  for (; drawn < panel::kVisibleRows; ++drawn) {
    const int32_t e = top + drawn;
    if (e < 0 || e >= rows || p.entries[e].text[0] == panel::kNoEntry) break;
    DrawRow(at.textX, kRowY + kRowHeight * drawn, p.entries[e]);
  }
  // The fill runs from the first undrawn row to the list bottom: with 3 rows drawn, y = 52 + 36 =
  // 88 and the height is 353 - 88 = 265.
  if (drawn < panel::kVisibleRows) {
    const int32_t y = kRowY + kRowHeight * drawn;
    vesa::FillRect(at.clearX, y, kClearW, kListBottom - y, colour::kPanel);
  }
  char text[64];
  PathText(p.path, text, sizeof text);
  vesa::FillRect(at.pathFieldX, kPathFieldY, kPathFieldW, kPathFieldH, colour::kBlack);
  // Panel 1's path is drawn in the text colour and panel 2's in white.
  font::DrawText(at.pathTextX, kPathTextY, text, number == 1 ? colour::kText : colour::kWhite,
                 colour::kBlack);
  const int32_t n = listing::NumberText(p.freeBytes, 20, text);
  // NumberText returns the digit count, so the number is right-aligned: n digits start n cells
  // left of freeEndX.
  font::DrawText(at.freeEndX - font::kCellWidth * n, kPathTextY, text, colour::kText,
                 colour::kBlack);
  cursor::DrawFrame(number, top);
}

void ActivatePanel(int number) {
  // Any number but 2 is taken as panel 1.
  number = number == 2 ? 2 : 1;
  if (number != panel::Active()) {
    const panel::Panel& p = panel::Get(number);
    SelectPanelDrive(p);
    // Only a panel with a directory changes the DOS directory; a blank path leaves it.
    if (p.path[0] != ' ') (void)dos::ChangeDirectory(p.path);
    mouse::HideCursor();
    panel::SetActive(number);
    DrawPathBars();
    // Both lists are drawn again after the active number changes.
    DrawPanel(2, panel::Get(2).top);
    DrawPanel(1, panel::Get(1).top);
  }
  DrawSwapButtonFace();
}

void DrawSwapButtonFace() {
  mouse::HideCursor();
  if (panel::Active() == 1) {
    skin::Put(skin::kMain, atlas::kSwapLeftActive, atlas::kSwapButton.x, atlas::kSwapButton.y);
  } else {
    skin::Put(skin::kMain, atlas::kSwapButton, atlas::kSwapButton.x, atlas::kSwapButton.y);
  }
}

void RefreshPanel(int number) {
  // A refresh of the inactive panel first makes it active, with its drive and directory current.
  if (panel::Active() != number) ActivatePanel(number);
  const Layout& at = LayoutOf(number);
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kRefreshPressed, at.refreshX, kPathBarY);
  vesa::FillRect(at.list.x, at.list.y, at.list.w, at.list.h, colour::kPanel);
  LoadPanel(number, panel::Get(number).path);
  modal::WaitLeftUp();
  mouse::HideCursor();
  // The face's size comes from the left REFRESH button, so the right one must be the same size.
  const skin::Rect face{at.refreshX, kPathBarY, atlas::kRefreshLeft.w, atlas::kRefreshLeft.h};
  skin::Put(skin::kMain, face, at.refreshX, kPathBarY);
}

void DrawListingTotals(int number) {
  const panel::Panel& p = panel::Get(number);
  const Layout& at = LayoutOf(number);
  // Only for the left panel are both of its boxes filled whole; the right panel's old figures are
  // covered by InfoText's blanks alone.
  if (number == 1) {
    vesa::FillRect(kTotalsBox.x, kTotalsBox.y, kTotalsBox.w, kTotalsBox.h, colour::kStatus);
    vesa::FillRect(kSummaryBox.x, kSummaryBox.y, kSummaryBox.w, kSummaryBox.h, colour::kStatus);
  }
  char text[48];
  (void)listing::NumberText(p.totalBytes, kTotalsCells, text);
  // Bytes go on the bottom line and files/dirs on the top line of the box.
  InfoText(at.totalsX, kInfoBottomY, text, kTotalsCells);
  CountsText(p.fileCount, p.dirCount, text);
  if (p.cut) std::strcat(text, "+");  // more entries than the listing holds
  InfoText(at.totalsX, kInfoTopY, text, kTotalsCells);
}

void DrawSelectionSummary(int number) {
  const panel::Panel& p = panel::Get(number);
  int32_t files = 0, dirs = 0;
  int64_t bytes = 0;
  // Files and directories are counted by their own selected kinds, but bytes are summed for every
  // kind IsSelected accepts.
  for (int32_t i = 0; i < p.count && i < panel::Rows(); ++i) {
    const char kind = p.entries[i].text[0];
    if (kind == panel::kSelectedFile) ++files;
    if (kind == panel::kSelectedDirectory) ++dirs;
    if (panel::IsSelected(kind)) bytes += p.sizes[i];
  }
  char counts[48], total[24];
  CountsText(files, dirs, counts);
  (void)listing::NumberText(bytes, kSummaryCells, total);
  const int32_t x = LayoutOf(number).summaryX;
  // On the left the whole summary box is filled before drawing, which also clears its old text; on
  // the right blanks of 12 cells do it.
  if (number == 1) {
    vesa::FillRect(kSummaryBox.x, kSummaryBox.y, kSummaryBox.w, kSummaryBox.h, colour::kStatus);
    font::DrawText(x, kInfoTopY, counts, colour::kWhite, colour::kStatus);
    font::DrawText(x, kInfoBottomY, total, colour::kWhite, colour::kStatus);
  } else {
    InfoText(x, kInfoTopY, counts, kSummaryCells);
    InfoText(x, kInfoBottomY, total, kSummaryCells);
  }
}

bool CurrentPath(char* out, int32_t size) {
  const int disk = dos::CurrentDisk();
  char directory[dos::kMaxPath];
  if (disk < 0 || disk >= 26 || dos::GetCurrentDirectory(0, directory, sizeof directory) != dos::kOk) {
    return false;
  }
  // Four bytes go to the drive letter, the colon, the backslash and the terminator: "WORK" needs
  // size 8 and gives E:\WORK when disk is 4.
  if (std::strlen(directory) + 4 > static_cast<size_t>(size)) return false;
  out[0] = static_cast<char>('A' + disk);
  out[1] = ':';
  out[2] = '\\';
  std::strcpy(out + 3, directory);
  return true;
}

void ShowMarks(int number) {
  const panel::Panel& p = panel::Get(number);
  DrawPanel(number, p.top);
  const scrollbar::Thumb t = scrollbar::ThumbGeometry(p.count, p.top);
  // The scroll bar is drawn only after a frame wait, once the rows are on screen.
  vesa::WaitFrame();
  scrollbar::DrawScrollBar(number, t.position, t.length, scrollbar::kNormal);
  DrawSelectionSummary(number);
}

void RedrawActivePanel() {
  mouse::HideCursor();
  Redraw(panel::Active());
  // The drive is selected again after the redraw, which touches no disk.
  SelectPanelDrive(panel::Get(panel::Active()));
}

void RereadActivePanel() { Reread(panel::Active()); }

void RereadPassivePanel() {
  Reread(panel::Other(panel::Active()));
  // Reread selects the other panel's drive, so the active panel's drive is made current again
  // here.
  SelectPanelDrive(panel::Get(panel::Active()));
}

void RereadBothPanels() {
  const int active = panel::Active();
  // The other panel is read first and the active one last, so the active panel's drive is selected
  // last.
  for (const int number : {panel::Other(active), active}) {
    panel::Panel& p = panel::Edit(number);
    if (p.path[0] == ' ') continue;
    // Marks are saved before Reread because the reading replaces the rows; once restored, the rows
    // and summary are drawn again, since Reread drew them unmarked.
    SaveMarks(p);
    Reread(number);
    RestoreMarks(p);
    DrawPanel(number, p.top);
    DrawSelectionSummary(number);
  }
  SelectPanelDrive(panel::Get(active));
}

}  // namespace display

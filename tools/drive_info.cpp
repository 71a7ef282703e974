// The drive information command and its report.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/buttons.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "base/swap_file.h"
#include "panels/drives.h"
#include "platform/dos/dos.h"
#include "screen/atlas.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "tools/disk_utils.h"
#include "ui/viewer.h"

namespace diskutils {
namespace {

constexpr skin::Rect kInfoButton = atlas::GridButton(4, 1);
constexpr char kCannotMakeText[] = "Error: Can't make swapfile C:\\FSWAP.TMP";
constexpr char kNoSpaceText[] = "Error: No space to make swapfile C:\\FSWAP.TMP";
// The build fails unless swapfile::Quotes accepts both error texts.
static_assert(swapfile::Quotes(kCannotMakeText) && swapfile::Quotes(kNoSpaceText));
constexpr int64_t kSwapRoom = 2000;  // free bytes drive C needs for the report
// This is the size of gReportText and the bound passed to DriveReport, whose snprintf cuts a
// longer report short rather than writing past the buffer.
constexpr int32_t kReportBytes = 1024;
// The report's text, built whole before it is written: kept off the stack of the command.
char gReportText[kReportBytes];

// MakeReport returns this outcome. DriveInfoCommand turns kCannotMake and kNoSpace into
// status-line errors and says nothing for kShown or kNotReady.
enum class State { kShown, kNotReady, kCannotMake, kNoSpace };

// Writes the report for the drive into the open swap file.
void WriteReport(int handle, char letter, const char* label) {
  // DiskFree gives the record filled by the last QueryDiskFree, so the caller must have queried
  // the reported drive just before; otherwise these would be drive C's figures.
  const drives::DiskFreeRecord& r = drives::DiskFree();
  // The record's figures go in by position, so this list must follow the member order of
  // ReportFigures.
  const ReportFigures figures{r.freeBytes,        r.totalBytes,        r.bytesPerSector,
                             r.sectorsPerCluster, r.availableClusters, r.totalClusters};
  DriveReport(letter, label, figures, gReportText, kReportBytes);
  int done = 0;
  (void)dos::Write(handle, gReportText, static_cast<int>(std::strlen(gReportText)), &done);
}

// The order of steps matters. The label is copied first, then drive C is queried so its free space
// decides whether the report may be written, then letter is selected and queried again so
// WriteReport sees letter's figures. Every path that gets past Create closes the handle, but
// deleting the file is the caller's job.
State MakeReport(char letter) {
  // A drive that is not ready stops the command before any file is created, so there is nothing to
  // close.
  if (drives::SelectDrive(letter) != drives::kReady) return State::kNotReady;
  int handle = -1;
  // If creation fails there is no handle, so this returns without closing anything.
  if (dos::Create(swapfile::kPath, 0, &handle) != dos::kOk) return State::kCannotMake;
  (void)dos::SetTextMode(handle, true);
  char label[16] = "";
  // strncat into the empty 16-byte buffer copies at most 15 characters and always ends the text,
  // so a longer label is cut.
  std::strncat(label, drives::DriveLabel(letter), sizeof label - 1);
  drives::QueryDiskFree('C');
  State state = State::kNoSpace;
  // With fewer than kSwapRoom free bytes, e.g. 1999, the state stays kNoSpace and nothing is
  // written, although the empty file already exists.
  if (drives::DiskFree().freeBytes >= kSwapRoom) {
    (void)drives::SelectDrive(letter);
    drives::QueryDiskFree(letter);
    WriteReport(handle, letter, label);
    state = State::kShown;
  }
  // The file is closed before the viewer opens it by name.
  dos::Close(handle);
  // Only a report that was written is shown. If the viewer is closed with its close box, a quit is
  // also requested.
  if (state == State::kShown && viewer::TextViewer(swapfile::kPath) == viewer::kClosedByCloseBox) {
    quit::Request();
  }
  return state;
}

}  // namespace

// Formats the report into out, using at most size bytes including the terminator. Used space is
// total minus free, for both bytes and clusters. Cluster size is bytesPerSector times
// sectorsPerCluster, e.g. 512 × 8 = 4096. For fullness, 250 free of 1000 gives 100 − 25 = 75.00%.
void DriveReport(char letter, const char* label, const ReportFigures& f, char* out, int32_t size) {
  // Single precision, as the figure was always computed; an empty disk is 0% full.
  const float full = f.totalBytes > 0
                         ? 100.0f - (static_cast<float>(f.freeBytes) /
                                     static_cast<float>(f.totalBytes)) * 100.0f
                         : 0.0f;
  // A float passed to a variadic function is promoted to double anyway; the cast makes that
  // explicit for %.2f. The label is printed right after "-" with no blank.
  std::snprintf(out, static_cast<size_t>(size),
                "Drive %c info:\n\n"
                "Free space        - %" PRId64 " bytes\n"
                "Used space        - %" PRId64 " bytes\n"
                "Total space       - %" PRId64 " bytes\n"
                "Drive is %.2f%% full.\n\n"
                "Bytes / sector    - %" PRId64 " bytes\n"
                "Cluster size      - %" PRId64 " bytes\n"
                "Sectors / cluster - %" PRId64 "\n"
                "Free clusters     - %" PRId64 "\n"
                "Used clusters     - %" PRId64 "\n"
                "Total clusters    - %" PRId64 "\n\n"
                "Volume name       -%s\n\n",
                letter, f.freeBytes, f.totalBytes - f.freeBytes, f.totalBytes,
                static_cast<double>(full), f.bytesPerSector,
                f.bytesPerSector * f.sectorsPerCluster, f.sectorsPerCluster, f.freeClusters,
                f.totalClusters - f.freeClusters, f.totalClusters, label);
}

// The grid button is drawn pressed, then the command waits for every mouse button to be released
// before it builds and shows the report for the current drive.
void DriveInfoCommand() {
  buttons::PressGridButton(kInfoButton);
  modal::WaitNoButtons();
  const State state = MakeReport(drives::CurrentDrive());
  (void)dos::Delete(swapfile::kPath);
  mouse::HideCursor();
  if (state == State::kCannotMake) statusline::ShowMessage(kCannotMakeText);
  if (state == State::kNoSpace) statusline::ShowMessage(kNoSpaceText);
  // The button is released on every path, after any message.
  buttons::ReleaseGridButton(kInfoButton);
}

}  // namespace diskutils

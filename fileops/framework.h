#pragma once
// What the file commands share: the Esc test, path texts in fixed buffers, the status-line
// progress texts, the wait for a key after a failure, the drive letter of a path and the
// write-protection report.
#include <cstdint>

#include "base/hit_table.h"
#include "base/text.h"

#include "screen/atlas.h"
#include "screen/skin.h"

namespace fileops {

// Path buffers of the walks. A path that would not fit (with its zero) is refused, and so is
// one the DOS services cannot take.
constexpr int32_t kPathBytes = 500;
// The skip counts: depths 0 to 49.
constexpr int32_t kMaxDepth = 50;

// The command buttons of the grid.
constexpr skin::Rect kCopyButton = atlas::GridButtonOf(hittable::kCopy);
constexpr skin::Rect kDeleteButton = atlas::GridButtonOf(hittable::kDelete);
constexpr skin::Rect kRenameButton = atlas::GridButtonOf(hittable::kRename);
constexpr skin::Rect kMoveButton = atlas::GridButtonOf(hittable::kMove);
constexpr skin::Rect kMakeDirButton = atlas::GridButtonOf(hittable::kMakeDir);
constexpr skin::Rect kAttributesButton = atlas::GridButtonOf(hittable::kAttributes);
constexpr skin::Rect kSearchButton = atlas::GridButtonOf(hittable::kFind);
constexpr skin::Rect kDirSizeButton = atlas::GridButtonOf(hittable::kDirSize);

// Shared texts.
constexpr char kPressEscToAbort[] = "Press <ECS> to abort";
constexpr int32_t kPressEscX = 420;
constexpr char kAborted[] = "Aborted by user.";
constexpr char kEraseTail[] = "           ";  // 11 blanks after every shown name
constexpr char kTargetNotReady[] = "Error: Target drive not ready!";
constexpr char kSourceNotReady[] = "Error: Source drive not ready!";
constexpr char kFloppyNotReady[] = "Error: Drive not ready! Check disk and try again.";
constexpr char kDriveNotReady[] = "Error: Drive not ready!";
constexpr char kEndOfDirFat[] = "System error: Unexpected end of dir! Not FAT system?";
constexpr char kEndOfDir[] = "System error: Unexpected end of dir!";
constexpr char kEndOfDirSize[] = "System error: Unexpected end of dir!!!";
// The refusals of trees the walk cannot hold (nothing below the refused point is touched).
constexpr char kTooDeep[] = "Error: Directories nested too deep! Nothing below was touched.";
constexpr char kTooLong[] = "Error: Path too long! Nothing below was touched.";

// True when Esc was waiting; another waiting code is read and dropped (one per call). A request
// to close the window counts as Esc, so a long command stops cleanly instead of running on.
[[nodiscard]] bool PollEscape();

// Appends "\" (unless path ends with one) and name. False, with path unchanged, when the result
// would not fit in size bytes or would be longer than the DOS services take.
[[nodiscard]] bool JoinPath(char* path, int32_t size, const char* name);
// Cuts path at its last "\" above index 0; a bare drive ("C:") gets its "\" back.
void ParentPath(char* path);
// The text after the last "\" found scanning from the end down to index `lowest`.
[[nodiscard]] const char* LastComponent(const char* path, int32_t lowest);
// Bounded copies into the commands' fixed buffers.
using text::AppendTextCut;
using text::CopyText;
// The drive letter of a path, in upper case.
[[nodiscard]] char DriveOf(const char* path);

// The name at x followed by the 11 blanks.
void ShowName(int32_t x, const char* name);
// "Press <ECS> to abort" on an otherwise clear status line.
void ShowPressEsc();
// A number in decimal appended to out (size bytes), cut at its end (AppendTextCut).
void AppendNumber(char* out, int32_t size, int64_t number);
// Waits for one key with the pointer alive; returns its code (27 for Esc, and also when the
// window is being closed).
int WaitKey();
// The report of a failed write, delete or make-directory: the drive A or B message, or
// `other` for the rest.
[[nodiscard]] const char* WriteProtectMessage(char drive, const char* other);
// The frame's panel-independent part: whether two DOS directories are one host directory
// (two drives can map the same place), so a move never deletes what it just put in place.
[[nodiscard]] bool SameHostDirectory(const char* a, const char* b);
// True when dir\name is a link or a mount point: a command acts on it, never through it.
[[nodiscard]] bool IsLinkEntry(const char* dir, const char* name);
// The long name of the entry at path into longName (longnames::kLongNameBytes bytes): 0, or the
// DOS error of the lookup, kErrInvalidFunction when the system has no long names. After any
// other error the caller must not fall back on the short name: that is the upper-case alias,
// and a file moved or copied under it would lose its own name.
[[nodiscard]] int LongNameOf(const char* path, char* longName);
// Renames from to `to`, a long name (letter case and all) or an 8.3 one; the DOS error.
[[nodiscard]] int RenameTo(const char* from, const char* to, bool longName);
// True when the host directory `inner` lies inside (or is) `outer`.
[[nodiscard]] bool HostInside(const char* inner, const char* outer);

}  // namespace fileops

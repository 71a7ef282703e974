#pragma once
// The directory walk: descends into a selected directory and everything below it with only one
// directory listing open at a time. Its whole state is the path (and the mirrored target path),
// the depth and the skip counts: after a subdirectory is finished the parent is opened again and
// the entries it has already handled are skipped.
//
// A skip count holds the entries of its directory that were handled and are still there: a copy
// leaves everything in place, a move or a delete only what it could not take away. So every
// entry is met once, and a walk over a tree ends even when entries stay behind. The walk never
// descends into a link or a mount point (the command meets it as an entry of its own), and it
// refuses a tree deeper than the skip counts or a path longer than its buffer before touching
// anything below that point.
//
// Esc (or the window's close) is looked at before every entry is read, so a walk stops after
// the file it was handling, not at the end of a directory of thousands.
#include <cstdint>

#include "fileops/framework.h"
#include "platform/dos/dos.h"

namespace fileops {

struct WalkState {
  char source[kPathBytes];
  char target[kPathBytes];
  bool mirror;       // the target path follows the source path (copy, move)
  int32_t depth;     // 1 inside the selected directory
  int32_t skip[kMaxDepth];
  int64_t dirTotal;  // bytes of the files met below the selected directory
};

// How a walk ended.
enum WalkEnd : int {
  kWalkDone = 0,
  kWalkStopped = 1,     // a step asked to stop; its command knows why
  kWalkNoListing = 2,   // a listing could not be opened
  kWalkTooDeep = 3,     // a subdirectory below the last skip count: nothing below it touched
  kWalkTooLong = 4,     // a path that does not fit: nothing below it touched
  kWalkAborted = 5,     // Esc or the window's close, between two entries
};

// The command's steps. Each returns 0 to go on, anything else to stop the walk (kWalkStopped).
// `gone` tells the walk whether the entry has left its directory.
struct WalkSteps {
  void* context;
  // Entering a directory, also when a parent is entered again, before its listing is opened.
  int (*beforeOpen)(WalkState& w, void* context);
  // The listing is open (the command's own entering step), before the handled entries are skipped.
  int (*afterOpen)(WalkState& w, void* context);
  // After the skip.
  int (*afterSkip)(WalkState& w, void* context);
  // Before each entry is read, after the walk's own Esc test.
  int (*beforeEntry)(WalkState& w, void* context);
  // A subdirectory is about to be entered (its name).
  int (*descend)(WalkState& w, const dos::FindData& entry, void* context);
  // A file, a link or a mount point (entry.link): the command's file step.
  int (*file)(WalkState& w, const dos::FindData& entry, bool* gone, void* context);
  // The listing has ended, before going up: the command's leaving step.
  int (*leave)(WalkState& w, bool* gone, void* context);
  // A subdirectory whose DOS path would be longer than DOS can name: it is not entered, and the
  // walk goes on past it when this step says so (null: the walk ends, kWalkTooLong).
  int (*unreachable)(WalkState& w, const dos::FindData& entry, void* context) = nullptr;
};

// How a walking command (copy, move, delete, search) stands. The states a walk's end gives
// have one number in every command; the others belong to one command or two and keep their
// own numbers, so two of them may share one (a command never meets the other's).
enum class CommandState : int32_t {
  kReady = 0,
  kNoListing = 1,            // a listing could not be opened
  kTargetDriveNotReady = 2,  // copy, move
  kNotReady = 3,             // the drive (the source drive of copy and move)
  kIllegalMove = 4,          // move: both panels on one directory
  kWriteFailed = 4,          // search: the list file could not be written
  kIntoItself = 5,           // copy, move: a directory into itself
  kOpenFailed = 5,           // search: the list file could not be opened
  kTreeTooDeep = 6,          // a walk's end: a subdirectory below the last skip count
  kPathTooLong = 7,          // a walk's end: a path that does not fit
  kTargetGone = 8,           // copy, move: the target directory left its drive meanwhile
  kAbortedByUser = 999,      // Esc or the window's close
};

// Prepares the state: source (and target when mirror) from the panel paths, skip counts 0.
// False when a path does not fit.
[[nodiscard]] bool StartWalk(WalkState& w, const char* source, const char* target, bool mirror);

// Walks the directory `name` below the state's current paths, which it returns to at the end
// (also after a stop). Steps that are null are passed over.
[[nodiscard]] WalkEnd DirectoryWalk(WalkState& w, const char* name, const WalkSteps& steps);
// DirectoryWalk for a command: true when the walk finished. Otherwise false with *state set from
// the walk's end, or left as the step that stopped the walk set it.
[[nodiscard]] bool WalkDirectory(WalkState& w, const char* name, const WalkSteps& steps,
                                 CommandState* state);

// The selection walk of copy, move and delete over the active panel's rows, in order: Esc is
// tested before each row; a selected directory goes to `directory` unless it is a link or a
// mount point in sourceDir, which goes to `file` like every other selected row. A step returns
// false to stop the walk.
struct RowSteps {
  bool (*directory)(int32_t row, const char* name);
  bool (*file)(int32_t row, const char* name);
};
enum SelectionEnd : int { kSelectionDone, kSelectionStopped, kSelectionAborted };
[[nodiscard]] SelectionEnd SelectionWalk(const char* sourceDir, const RowSteps& steps);

}  // namespace fileops

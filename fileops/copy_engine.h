#pragma once
// The file copy engine: one file from a source directory into a target directory under the same
// name (or its long name), through the screen save buffer in chunks, with the percentage on the
// status line and Esc between chunks.
//
// An existing target is never lost or damaged: the data goes to a file of no name in the target
// directory and takes the target's name only once it is complete; the old target's space counts
// as free. After any failure, Esc or a request to close the window the old target is as it was
// and no partial file is left under any name. With long names on, the copy keeps the source's
// own host name, byte for byte where the target's file system takes it; a file this command
// placed is never replaced by another of its sources (kCopyTargetCreate).
#include <cstdint>

namespace fileops {

enum CopyResult : int {
  kCopyOk = 0,
  kCopySourceOpen = 1,    // the source cannot be opened
  kCopyTargetCreate = 2,  // the copy cannot be created or cannot take the target's name
  kCopyNoSpace = 3,       // the target drive has less room than the file needs, or filled up
  kCopyWriteError = 11,   // fewer bytes were written than were to be written
  kCopyReadError = 12,    // fewer bytes were read than were asked for
  kCopyAborted = 15,      // Esc between two chunks (or at the overwrite question)
  kCopySkipped = 16,      // the user kept the existing target: nothing copied
  kCopyTargetGone = 17,   // the target directory left its drive meanwhile: nothing copied
  kCopySameFile = 18,     // source and target are one file: nothing to copy, nor to count
  kCopyKindDiffers = 19,  // a directory holds the target's name
  kCopyOutOfReach = 20,   // a directory whose DOS path would be too long: not entered
};

constexpr int64_t kChunkBytes = 1024000;

// Copies name (as listed: 8.3 form) from sourceDir into targetDir. size is the listed size,
// which only places nothing: the file is copied as it is now, whole. replace: the user agreed to
// replace the file the listing showed at the target name; a file found there only when the copy
// takes its name (another program made it meanwhile) is asked about then, and a Skip gives
// kCopySkipped. A copy that cannot take its name gives kCopyTargetCreate and leaves nothing
// behind.
[[nodiscard]] CopyResult CopyFile(const char* name, const char* sourceDir, const char* targetDir,
                                  int64_t size, bool replace);

// A link (not its target) recreated in targetDir under its own name: kCopyOk, kCopySourceOpen
// when it is no link (a mount point) or cannot be read, kCopyTargetCreate when the name is taken
// by what this command placed. A file or link at the name is replaced in one step with replace,
// or when the user says so then (kCopySkipped, kCopyAborted otherwise), as CopyFile does.
[[nodiscard]] CopyResult CopyLinkEntry(const char* name, const char* sourceDir, const char* targetDir,
                                       bool replace);

}  // namespace fileops

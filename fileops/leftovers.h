#pragma once
// Temporary files the copy engine could not clean up: a removal of a temporary copy (or of an
// old target set aside) that failed, or an old target that could not get its name back, usually
// because the drive went away. Each is remembered in a small fixed table and tried again at the
// start of every later file command, at the end of the command that left it, and at shutdown,
// so that once the drive is back nothing of ours stays behind under a ZK*.$$$ name.
#include <cstdint>

namespace fileops {

constexpr int32_t kLeftoversKept = 16;

// Remembers path (a full DOS path) for removal, or, with restoreTo, as an old target to be
// renamed back to restoreTo (a long name when longName) once that name is free. False when the
// table is full or a path does not fit: the file then stays where it is.
[[nodiscard]] bool RememberLeftover(const char* path, const char* restoreTo, bool longName);

// Tries every remembered entry once: a removal done, an old target back under its name, or a
// file that is no longer there is forgotten; one whose drive still fails is kept for later.
// An old target whose name has been taken since is left alone and forgotten: it is the user's
// data, never removed by a guess.
void RetryLeftovers();

// The entries still remembered.
[[nodiscard]] int32_t LeftoverCount();

}  // namespace fileops

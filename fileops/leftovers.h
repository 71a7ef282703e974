#pragma once
// Temporary files of copies that could not be cleaned up when their copy ended, usually because
// the drive went away: the file services remember them, and they are tried again at the start
// of every file command, at the end of the command that left them, and at shutdown, so that
// once the drive is back nothing of ours stays behind. (What a program stopped mid-copy left is
// tidied by the file services when they next read that directory.)
#include <cstdint>

namespace fileops {

// Tries every remembered temporary once.
void RetryLeftovers();

// The temporaries still remembered after one more try.
[[nodiscard]] int32_t LeftoverCount();

}  // namespace fileops

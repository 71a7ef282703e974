#pragma once
// A question answered Yes or No in the small dialog: its lines centred in the 17 cells right of
// the two buttons. Y answers yes; N, Esc, the No button and the right button no. A no leaves the
// status line as it was before the command.
#include <cstdint>

namespace fileops {

constexpr int32_t kQuestionCells = 17;
constexpr int32_t kQuestionLines = 4;

// Asks lines[0] to lines[count - 1] (at most four, each at most 17 characters); true for yes.
[[nodiscard]] bool AskYesNo(const char* const* lines, int32_t count);

}  // namespace fileops

#pragma once
// EDIT TEXT, EDIT BINARY, SHOW and PLAY: the selected files of the active panel handed, one
// program per file, to the configured editors or to the viewer or player FILETYPES names for
// each extension of the SHOW and PLAY lists.
#include <cstdint>

namespace editors {

void EditCommand();     // id 9
void HexEditCommand();  // id 10
void ShowCommand();     // id 7
void PlayCommand();     // id 8

// The pause after each typed viewer or player: 35 refreshes in which the right button, Esc, z
// or Z stops the series (true); another key does not count as a refresh.
[[nodiscard]] bool TypedProgramPause();
constexpr int32_t kPauseFrames = 35;

// True when one entry of a SHOW or PLAY table equals the extension, ignoring case.
[[nodiscard]] bool InTypeList(const uint8_t* table, const char* extension);

}  // namespace editors

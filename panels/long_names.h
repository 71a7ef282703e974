#pragma once
// Windows 95 long file names: whether the system offers them, the long-name services the file
// commands use, and a row's long name on the status line.
#include <cstdint>

namespace longnames {

constexpr int32_t kLongNameBytes = 260;
constexpr int32_t kShortNameBytes = 14;
// Results of the services below besides 0 (or a handle).
constexpr int kFailed = -1;

// 0 when the long-name services are there (the volume information of C:\ gives name and path
// limits between 20 and 270), -1 otherwise.
[[nodiscard]] int LongNameSupport();
// Turns the configuration's long names off when the services are not there: the one writer of
// win_long_names besides the configuration reading (start-up, and OPTIONS after a new reading).
void DisableLongNamesWithoutSupport();

// Makes a directory under a long name: 0 or -1.
[[nodiscard]] int LfnMakeDir(const char* path);
// The first entry fitting name: its long name (260 bytes) and short name (14 bytes) into the
// outputs, which stay untouched on failure. Returns the search handle (>= 0) or -1; the caller
// closes it at once with LfnFindClose.
[[nodiscard]] int LfnFindFirst(const char* name, char* longName, char* shortName);
// 0 when the search was closed, 1 otherwise.
int LfnFindClose(int handle);
// Renames under long names: 0 or -1.
[[nodiscard]] int LfnRename(const char* oldName, const char* newName);

// The status line's text for a long name: "File name: " and the name, a name of more than 60
// characters cut to its first 55 and "..." (out holds kLongNameLineBytes; a character the code
// page lacks is three bytes).
constexpr int32_t kLongNameLineBytes = 11 + 60 * 3 + 1;
void LongNameLine(const char* longName, char* out);
// Right button held over the active panel's list: the long name of the row under the pointer
// on the status line, unless that very line is already showing (statusTimer: passes since the
// main loop last saw a button down).
void ShowLongName(int32_t statusTimer);

}  // namespace longnames

#pragma once
// The configuration: zephanor.cfg beside the executable, read at start-up and after OPTIONS, and
// the Settings record every other module consults. Messages of the reading go to standard output
// (the text screen); the program never writes the file. (The host lets the same name lead to the
// user's own copy when there is one.)
#include <cstdint>

namespace config {

// Type table layout (FILETYPES, SHOW, PLAY): byte 0 is 0, then zero-terminated texts (for
// FILETYPES an extension and its action, pairwise; for SHOW and PLAY one extension each), then
// the byte 255. An empty table is the two bytes 0 and 255.
constexpr uint8_t kTableEnd = 255;
constexpr int kMaxTypeExtension = 3;  // longest SHOW or PLAY extension stored

// max_DIR_size is kept within this range whatever the file says: a listing needs at least one
// row, and three arrays of the largest size still fit comfortably in memory (about 11 MB).
constexpr int32_t kMinDirSize = 1;
constexpr int32_t kMaxDirSize = 100000;

struct Settings {
  // Helper programs: DOS paths tested exactly as written, or nullptr when undefined.
  const char* PKUNZIP;
  const char* PKZIP;
  const char* P_ARJ;
  const char* P_RAR;
  const char* P_LHA;
  const char* TEXT_EDIT;
  const char* HEX_EDIT;
  const char* RELABEL;
  const char* FORMAT;
  const char* SHELL;
  // Type tables (layout above), or nullptr before any reading.
  const uint8_t* FILETYPES;
  const uint8_t* SHOW;
  const uint8_t* PLAY;
  // Numbers and the date character, under their keys.
  char date_bchar;
  int32_t max_DIR_size;
  int32_t Double_click_time;
  int32_t ask_delete;
  int32_t ask_overwrite;
  int32_t status_delay;
  int32_t show_copy_progress;
  int32_t check_shape;
  int32_t tab_size;
  int32_t quick;
  int32_t system;
  int32_t unconditional;
  int32_t check_bad_clusters;
  int32_t win_long_names;
  int32_t keep_dates;  // 1: a copy keeps its source's modification time
  int32_t codepage;    // the OEM code page of names, the screen and typed letters (start-up)
  int32_t use_trash;   // 1: DELETE and a replaced file go to the desktop's trash
  int32_t smooth_scroll;
  int32_t xspeed;
  int32_t yspeed;
};

// The one configuration of the run. Texts and tables belong to this module: they stay valid until
// the next successful ReadConfig, SetDefaults or ResetSettings.
extern Settings settings;

// Results of ReadConfig.
enum : int { kRead = 0, kCannotOpen = 1, kNoMemory = 2 };

// The program's directory: its own DOS path up to and including the last backslash ("Z:\"), or
// "" for the current directory. Set once at start-up; the configuration and the skins lie there.
void SetProgramDir(const char* ownPath);
[[nodiscard]] const char* ProgramDir();

// Reads programDir + "zephanor.cfg" (programDir ends in a backslash, or is empty for the current
// directory), printing its messages and, when a helper is missing, waiting for a key. On 1 or 2
// nothing has changed.
[[nodiscard]] int ReadConfig(const char* programDir);
// The same reading over the bytes of a configuration file held in memory (tests, and the
// line rules on their own).
[[nodiscard]] int ReadConfigText(const char* text, int length);
// Installs the defaults: every helper its bare program name, empty tables, every number that
// has a default. 0, or 2 when there is no memory (nothing changed).
[[nodiscard]] int SetDefaults();
// The start-up question after a failed reading: 1 when the user answered y or Y and the
// defaults are installed, 0 when the program should end at once.
[[nodiscard]] int AskForDefaults();
// Back to the values before any reading (helpers undefined, no tables); forgets the capacity.
void ResetSettings();

// 0 when the first n characters of text and key are equal ignoring case, 1 otherwise. The end
// of text counts as a character, so a shorter text never matches.
[[nodiscard]] int MatchPrefix(const char* text, const char* key, int n);
// The decimal number after the first "=" of line: blanks skipped, optional sign, digits up to
// the first other character; 0 without "=" or digits; held within 32 bits.
[[nodiscard]] int32_t IntValue(const char* line);
// 1 when the DOS path names a file that can be opened for reading, 0 otherwise (also for a
// directory, a missing drive or nullptr).
[[nodiscard]] int FileExists(const char* path);

// The rows each DirEntry array was made with at start-up; the arrays are never made again.
void SetDirCapacity(int32_t rows);
[[nodiscard]] int32_t DirCapacity();
// The rows a directory reading may fill: max_DIR_size, never more than the arrays hold.
[[nodiscard]] int32_t MaxDirEntries();

}  // namespace config

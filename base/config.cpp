// The configuration file and the Settings record.
//
// Sections: the key tables; the line rules (helpers, type tables, numbers); the program's directory; ReadConfig
// and the defaults; the small tests the rest of the program shares (MatchPrefix, IntValue,
// FileExists).
#include "base/config.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/ascii.h"
#include "base/config_lines.h"
#include "base/text.h"
#include "platform/dos/dos.h"
#include "platform/machine/keyboard.h"
#include "screen/keyboard.h"

namespace config {

namespace {

// ---- Key tables ----
//
// One row per key: where its value goes, what it holds before any reading, what SetDefaults
// installs, and for a helper its place in the order the program files are checked. Helpers hold
// nullptr (undefined) before any reading.

struct HelperKey {
  const char* key;
  const char* Settings::*field;
  const char* defaultText;
  int checkOrder;         // 0 is checked first
  const char* undefined;  // printed when the key's line holds no double quote
  const char* notFound;   // printed when the program file is not there
};

// In the order the definitions are looked up.
constexpr HelperKey kHelpers[] = {
    {"PKUNZIP=", &Settings::PKUNZIP, "pkunzip", 6, "'PKUNZIP=' definition not found!\n",
     "Pkunzip-helper not found!\n"},
    {"PKZIP=", &Settings::PKZIP, "pkzip", 5, "'PKZIP=' definition not found!\n",
     "Pkzip-helper not found!\n"},
    {"P_ARJ=", &Settings::P_ARJ, "arj", 7, "'P_ARJ=' definition not found!\n",
     "ARJ-helper not found!\n"},
    {"P_RAR=", &Settings::P_RAR, "rar", 8, "'P_RAR=' definition not found!\n",
     "RAR-helper not found!\n"},
    {"P_LHA=", &Settings::P_LHA, "lha", 9, "'P_LHA=' definition not found!\n",
     "LHA-helper not found!\n"},
    {"HEX_EDIT=", &Settings::HEX_EDIT, "hex", 1, "HEX_EDIT not defined!\n",
     "Hex editor not found!\n"},
    {"TEXT_EDIT=", &Settings::TEXT_EDIT, "edit", 0, "TEXT_EDIT not defined!\n",
     "Text editor not found!\n"},
    {"RELABEL=", &Settings::RELABEL, "label", 3, "RELABEL not defined!\n",
     "Relabel command not found!\n"},
    {"FORMAT=", &Settings::FORMAT, "format", 2, "FORMAT not defined!\n",
     "Format program not found!\n"},
    {"SHELL=", &Settings::SHELL, "command.com", 4, "SHELL not defined!\n",
     "Dos interpreter not found!\n"},
};
constexpr int kHelperCount = sizeof kHelpers / sizeof kHelpers[0];
constexpr int kDefaultBlock = 20;  // each default helper text has a block of this size

// Every place in the check order taken once, and every default fits its block.
constexpr bool HelperRowsSound() {
  for (int order = 0; order < kHelperCount; ++order) {
    int taken = 0;
    for (const HelperKey& helper : kHelpers) taken += helper.checkOrder == order ? 1 : 0;
    if (taken != 1) return false;
  }
  for (const HelperKey& helper : kHelpers) {
    int length = 0;
    while (helper.defaultText[length] != '\0') ++length;
    if (length >= kDefaultBlock) return false;
  }
  return true;
}
static_assert(HelperRowsSound());

struct NumberKey {
  const char* key;
  int32_t Settings::*field;
  int32_t beforeReading;
  bool hasDefault;  // smooth_scroll and the mouse speeds keep their values under SetDefaults
  int32_t defaultValue;
};

// The date character, compared before the numbers.
struct DateKey {
  const char* key;
  char beforeReading;
  char defaultValue;
};
constexpr DateKey kDate{"date_bchar='", '/', '/'};

// tab_size is 8 until the defaults are installed, which make it 4: a file without the key keeps
// 8, the defaults after a failed reading give 4.
constexpr NumberKey kNumbers[] = {
    {"max_DIR_size=", &Settings::max_DIR_size, 3000, true, 3000},
    {"Double_click_time=", &Settings::Double_click_time, 16, true, 16},
    {"ask_delete=", &Settings::ask_delete, 1, true, 1},
    {"ask_overwrite=", &Settings::ask_overwrite, 1, true, 1},
    {"status_delay=", &Settings::status_delay, 220, true, 220},
    {"show_copy_progress=", &Settings::show_copy_progress, 1, true, 1},
    {"check_shape=", &Settings::check_shape, 1, true, 1},
    {"tab_size=", &Settings::tab_size, 8, true, 4},
    {"quick=", &Settings::quick, 0, true, 0},
    {"system=", &Settings::system, 0, true, 0},
    {"unconditional=", &Settings::unconditional, 1, true, 1},
    {"check_bad_clusters=", &Settings::check_bad_clusters, 0, true, 0},
    {"win_long_names=", &Settings::win_long_names, 1, true, 1},
    {"keep_dates=", &Settings::keep_dates, 0, true, 0},
    {"codepage=", &Settings::codepage, 437, true, 437},
    {"use_trash=", &Settings::use_trash, 0, true, 0},
    {"smooth_scroll=", &Settings::smooth_scroll, 1, false, 0},
    {"xspeed=", &Settings::xspeed, 102, false, 0},
    {"yspeed=", &Settings::yspeed, 102, false, 0},
};

// The values before any reading, from the rows above.
constexpr Settings BeforeReading() {
  Settings s{};
  for (const HelperKey& helper : kHelpers) s.*helper.field = nullptr;
  s.FILETYPES = nullptr;
  s.SHOW = nullptr;
  s.PLAY = nullptr;
  s.date_bchar = kDate.beforeReading;
  for (const NumberKey& number : kNumbers) s.*number.field = number.beforeReading;
  return s;
}
constexpr Settings kBeforeReading = BeforeReading();

constexpr const char* kFileTypesHeader = "FILETYPES:";
constexpr const char* kShowHeader = "SHOW:";
constexpr const char* kPlayHeader = "PLAY:";

constexpr const char* kFileName = "zephanor.cfg";

// ---- State ----

// The one block holding the helper texts and tables of the configuration in force.
char* gStorage = nullptr;
int32_t gDirCapacity = 0;

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

void Print(const char* text) { doscon::Write(text); }

// One key without echo; an extended key is taken whole (its 0 and its scan code).
int WaitKey() {
  return keyboard::ReadWholeKey();
}

// Replaces the configuration's storage by a new block (or none).
void ReplaceStorage(char* block) {
  delete[] gStorage;
  gStorage = block;
}

// ---- The line rules ----

const char* NextLine(const char* line) { return line + std::strlen(line) + 1; }

// The first line that begins with key, or nullptr.
const char* FindLine(const linefile::Lines& lines, const char* key) {
  const char* line = lines.text;
  for (int i = 0; i < lines.count; ++i, line = NextLine(line)) {
    if (MatchPrefix(line, key, Length(key)) == 0) return line;
  }
  return nullptr;
}

// A helper's value: from after the line's first double quote to the next one or the line's end.
// False when the line holds no double quote.
bool HelperValue(const char* line, const char** value, int* length) {
  const char* open = std::strchr(line, '"');
  if (open == nullptr) return false;
  const char* start = open + 1;
  const char* close = std::strchr(start, '"');
  *value = start;
  *length = close != nullptr ? static_cast<int>(close - start) : Length(start);
  return true;
}

// Calls visit for every entry line of every section that header opens: the lines after the
// header up to the first line beginning with "#" or the end of the file.
template <typename Visit>
void ForEachEntry(const linefile::Lines& lines, const char* header, Visit visit) {
  bool inside = false;
  const char* line = lines.text;
  for (int i = 0; i < lines.count; ++i, line = NextLine(line)) {
    if (inside) {
      if (line[0] == '#') {
        inside = false;
      } else {
        visit(line);
      }
    } else if (MatchPrefix(line, header, Length(header)) == 0) {
      inside = true;
    }
  }
}

struct FileType {
  const char* extension;
  int extensionLength;
  const char* action;
  int actionLength;
};

// A FILETYPES entry: the extension before the first "=", the action after it (between double
// quotes when one follows the "=", otherwise up to the first blank). False without "=".
bool SplitFileType(const char* line, FileType* type) {
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return false;
  type->extension = line;
  type->extensionLength = static_cast<int>(equals - line);
  const char* start = equals + 1;
  const char* end;
  if (*start == '"') {
    ++start;
    end = std::strchr(start, '"');
    if (end == nullptr) end = start + std::strlen(start);
  } else {
    end = start;
    while (*end != 0 && *end != ' ') ++end;
  }
  type->action = start;
  type->actionLength = static_cast<int>(end - start);
  return true;
}

// A SHOW or PLAY entry is stored only when it is an extension of one to three characters.
bool IsTypeExtension(const char* line) {
  const int length = Length(line);
  return length >= 1 && length <= kMaxTypeExtension;
}

// Appends a text and its zero byte to a table being filled.
void Put(uint8_t** at, const char* text, int length) {
  std::memcpy(*at, text, static_cast<size_t>(length));
  (*at)[length] = 0;
  *at += length + 1;
}

// The room the helper texts and tables of these lines take in one block.
int64_t StorageSize(const linefile::Lines& lines) {
  int64_t size = 0;
  for (const HelperKey& helper : kHelpers) {
    const char* line = FindLine(lines, helper.key);
    const char* value = nullptr;
    int length = 0;
    if (line != nullptr && HelperValue(line, &value, &length)) size += length + 5;
  }
  size += 10;
  ForEachEntry(lines, kFileTypesHeader, [&size](const char* line) { size += Length(line) + 3; });
  const char* const typeLists[] = {kShowHeader, kPlayHeader};
  for (const char* header : typeLists) {
    size += 10;
    ForEachEntry(lines, header, [&size](const char*) { size += 5; });
  }
  return size;
}

// Fills a SHOW or PLAY table at *at and returns how many extensions it holds.
int FillTypeList(const linefile::Lines& lines, const char* header, uint8_t** at) {
  int count = 0;
  *(*at)++ = 0;
  ForEachEntry(lines, header, [&](const char* line) {
    if (!IsTypeExtension(line)) return;
    Put(at, line, Length(line));
    ++count;
  });
  *(*at)++ = kTableEnd;
  return count;
}

void PrintCount(int count, const char* what) {
  char text[48];
  std::snprintf(text, sizeof text, "%d %s\n", count, what);
  Print(text);
}

// The numbers and the date character: every line against every key, so the last line wins.
void ApplyNumbers(const linefile::Lines& lines) {
  const char* line = lines.text;
  for (int i = 0; i < lines.count; ++i, line = NextLine(line)) {
    const int dateKeyLength = Length(kDate.key);
    // A separator of zero would end the date text of every row, so such a line is passed over.
    if (MatchPrefix(line, kDate.key, dateKeyLength) == 0 && line[dateKeyLength] != 0) {
      settings.date_bchar = line[dateKeyLength];
    }
    for (const NumberKey& number : kNumbers) {
      if (MatchPrefix(line, number.key, Length(number.key)) == 0) {
        settings.*number.field = IntValue(line);
      }
    }
  }
  if (settings.max_DIR_size < kMinDirSize) settings.max_DIR_size = kMinDirSize;
  if (settings.max_DIR_size > kMaxDirSize) settings.max_DIR_size = kMaxDirSize;
}

// Steps after the lines are in memory: messages, helpers, tables, numbers, checks, the wait.
// The new texts and tables go into one block made before anything is printed or replaced, so
// a lack of memory leaves the configuration as it was.
[[nodiscard]] int ApplyLines(const linefile::Lines& lines) {
  const int64_t size = StorageSize(lines);
  char* block = new (std::nothrow) char[static_cast<size_t>(size)];
  if (block == nullptr) return kNoMemory;
  char* at = block;

  Print("Reading configuration file:\n");

  for (const HelperKey& helper : kHelpers) {
    settings.*helper.field = nullptr;
    const char* line = FindLine(lines, helper.key);
    if (line == nullptr) continue;
    const char* value = nullptr;
    int length = 0;
    if (!HelperValue(line, &value, &length)) {
      Print(helper.undefined);
      continue;
    }
    std::memcpy(at, value, static_cast<size_t>(length));
    at[length] = 0;
    settings.*helper.field = at;
    at += length + 5;
  }

  uint8_t* table = reinterpret_cast<uint8_t*>(at);
  settings.FILETYPES = table;
  int fileTypes = 0;
  *table++ = 0;
  ForEachEntry(lines, kFileTypesHeader, [&](const char* line) {
    FileType type;
    if (!SplitFileType(line, &type)) return;  // an entry without "=" names nothing
    Put(&table, type.extension, type.extensionLength);
    Put(&table, type.action, type.actionLength);
    ++fileTypes;
  });
  *table++ = kTableEnd;
  PrintCount(fileTypes, "FILETYPES");

  settings.SHOW = table;
  PrintCount(FillTypeList(lines, kShowHeader, &table), "SHOW types");
  settings.PLAY = table;
  PrintCount(FillTypeList(lines, kPlayHeader, &table), "PLAY types");
  ReplaceStorage(block);

  ApplyNumbers(lines);

  bool missing = false;
  for (int order = 0; order < kHelperCount; ++order) {
    for (const HelperKey& helper : kHelpers) {
      if (helper.checkOrder != order || FileExists(settings.*helper.field) != 0) continue;
      Print(helper.notFound);
      missing = true;
    }
  }
  if (missing) {
    Print("Edit options and change helpers path definitions.\n");
    Print("Press any key to continue...\n");
    (void)WaitKey();
  }
  return kRead;
}

[[nodiscard]] int ReadFrom(linefile::Source* source) {
  linefile::Lines lines{};
  const int loaded = linefile::Load(source, &lines);
  if (source->handle >= 0) dos::Close(source->handle);
  if (loaded != kRead) return loaded;
  const int result = ApplyLines(lines);
  delete[] lines.text;
  return result;
}

}  // namespace

Settings settings = kBeforeReading;

// ---- The program's directory ----

namespace {

constexpr int kProgramDirBytes = 1000;

char gProgramDir[kProgramDirBytes];  // for the whole run, set once at start-up

}  // namespace

void SetProgramDir(const char* ownPath) {
  if (!text::CopyText(gProgramDir, kProgramDirBytes, ownPath)) return;
  char* lastSlash = std::strrchr(gProgramDir, '\\');
  if (lastSlash == nullptr) {
    gProgramDir[0] = '\0';
  } else {
    lastSlash[1] = '\0';
  }
}

const char* ProgramDir() { return gProgramDir; }

// ---- ReadConfig and the defaults ----

int ReadConfig(const char* programDir) {
  char path[dos::kMaxPath];
  const int dirLength = Length(programDir);
  if (dirLength + Length(kFileName) + 1 > dos::kMaxPath) return kCannotOpen;
  std::memcpy(path, programDir, static_cast<size_t>(dirLength));
  std::memcpy(path + dirLength, kFileName, std::strlen(kFileName) + 1);

  int handle = -1;
  if (dos::Open(path, dos::kOpenRead, &handle) != dos::kOk) return kCannotOpen;
  linefile::Source source;
  linefile::Start(&source, handle, nullptr, 0);
  return ReadFrom(&source);
}

int ReadConfigText(const char* text, int length) {
  linefile::Source source;
  linefile::Start(&source, -1, text, length);
  return ReadFrom(&source);
}

int SetDefaults() {
  constexpr int kEmptyTable = 2;
  char* block = new (std::nothrow) char[kHelperCount * kDefaultBlock + 3 * kEmptyTable];
  if (block == nullptr) return kNoMemory;
  char* at = block;
  for (const HelperKey& helper : kHelpers) {
    std::snprintf(at, kDefaultBlock, "%s", helper.defaultText);
    settings.*helper.field = at;
    at += kDefaultBlock;
  }
  const uint8_t** tables[] = {&settings.FILETYPES, &settings.SHOW, &settings.PLAY};
  for (const uint8_t** table : tables) {
    uint8_t* empty = reinterpret_cast<uint8_t*>(at);
    empty[0] = 0;
    empty[1] = kTableEnd;
    *table = empty;
    at += kEmptyTable;
  }
  ReplaceStorage(block);
  settings.date_bchar = kDate.defaultValue;
  for (const NumberKey& number : kNumbers) {
    if (number.hasDefault) settings.*number.field = number.defaultValue;
  }
  return kRead;
}

int AskForDefaults() {
  Print("\nCan't open ZEPHANOR.CFG file!\n");
  Print("Configuration file must be in same directory with exe.\n");
  Print("Use default (Y/N)?\n");
  const int key = WaitKey();
  if (key != 'y' && key != 'Y') return 0;
  return SetDefaults() == kRead ? 1 : 0;
}

void ResetSettings() {
  ReplaceStorage(nullptr);
  settings = kBeforeReading;
  gDirCapacity = 0;
}

// ---- Shared tests ----

int MatchPrefix(const char* text, const char* key, int n) {
  return ascii::SamePrefixNoCase(text, key, n) ? 0 : 1;
}

int32_t IntValue(const char* line) {
  const char* p = std::strchr(line, '=');
  if (p == nullptr) return 0;
  ++p;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Held within 32 bits: an endless row of digits gives the nearest 32-bit value.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > kLimit) value = kLimit;
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value >= kLimit ? kLimit - 1 : value);
}

int FileExists(const char* path) {
  if (path == nullptr || path[0] == 0) return 0;
  int handle = -1;
  if (dos::Open(path, dos::kOpenRead, &handle) != dos::kOk) return 0;
  dos::Close(handle);
  return 1;
}

// ---- Directory capacity ----

void SetDirCapacity(int32_t rows) { gDirCapacity = rows > 0 ? rows : 0; }

int32_t DirCapacity() { return gDirCapacity; }

int32_t MaxDirEntries() {
  return settings.max_DIR_size < gDirCapacity ? settings.max_DIR_size : gDirCapacity;
}

}  // namespace config

#pragma once
// Reading the configuration file's lines: text mode (CR LF read as a line break), at most 299
// characters of a line taken, as fgets takes them, from an open DOS file or a text in memory;
// the whole file in two passes (measure, then read into one block). Internal to base/config*.cpp.
#include <cstdint>

namespace config::linefile {

constexpr int kLineChars = 299;                     // characters taken from the file per line
constexpr int64_t kMaxTextBytes = 4 * 1024 * 1024;  // a larger file is refused as no memory

// Where the bytes come from: an open DOS file, or a text in memory.
struct Source {
  int handle;  // -1 for the memory text
  const char* text;
  int length;
  int position;
  char chunk[512];
  int chunkLength;
  int chunkPosition;
  int pending;  // the byte read after a lone CR, or -1
  bool ended;
};

// The file's lines one after another, each without its last character (the line break) and
// ended by a zero byte.
struct Lines {
  char* text;
  int count;
};

// Reading begins at the start of handle's file, or of the text (handle -1).
void Start(Source* source, int handle, const char* text, int length);

// Every line into one new block (the caller's to delete[]): kRead, kNoMemory or kCannotOpen.
[[nodiscard]] int Load(Source* source, Lines* lines);

}  // namespace config::linefile

#pragma once
// A file read as text, as the DOS C library's text mode reads it (carriage return and line feed
// come as one line feed), through a caller's buffer: the viewer allocates nothing of its own.
#include <cstdint>

namespace textfile {

struct TextFile {
  int handle;
  uint8_t* buffer;   // the caller's chunk buffer
  int32_t capacity;
  int64_t base;      // file position of buffer[0]
  int32_t length;    // bytes in the buffer
  int32_t at;        // next byte of the buffer
};

constexpr int kEnd = -1;

// Opens path for reading; 0, or 1 when it cannot be opened (or the buffer is unusable).
[[nodiscard]] int Open(TextFile* file, const char* path, uint8_t* buffer, int32_t capacity);
void Close(TextFile* file);
// The next character (0..255), kEnd at the end of the file or on a read error.
int GetChar(TextFile* file);
// The file position of the next character.
[[nodiscard]] int64_t Tell(const TextFile* file);
// Moves to a position from the start; 0, or 1 when the file refuses it.
[[nodiscard]] int Seek(TextFile* file, int64_t position);
// Reads up to size - 1 characters, stopping after a line feed, and ends them with a zero.
// Returns the characters stored; 0 at the end of the file.
int32_t ReadLine(TextFile* file, char* out, int32_t size);

}  // namespace textfile

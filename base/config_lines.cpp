// Reading the configuration file's lines.
#include "base/config_lines.h"

#include <cstring>
#include <new>

#include "base/config.h"
#include "platform/dos/dos.h"

namespace config::linefile {
namespace {

int Length(const char* text) { return static_cast<int>(std::strlen(text)); }

int RawByte(Source* source) {
  if (source->handle < 0) {
    if (source->position >= source->length) return -1;
    return static_cast<uint8_t>(source->text[source->position++]);
  }
  if (source->chunkPosition >= source->chunkLength) {
    int done = 0;
    if (dos::Read(source->handle, source->chunk, static_cast<int>(sizeof source->chunk), &done) !=
            dos::kOk ||
        done <= 0) {
      return -1;
    }
    source->chunkLength = done;
    source->chunkPosition = 0;
  }
  return static_cast<uint8_t>(source->chunk[source->chunkPosition++]);
}

// Text mode as DOS C libraries read it: CR LF gives LF, Ctrl-Z ends the file.
int TextByte(Source* source) {
  if (source->ended) return -1;
  int c;
  if (source->pending >= 0) {
    c = source->pending;
    source->pending = -1;
  } else {
    c = RawByte(source);
  }
  if (c == '\r') {
    const int next = RawByte(source);
    if (next == '\n') {
      c = '\n';
    } else {
      source->pending = next;
    }
  }
  if (c < 0 || c == 0x1A) {
    source->ended = true;
    return -1;
  }
  return c;
}

// The next line as fgets gives it: at most kLineChars characters, up to and including the line
// break. Its length as a C text (a zero byte ends it), or -1 at the end of the file.
int ReadLine(Source* source, char (&line)[kLineChars + 1]) {
  int n = 0;
  while (n < kLineChars) {
    const int c = TextByte(source);
    if (c < 0) break;
    line[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return -1;
  line[n] = 0;
  return Length(line);
}

[[nodiscard]] bool Rewind(Source* source) {
  if (source->handle >= 0) {
    int64_t position = 0;
    if (dos::Seek(source->handle, 0, dos::kSeekSet, &position) != dos::kOk) return false;
  }
  Start(source, source->handle, source->text, source->length);
  return true;
}

}  // namespace

void Start(Source* source, int handle, const char* text, int length) {
  source->handle = handle;
  source->text = text;
  source->length = length;
  source->position = 0;
  source->chunkLength = 0;
  source->chunkPosition = 0;
  source->pending = -1;
  source->ended = false;
}

// Two passes: add up the line lengths, then read the lines again into one block of that size.
// The second pass never stores more than the first measured, should the file change between.
int Load(Source* source, Lines* lines) {
  char line[kLineChars + 1];
  int64_t total = 0;
  for (int length = ReadLine(source, line); length >= 0; length = ReadLine(source, line)) {
    total += length + 1;
    if (total > kMaxTextBytes) return kNoMemory;
  }
  char* block = new (std::nothrow) char[static_cast<size_t>(total) + 1];
  if (block == nullptr) return kNoMemory;
  if (!Rewind(source)) {
    delete[] block;
    return kCannotOpen;
  }
  int used = 0;
  int count = 0;
  for (int length = ReadLine(source, line); length >= 0; length = ReadLine(source, line)) {
    const int kept = length > 0 ? length - 1 : 0;
    if (used + kept + 1 > total) break;
    std::memcpy(block + used, line, static_cast<size_t>(kept));
    block[used + kept] = 0;
    used += kept + 1;
    ++count;
  }
  lines->text = block;
  lines->count = count;
  return kRead;
}

}  // namespace config::linefile

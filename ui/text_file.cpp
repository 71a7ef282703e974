// Text-mode reading over the DOS file handles.
#include "ui/text_file.h"

#include "platform/dos/dos.h"

namespace textfile {
namespace {

// The next raw byte, refilling the buffer; kEnd at the end.
int RawByte(TextFile* file) {
  // A used-up buffer is refilled at the next chunk: base moves on by the old length, so base + at
  // stays the file position. For example, after a first chunk of 16384 bytes, base becomes 16384.
  if (file->at >= file->length) {
    file->base += file->length;
    file->length = 0;
    file->at = 0;
    int done = 0;
    // A read error or zero bytes gives kEnd while length stays 0, so the next call tries to read
    // again.
    if (dos::Read(file->handle, file->buffer, file->capacity, &done) != dos::kOk || done <= 0) {
      return kEnd;
    }
    file->length = done;
  }
  return file->buffer[file->at++];
}

}  // namespace

// handle -1 marks the file as closed, so Close does nothing after a failed Open.
int Open(TextFile* file, const char* path, uint8_t* buffer, int32_t capacity) {
  *file = TextFile{-1, buffer, capacity, 0, 0, 0};
  if (path == nullptr || buffer == nullptr || capacity <= 0) return 1;
  if (dos::Open(path, dos::kOpenRead, &file->handle) != dos::kOk) {
    file->handle = -1;
    return 1;
  }
  return 0;
}

void Close(TextFile* file) {
  if (file->handle >= 0) dos::Close(file->handle);
  file->handle = -1;
}

// CR LF comes back as one LF, but Tell still counts both bytes. A lone CR comes back as itself,
// and the byte read after it is pushed back by stepping at back by one; this works after a refill
// too, where that byte sits at 0.
int GetChar(TextFile* file) {
  const int c = RawByte(file);
  if (c != '\r') return c;
  const int next = RawByte(file);
  if (next == '\n') return '\n';
  if (next != kEnd) --file->at;  // a carriage return on its own stays
  return c;
}

int64_t Tell(const TextFile* file) { return file->base + file->at; }

// A position inside the buffered bytes only moves at; the end of the buffer is allowed and makes
// the next read refill. Any other position is a DOS seek that empties the buffer.
int Seek(TextFile* file, int64_t position) {
  if (position >= file->base && position <= file->base + file->length) {
    file->at = static_cast<int32_t>(position - file->base);
    return 0;
  }
  int64_t reached = 0;
  if (dos::Seek(file->handle, position, dos::kSeekSet, &reached) != dos::kOk) return 1;
  file->base = reached;
  file->length = 0;
  file->at = 0;
  return 0;
}

// stored + 1 < size keeps a byte for the zero. A longer line is split: with size 4, "abcdef\n"
// gives "abc" and 3, and the rest comes with the next call.
int32_t ReadLine(TextFile* file, char* out, int32_t size) {
  int32_t stored = 0;
  while (stored + 1 < size) {
    const int c = GetChar(file);
    if (c == kEnd) break;
    out[stored++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (size > 0) out[stored] = '\0';
  return stored;
}

}  // namespace textfile

#pragma once
// The one reader of a directory's entries as the host gives them (getdents64 records), and the
// one walk over them. Internal to the DOS file services (platform/dos/).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dirrecords {

// The host's getdents64, or a stand-in for it.
using Getdents = long (*)(int fd, void* buffer, size_t size);

// Appends the records of the open directory fd (opened for reading) to records, read with
// getdents. 0, or -1 with errno.
int ReadAll(int fd, Getdents getdents, std::vector<char>* records);

// One entry: its name (in the records), its own inode and its type (DT_*, DT_UNKNOWN where the
// file system does not say).
struct Entry {
  const char* name;
  uint64_t ino;
  unsigned char type;
};

// Calls each(entry) for every entry of records but "." and "..".
template <typename Each>
void ForEach(const std::vector<char>& records, Each each) {
  // linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name.
  constexpr size_t kLength = 16;
  constexpr size_t kType = 18;
  constexpr size_t kName = 19;
  for (size_t at = 0; at + kName < records.size();) {
    const char* record = records.data() + at;
    unsigned short length = 0;
    std::memcpy(&length, record + kLength, sizeof length);
    // A record that would run past the end, or whose name does not end inside it, ends the walk.
    if (length <= kName || length > records.size() - at ||
        std::memchr(record + kName, '\0', length - kName) == nullptr) {
      break;
    }
    Entry entry{record + kName, 0, static_cast<unsigned char>(record[kType])};
    std::memcpy(&entry.ino, record, sizeof entry.ino);
    if (std::strcmp(entry.name, ".") != 0 && std::strcmp(entry.name, "..") != 0) each(entry);
    at += length;
  }
}

}  // namespace dirrecords

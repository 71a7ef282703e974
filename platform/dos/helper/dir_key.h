#pragma once
// A directory by its device and inode, as a key of hashed sets and maps. Internal to platform/.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dirkey {

struct DirKey {
  dev_t dev;
  ino_t ino;
  bool operator==(const DirKey&) const = default;
};

struct DirKeyHash {
  size_t operator()(const DirKey& k) const { return std::hash<uint64_t>()(k.ino) ^ (k.dev << 1); }
};

}  // namespace dirkey

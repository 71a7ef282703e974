#pragma once
// A ZIP archive with one stored (uncompressed) member, made in memory for the archive tests, so
// they need no archiver to build their fixture; any archiver can list it.
#include <zlib.h>

#include <cstdint>
#include <string>

namespace testzip {

inline std::string StoredZip(const std::string& member, const std::string& content) {
  std::string out;
  auto u16 = [&out](uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())));
  const auto size = static_cast<uint32_t>(content.size());
  const auto nameLength = static_cast<uint32_t>(member.size());
  constexpr uint32_t kDate = 0x21;  // 1 January 1980
  // Local header and data.
  u32(0x04034b50); u16(10); u16(0); u16(0); u16(0); u16(kDate);
  u32(crc); u32(size); u32(size); u16(nameLength); u16(0);
  out += member + content;
  // Central directory entry.
  const auto central = static_cast<uint32_t>(out.size());
  u32(0x02014b50); u16(20); u16(10); u16(0); u16(0); u16(0); u16(kDate);
  u32(crc); u32(size); u32(size); u16(nameLength); u16(0); u16(0); u16(0); u16(0); u32(0); u32(0);
  out += member;
  // End of central directory.
  const auto centralSize = static_cast<uint32_t>(out.size()) - central;
  u32(0x06054b50); u16(0); u16(0); u16(1); u16(1); u32(centralSize); u32(central); u16(0);
  return out;
}

}  // namespace testzip

#pragma once
// The OEM code pages the program knows: 437 (the United States), 850 (Western Europe), 852
// (Central Europe), 866 (Cyrillic) and 737 (Greek).
#include <array>
#include <cstddef>
#include <cstdint>

namespace codepage {

struct Table {
  int number;
  std::array<uint16_t, 128> high;  // codes 128 to 255 as Unicode; the codes below are ASCII
};

extern const Table kTables[];
extern const size_t kTableCount;

}  // namespace codepage

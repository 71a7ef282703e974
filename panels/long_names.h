#pragma once
// Windows 95 long file names: whether the system offers them.

namespace longnames {

// 0 when the long-name services are there (the volume information of C:\ gives name and path
// limits between 20 and 270), -1 otherwise.
[[nodiscard]] int LongNameSupport();

}  // namespace longnames

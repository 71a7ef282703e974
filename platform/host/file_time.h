#pragma once
// A file's times as kept by the host: one count of nanoseconds, and exact equality, for the
// checks that decide whether something read earlier still stands. Internal to platform/.
#include <cstdint>
#include <ctime>

namespace filetime {

inline int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

inline bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace filetime

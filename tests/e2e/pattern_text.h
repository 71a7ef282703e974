#pragma once
// File contents for the file command tests: text that tells its offsets apart, so that a mix of
// two files or a shifted chunk shows.
#include <cstddef>
#include <string>

namespace e2e {

inline std::string PatternText(char tag, size_t size) {
  std::string text;
  text.reserve(size + 16);
  while (text.size() < size) text += tag + std::to_string(text.size()) + '\n';
  text.resize(size);
  return text;
}

}  // namespace e2e

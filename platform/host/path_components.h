#pragma once
// A host path's components, "." and ".." taken lexically (".." above the top is dropped).
#include <string>
#include <vector>

namespace pathparts {

inline std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(at, end - at);
    if (part == "..") {
      if (!out.empty()) out.pop_back();
    } else if (!part.empty() && part != ".") {
      out.push_back(std::move(part));
    }
    at = end + 1;
  }
  return out;
}

}  // namespace pathparts

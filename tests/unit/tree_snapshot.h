#pragma once
// A directory tree as a map of its relative paths to their contents ("<dir>" for a directory),
// for comparing trees before and after a file command.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace treetest {

using Tree = std::map<std::string, std::string>;

inline Tree Snapshot(const std::string& root) {
  Tree tree;
  if (!std::filesystem::exists(root)) return tree;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string rel = e.path().string().substr(root.size() + 1);
    if (e.is_directory()) {
      tree[rel] = "<dir>";
    } else {
      // One read a file: the fault sweep reads a megabyte tree after each of its runs.
      std::ifstream in(e.path(), std::ios::binary);
      std::string content(static_cast<size_t>(e.file_size()), '\0');
      in.read(content.data(), static_cast<std::streamsize>(content.size()));
      content.resize(static_cast<size_t>(in.gcount()));
      tree[rel] = std::move(content);
    }
  }
  return tree;
}

}  // namespace treetest

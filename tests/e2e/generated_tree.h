#pragma once
// A tree shaped like a system's include directory, the same on every run: 845 directories down
// to 7 levels, some 8,700 small files under long and 8.3 names, symbolic links to files and
// directories beside them, varied modes and modification times. Sibling directories share long
// prefixes, so their 8.3 names carry numeric tails that a name leaving beside them would shift.
// And a description of a tree, to compare one with another.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace gentree {

struct Counts {
  int64_t dirs = 0;   // the top directory with the others
  int64_t files = 0;  // links included
  int64_t bytes = 0;
};

namespace detail {

class Lcg {
 public:
  explicit Lcg(uint64_t seed) : state_(seed) {}
  uint32_t Below(uint32_t n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33) % n;
  }

 private:
  uint64_t state_;
};

// Subdirectories of a directory at each depth (the top one at 0): 844 below the top, 7 levels.
constexpr int kBranches[] = {4, 3, 3, 2, 2, 2, 1, 0};
constexpr mode_t kFileModes[] = {0644, 0600, 0755, 0444, 0640, 0700};

inline std::string Join(const std::string& dir, const std::string& name) {
  return dir + "/" + name;
}

inline void Fill(const std::string& dir, int depth, Lcg& rng, mode_t mask, Counts* counts) {
  std::filesystem::create_directory(dir);
  ++counts->dirs;
  std::vector<std::string> subdirs;
  for (int k = 0; k < kBranches[depth]; ++k) {
    subdirs.push_back(rng.Below(5) == 0 ? "D" + std::to_string(k)
                                        : "subdirectory-" + std::to_string(k) + "-" +
                                              std::to_string(rng.Below(100)));
  }
  const int files = 8 + static_cast<int>(rng.Below(5));
  std::string firstFile;
  for (int i = 0; i < files; ++i) {
    std::string name;
    switch (rng.Below(4)) {
      case 0: name = "header file number " + std::to_string(i) + ".h"; break;
      case 1: name = "F" + std::to_string(i) + ".C"; break;
      case 2:
        name = "source-" + std::to_string(rng.Below(1000)) + "-" + std::to_string(i) + ".inc";
        break;
      default: name = "z" + std::to_string(i) + ".h"; break;  // 8.3, after the subdirectories
    }
    const std::string path = Join(dir, name);
    std::string content;
    for (uint32_t n = rng.Below(6), r = 0; r < n; ++r) {
      content += path.substr(path.size() / 2) + " line\n";
    }
    std::ofstream(path, std::ios::binary) << content;
    const struct timespec times[2] = {{978307200 + rng.Below(600000000), rng.Below(1000000000)},
                                      {978307200 + rng.Below(600000000), rng.Below(1000000000)}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    chmod(path.c_str(), kFileModes[rng.Below(std::size(kFileModes))] & ~mask);
    ++counts->files;
    counts->bytes += static_cast<int64_t>(content.size());
    if (firstFile.empty()) firstFile = name;
  }
  if (rng.Below(4) == 0 &&
      symlink(firstFile.c_str(), Join(dir, "link to the first file").c_str()) == 0) {
    ++counts->files;
  }
  if (!subdirs.empty() && rng.Below(6) == 0 &&
      symlink(subdirs.back().c_str(), Join(dir, "lnkdir").c_str()) == 0) {
    ++counts->files;
  }
  for (const std::string& sub : subdirs) Fill(Join(dir, sub), depth + 1, rng, mask, counts);
  chmod(dir.c_str(), 0777 & ~mask);
}

}  // namespace detail

// Makes the tree at root (which must not exist) and tells what it holds.
inline Counts Generate(const std::string& root, uint64_t seed = 1) {
  const mode_t mask = umask(0);
  umask(mask);
  detail::Lcg rng(seed);
  Counts counts;
  detail::Fill(root, 0, rng, mask, &counts);
  return counts;
}

// Each path below root with what a move must keep: a directory's mode; a file's mode,
// modification time, size and a hash of its content; a link's text.
using Description = std::map<std::string, std::string>;

inline Description Describe(const std::string& root) {
  Description out;
  if (!std::filesystem::exists(root)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = e.path().string();
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    std::string& what = out[path.substr(root.size() + 1)];
    if (S_ISLNK(st.st_mode)) {
      what = "link " + std::filesystem::read_symlink(path).string();
    } else if (S_ISDIR(st.st_mode)) {
      char text[16];
      std::snprintf(text, sizeof text, "dir %04o", static_cast<unsigned>(st.st_mode & 07777));
      what = text;
    } else {
      std::ifstream in(path, std::ios::binary);
      const std::string content{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
      char text[96];
      std::snprintf(text, sizeof text, "file %04o %lld.%09ld %zu bytes #%zx",
                    static_cast<unsigned>(st.st_mode & 07777),
                    static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, content.size(),
                    std::hash<std::string>()(content));
      what = text;
    }
  }
  return out;
}

}  // namespace gentree

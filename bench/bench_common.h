#pragma once
// What the benchmark programs share: the clock, the best of several timed runs, running a peer
// tool (ls, cp) and the directory of many entries they list.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs args[0] from PATH with the rest as its arguments and waits for it; its output goes to
// /dev/null. False when it could not be started or did not end with status 0.
inline bool RunPeer(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status == 0;
}

// The shortest of `runs` timings of f, each after an untimed prepare().
template <typename Prepare, typename F>
double Best(int runs, Prepare prepare, F f) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = Clock::now();
    f();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

template <typename F>
double Best(int runs, F f) {
  return Best(runs, [] {}, f);
}

// Fills dir (made here) with `entries` one-byte files: long names and short ones, so aliases with
// tails are part of every listing's cost.
inline void MakeEntries(const std::string& dir, int entries) {
  std::filesystem::create_directories(dir);
  char name[48];
  for (int i = 0; i < entries; ++i) {
    std::snprintf(name, sizeof name, i % 2 ? "Long file name %d.text" : "f%d.txt", i);
    std::ofstream(dir + "/" + name) << "x";
  }
}

}  // namespace bench

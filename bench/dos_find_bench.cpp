// Lists a directory of many entries through find-first/next and compares the cost with
// `ls -l -U` on the same directory: the first listing (getdents, stat and xattr per entry)
// must cost at most 1.2 times ls, and re-opening it (a walk's skip) a small fraction.
// Usage: dos_find_bench [entries] (default 30000).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos.h"
#include "platform/dos_host.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 7;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// `ls -l -U dir` with its output thrown away.
double TimeLs(const std::string& dir) {
  const char* argv[] = {"ls", "-l", "-U", dir.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ls", &actions, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return Seconds(Clock::now() - start);
}

// One listing through find-first/next; returns the entries seen.
int List(const char* pattern) {
  dos::FindData data;
  int count = 0;
  for (int r = dos::FindFirst(pattern, 0x37, &data); r == dos::kOk; r = dos::FindNext(&data)) ++count;
  dos::FindClose(&data);
  return count;
}

template <typename F>
double Best(F f) {
  double best = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    f();
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 30000;
  char pattern[] = "/tmp/zeph_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const std::string dir = root + "/big";
  std::filesystem::create_directory(dir);
  for (int i = 0; i < entries; ++i) {
    // Long names and short ones, so aliases with tails are part of the cost.
    const std::string name = i % 2 ? "Long file name " + std::to_string(i) + ".text"
                                   : "f" + std::to_string(i) + ".txt";
    std::ofstream(dir + "/" + name) << "x";
  }

  char error[200];
  const std::string drive = "E=" + root;
  if (doshost::AddDriveOption(drive.c_str(), error, sizeof error) != 0 ||
      doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error) != 0) {
    std::fprintf(stderr, "set-up: %s\n", error);
    return 1;
  }
  int seen = 0;
  const double ls = Best([&] { (void)TimeLs(dir); });
  // First listing: a fresh drive table each time, so the directory is read and stat'ed.
  const double first = Best([&] {
    (void)doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error);
    seen = List("E:\\BIG\\*.*");
  });
  const double again = Best([&] { seen = List("E:\\BIG\\*.*"); });
  // A walk's re-open: find-first and skip 1,000 entries.
  const double reopen = Best([&] {
    dos::FindData data;
    (void)dos::FindFirst("E:\\BIG\\*.*", 0x37, &data);
    for (int i = 0; i < 1000; ++i) (void)dos::FindNext(&data);
    dos::FindClose(&data);
  });
  std::printf("entries listed:               %d\n", seen);
  std::printf("ls -l -U:                     %.2f ms\n", ls * 1e3);
  std::printf("find-first/next, first time:  %.2f ms  (ratio %.2f, target <= 1.20)\n", first * 1e3,
              first / ls);
  std::printf("find-first/next, again:       %.2f ms  (ratio %.3f)\n", again * 1e3, again / ls);
  std::printf("re-open and skip 1000:        %.3f ms  (ratio %.4f)\n", reopen * 1e3, reopen / ls);
  doshost::Reset();
  std::filesystem::remove_all(root);
  return first / ls <= 1.2 ? 0 : 3;
}

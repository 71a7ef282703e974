// Lists a directory of many entries through find-first/next and compares the cost with
// `ls -l -U` on the same directory: the first listing (getdents, stat and xattr per entry)
// must cost at most 1.2 times ls, and re-opening it (a walk's skip) a small fraction.
// Usage: dos_find_bench [entries] (default 30000).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_common.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"

namespace {

constexpr int kRuns = 7;

// One listing through find-first/next; returns the entries seen.
int List(const char* pattern) {
  dos::FindData data;
  int count = 0;
  for (int r = dos::FindFirst(pattern, 0x37, &data); r == dos::kOk; r = dos::FindNext(&data)) ++count;
  dos::FindClose(&data);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 30000;
  char pattern[] = "/tmp/zeph_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const std::string dir = root + "/big";
  bench::MakeEntries(dir, entries);

  char error[200];
  const std::string drive = "E=" + root;
  if (doshost::AddDriveOption(drive.c_str(), error, sizeof error) != 0 ||
      doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error) != 0) {
    std::fprintf(stderr, "set-up: %s\n", error);
    return 1;
  }
  int seen = 0;
  const double ls = bench::Best(kRuns, [&] { (void)bench::RunPeer({"ls", "-l", "-U", dir}); });
  // First listing: a fresh drive table each time, so the directory is read and stat'ed.
  const double first = bench::Best(kRuns, [&] {
    (void)doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error);
    seen = List("E:\\BIG\\*.*");
  });
  const double again = bench::Best(kRuns, [&] { seen = List("E:\\BIG\\*.*"); });
  // A walk's re-open: find-first and skip 1,000 entries.
  const double reopen = bench::Best(kRuns, [&] {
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

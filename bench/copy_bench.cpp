// The copy engine against cp on the same data in the same run: one large file, and many files
// of 100 KB. Prints each ratio (cp's time over ours; at least 0.95 is the aim).
// Usage: copy_bench [megabytes of the large file] [number of small files] (default 1024, 1000).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "bench/bench_common.h"
#include "fileops/copy_engine.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/machine/machine.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace {

namespace fs = std::filesystem;
// Each figure is the best of three runs, so one slow run does not count.
constexpr int kRuns = 3;

// Writes in 1 MiB blocks of a repeating byte pattern, with the last block cut short. For example,
// 2.5 MiB is written as 1 MiB, 1 MiB and 0.5 MiB.
void Fill(const std::string& path, int64_t bytes) {
  std::vector<char> block(1 << 20);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 + 3);
  std::ofstream out(path, std::ios::binary);
  for (int64_t done = 0; done < bytes; done += static_cast<int64_t>(block.size())) {
    out.write(block.data(), static_cast<std::streamsize>(std::min<int64_t>(bytes - done, block.size())));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Megabytes are decimal: 1024 gives 1,024,000,000 bytes. The same product is the size handed to
  // CopyFile.
  const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
  const int small = argc > 2 ? std::atoi(argv[2]) : 1000;
  const std::string root = fs::temp_directory_path() / "zeph_copy_bench";
  fs::remove_all(root);
  fs::create_directories(root + "/src/many");
  fs::create_directories(root + "/dst");
  Fill(root + "/src/big.bin", megabytes * 1000 * 1000);
  char name[32];
  for (int i = 0; i < small; ++i) {
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    Fill(root + "/src/many/" + name, 100 * 1024);
  }
  // Prepares the machine, the screen buffers and the default settings before any DOS call; any
  // failure here ends the run as no memory.
  machine::Configure(machine::Settings{});
  if (!vesa::AllocateSaveBuffer() || !skin::AllocateImage(skin::kMain) || !font::AllocateLineBuffer() ||
      !mouse::AllocateCursorSave() || config::SetDefaults() != 0) {
    std::fprintf(stderr, "copy_bench: no memory\n");
    return 1;
  }
  char error[200] = "";
  // Maps DOS drive E: to the source tree and F: to the target, so CopyFile's DOS paths reach these
  // directories.
  const std::string e = "E=" + root + "/src";
  const std::string f = "F=" + root + "/dst";
  if (doshost::AddDriveOption(e.c_str(), error, sizeof error) != 0 ||
      doshost::AddDriveOption(f.c_str(), error, sizeof error) != 0 ||
      doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error) != 0) {
    std::fprintf(stderr, "copy_bench: %s\n", error);
    return 1;
  }
  // Between two runs the target is made again by another program, as a user would wait between
  // two commands: the DOS services look at the disk again.
  auto clean = [&] {
    fs::remove_all(root + "/dst");
    fs::create_directories(root + "/dst/many");
    doshost::Idle();
  };
  const std::vector<std::string> cpBigArgs{"cp", root + "/src/big.bin", root + "/dst/big.bin"};
  // cp's time includes starting its process; CopyFile runs inside this one.
  const double cpBig = bench::Best(kRuns, clean, [&] { (void)bench::RunPeer(cpBigArgs); });
  const double ourBig = bench::Best(kRuns, clean, [&] {
    if (fileops::CopyFile("BIG.BIN", "E:\\", "F:\\", megabytes * 1000 * 1000, true) != fileops::kCopyOk) {
      std::fprintf(stderr, "copy_bench: the large copy failed\n");
    }
  });
  // All the small files go to a single cp call, so cp starts only one process for the whole set.
  std::vector<std::string> cpArgs{"cp"};
  for (int i = 0; i < small; ++i) {
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    cpArgs.push_back(root + "/src/many/" + name);
  }
  cpArgs.push_back(root + "/dst/many/");
  const double cpMany = bench::Best(kRuns, clean, [&] { (void)bench::RunPeer(cpArgs); });
  // Stops at the first failed copy, so that run's time covers only the files copied up to it.
  const double ourMany = bench::Best(kRuns, clean, [&] {
    for (int i = 0; i < small; ++i) {
      std::snprintf(name, sizeof name, "F%05d.DAT", i);
      if (fileops::CopyFile(name, "E:\\MANY", "F:\\MANY", 100 * 1024, true) != fileops::kCopyOk) {
        std::fprintf(stderr, "copy_bench: %s failed\n", name);
        break;
      }
    }
  });
  // A ratio above 1 means CopyFile was faster than cp.
  std::printf("large file %lld MB: cp %.3f s, CopyFile %.3f s, ratio %.2f\n",
              static_cast<long long>(megabytes), cpBig, ourBig, cpBig / ourBig);
  std::printf("%d files of 100 KB: cp %.3f s, CopyFile %.3f s, ratio %.2f\n", small, cpMany, ourMany,
              cpMany / ourMany);
  // Removes the source and the target trees after the results are printed.
  fs::remove_all(root);
  return 0;
}

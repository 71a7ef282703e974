// Loads a panel (read, sort, draw) from a directory of many entries and compares the cost with
// `ls -l -U` on the same directory: a first load must cost at most 1.2 times ls.
// Usage: panel_load_bench [entries] (default 30000; 3000 is the default max_DIR_size).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/config.h"
#include "bench/bench_common.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/dos/dos_host.h"
#include "platform/machine/machine.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace {

constexpr int kRuns = 7;

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 30000;
  char pattern[] = "/tmp/zeph_panel_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const std::string dir = root + "/big";
  bench::MakeEntries(dir, entries);

  // The screen, the skin and the rows, as start-up leaves them; max_DIR_size raised to fit.
  machine::Configure(machine::Settings{});
  (void)vesa::QueryVesaMode();
  vesa::SetVesaMode(0x101);
  const int32_t rows = entries + 10;
  if (!skin::AllocateImage(skin::kMain) || !font::AllocateLineBuffer() ||
      !mouse::AllocateCursorSave() || !panel::AllocateEntries(rows) || config::SetDefaults() != 0) {
    return 1;
  }
  config::SetDirCapacity(rows);
  config::settings.max_DIR_size = rows;
  panel::SetActive(1);

  char error[200];
  const std::string drive = "E=" + dir;
  if (doshost::AddDriveOption(drive.c_str(), error, sizeof error) != 0 ||
      doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error) != 0) {
    std::fprintf(stderr, "set-up: %s\n", error);
    return 1;
  }
  drives::ScanDrives();
  const double ls = bench::Best(kRuns, [&] { (void)bench::RunPeer({"ls", "-l", "-U", dir}); });
  // First load: a fresh drive table each time, so the directory is read and stat'ed again.
  const double first = bench::Best(kRuns, [&] {
    (void)doshost::SetUp("/bin/true", root.c_str(), root.c_str(), error, sizeof error);
    display::LoadPanel(1, "E:\\");
  });
  const double again = bench::Best(kRuns, [&] { display::LoadPanel(1, "E:\\"); });
  std::printf("entries loaded:     %d\n", panel::Get(1).count);
  std::printf("ls -l -U:           %.2f ms\n", ls * 1e3);
  std::printf("panel, first load:  %.2f ms  (ratio %.2f, target <= 1.20)\n", first * 1e3, first / ls);
  std::printf("panel, again:       %.2f ms  (ratio %.2f)\n", again * 1e3, again / ls);
  doshost::Reset();
  std::filesystem::remove_all(root);
  return first / ls <= 1.2 ? 0 : 3;
}

// In-process figures of the program's hot pieces, with Google Benchmark: the 8.3 aliases of a
// directory, a directory table built and searched through find-first/next, a panel loaded and
// drawn, the full redraw, a status line, the window's per-refresh comparison of video memory,
// and the Esc test of the file commands' walks. Everything runs on data made in a temporary
// directory, removed at the end.
// Usage: micro_bench [Google Benchmark options], e.g. --benchmark_min_time=0.01 for a short run,
// --benchmark_repetitions=3 for the best of three. Exit status 3 when a benchmark found the
// program misbehaving (a listing missing entries), 1 when the program could not be set up.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "base/config.h"
#include "base/status_line.h"
#include "bench/bench_common.h"
#include "fileops/framework.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"

namespace {

constexpr int kDirectoryEntries = 3000;  // the default max_DIR_size
constexpr int kPanelRows = kDirectoryEntries + 10;

bool gFailed = false;  // a benchmark found the program misbehaving: the exit status says so

void Fail(benchmark::State& state, const char* what) {
  gFailed = true;
  state.SkipWithError(what);
}

// With repetitions, the best of them: the machine is shared, and noise only ever adds time.
double Best(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

std::string gRoot;  // the temporary directory, drive E:

// The names of a directory of n entries as the listing benchmarks make them, sorted as the
// directory table gives them to the alias rule.
std::vector<std::string> DirectoryNames(int n) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(n));
  char name[48];
  for (int i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, i % 2 ? "Long file name %d.text" : "f%d.txt", i);
    names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh drive table: the next listing reads and stats the directory again.
void FreshDrives() {
  char error[200];
  const char* root = gRoot.c_str();
  if (doshost::SetUp("/bin/true", root, root, error, sizeof error) != 0) {
    std::fprintf(stderr, "micro_bench: %s\n", error);
    std::exit(1);
  }
}

int List(const char* pattern) {
  dos::FindData data;
  int count = 0;
  for (int r = dos::FindFirst(pattern, 0x37, &data); r == dos::kOk; r = dos::FindNext(&data)) {
    ++count;
  }
  dos::FindClose(&data);
  return count;
}

void BM_AssignAliases(benchmark::State& state) {
  const std::vector<std::string> names = DirectoryNames(static_cast<int>(state.range(0)));
  std::vector<dosnames::AliasName> views;
  for (const std::string& name : names) views.push_back({name});
  std::vector<dosnames::Alias> aliases;
  for (auto _ : state) {
    dosnames::AssignAliases(views, &aliases);
    benchmark::DoNotOptimize(aliases.data());
  }
  // A quicker rule is no gain if it hands out the same alias twice or none.
  std::vector<std::string> distinct;
  for (const dosnames::Alias& a : aliases) distinct.emplace_back(a.data());
  std::sort(distinct.begin(), distinct.end());
  const bool unique = std::adjacent_find(distinct.begin(), distinct.end()) == distinct.end();
  if (distinct.size() != names.size() || !unique || distinct.front().empty()) {
    Fail(state, "aliases missing or given twice");
  }
}
BENCHMARK(BM_AssignAliases)
    ->Arg(3000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("best", Best);

// The first listing of a directory: its table is built (getdents, stat, attributes, aliases).
void BM_DirectoryTableBuild(benchmark::State& state) {
  int seen = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshDrives();
    state.ResumeTiming();
    seen = List("E:\\BIG\\*.*");
  }
  if (seen != kDirectoryEntries + 2) Fail(state, "the listing missed entries");
}
BENCHMARK(BM_DirectoryTableBuild)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

// A listing of a directory whose table is already built.
void BM_DirectoryListAgain(benchmark::State& state) {
  FreshDrives();
  int seen = 0;
  for (auto _ : state) seen = List("E:\\BIG\\*.*");
  if (seen != kDirectoryEntries + 2) Fail(state, "the listing missed entries");
}
BENCHMARK(BM_DirectoryListAgain)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

// Find-first of one name in the built table, by alias and by long name, names taken in turn.
void BM_DirectoryLookup(benchmark::State& state) {
  FreshDrives();
  (void)List("E:\\BIG\\*.*");
  std::vector<std::string> paths;
  for (int i = 0; i < kDirectoryEntries; i += 7) {
    char path[80];
    const char* form = i % 2 ? "E:\\BIG\\Long file name %d.text" : "E:\\BIG\\F%d.TXT";
    std::snprintf(path, sizeof path, form, i);
    paths.emplace_back(path);
  }
  size_t next = 0;
  for (auto _ : state) {
    dos::FindData data;
    if (dos::FindFirst(paths[next].c_str(), 0x37, &data) != dos::kOk) {
      Fail(state, "a name was not found");
      break;
    }
    dos::FindClose(&data);
    next = next + 1 == paths.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_DirectoryLookup)->ComputeStatistics("best", Best);

// A panel loaded from a directory read for the first time: read, aliases, sort, draw.
void BM_PanelLoadFirst(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FreshDrives();
    state.ResumeTiming();
    display::LoadPanel(1, "E:\\BIG");
  }
  if (panel::Get(1).count < kDirectoryEntries) Fail(state, "the panel missed entries");
}
BENCHMARK(BM_PanelLoadFirst)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

// The same directory again (REFRESH, a reread after a command): its table is kept.
void BM_PanelLoadAgain(benchmark::State& state) {
  FreshDrives();
  display::LoadPanel(1, "E:\\BIG");
  for (auto _ : state) display::LoadPanel(1, "E:\\BIG");
  if (panel::Get(1).count < kDirectoryEntries) Fail(state, "the panel missed entries");
}
BENCHMARK(BM_PanelLoadAgain)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

// The 25 visible rows, path bar and free bytes of a loaded panel.
void BM_PanelDraw(benchmark::State& state) {
  FreshDrives();
  display::LoadPanel(1, "E:\\BIG");
  int32_t top = 0;
  for (auto _ : state) {
    display::DrawPanel(1, top);
    top = (top + 25) % (kDirectoryEntries - 25);
  }
}
BENCHMARK(BM_PanelDraw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("best", Best);

// "r": the mode set again, the whole skin, both panels read and drawn, both path bars.
void BM_FullRedraw(benchmark::State& state) {
  FreshDrives();
  display::LoadPanel(1, "E:\\BIG");
  display::LoadPanel(2, "E:\\");
  for (auto _ : state) {
    (void)vesa::QueryVesaMode();
    vesa::SetVesaMode(0x101);
    vesa::LoadPalette(skin::Palette());
    vesa::BlitFullScreen(skin::Image(skin::kMain));
    program::CoverHiddenAreas();
    mousedrv::SetPosition(0, 0);
    mouse::ResetCursor();
    display::LoadPanel(1, panel::Get(1).path);
    display::LoadPanel(2, panel::Get(2).path);
    display::ActivatePanel(2);
    display::ActivatePanel(1);
  }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

void BM_StatusLine(benchmark::State& state) {
  const char* texts[2] = {"Status: Ready",
                          "Status: Copying Long file name 1234.text -> E:\\BIG\\COPIES  100000000"};
  int n = 0;
  for (auto _ : state) statusline::PutStatusText(statusline::kMessageX, texts[n++ & 1]);
}
BENCHMARK(BM_StatusLine)->Unit(benchmark::kMicrosecond)->ComputeStatistics("best", Best);

// A whole line of 79 cells, the most text draws at once.
void BM_DrawTextLine(benchmark::State& state) {
  std::string line(font::kMaxCells, ' ');
  for (size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('!' + i % 90);
  for (auto _ : state) font::DrawText(0, 400, line.c_str(), 15, 0);
}
BENCHMARK(BM_DrawTextLine)->Unit(benchmark::kMicrosecond)->ComputeStatistics("best", Best);

// What the window does each refresh of an idle screen: the program redraws its pointer over the
// same pixels, and the front end compares the stretches of video memory that were handed out.
void BM_RefreshIdle(benchmark::State& state) {
  std::vector<uint32_t> frame(static_cast<size_t>(hostdisplay::kWidth) * hostdisplay::kHeight);
  mouse::UpdateCursor();  // shown, in case a drawing before took it off
  hostdisplay::Snapshot(frame.data());
  int first = 0, last = 0;
  for (auto _ : state) {
    mouse::UpdateCursor();
    if (hostdisplay::Refresh(frame.data(), &first, &last)) {
      Fail(state, "an unchanged screen was converted again");
      break;
    }
  }
}
BENCHMARK(BM_RefreshIdle)->Unit(benchmark::kMicrosecond)->ComputeStatistics("best", Best);

// A refresh after the whole picture changed: every line converted through the palette.
void BM_RefreshWhole(benchmark::State& state) {
  std::vector<uint32_t> frame(static_cast<size_t>(hostdisplay::kWidth) * hostdisplay::kHeight);
  hostdisplay::Snapshot(frame.data());
  int first = 0, last = 0;
  uint8_t shade = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vesa::FillRect(0, 0, hostdisplay::kWidth, hostdisplay::kHeight, ++shade);
    state.ResumeTiming();
    benchmark::DoNotOptimize(hostdisplay::Refresh(frame.data(), &first, &last));
  }
}
BENCHMARK(BM_RefreshWhole)->Unit(benchmark::kMicrosecond)->ComputeStatistics("best", Best);

// The Esc test every file of a walk makes (copy, move, delete, dir size, find): no key waiting,
// the window not closing.
void BM_PollEscape(benchmark::State& state) {
  for (auto _ : state) {
    if (fileops::PollEscape()) {
      Fail(state, "Esc seen with no key waiting");
      break;
    }
  }
}
BENCHMARK(BM_PollEscape)->ComputeStatistics("best", Best);

bool Failed(const char* what) {
  std::fprintf(stderr, "micro_bench: %s\n", what);
  return false;
}

// The scratch drive, the screen, the skins and the panels' arrays as start-up leaves them.
bool SetUpProgram(const char* mainPcx, const char* dialogPcx) {
  char pattern[] = "/tmp/zeph_micro_bench_XXXXXX";
  if (mkdtemp(pattern) == nullptr) return Failed("no temporary directory");
  gRoot = pattern;
  bench::MakeEntries(gRoot + "/big", kDirectoryEntries);
  // The skins as they lie at the end of the executable: main, then dialog.
  {
    std::ofstream out(gRoot + "/skins.bin", std::ios::binary);
    for (const char* path : {mainPcx, dialogPcx}) {
      std::ifstream in(path, std::ios::binary);
      if (!in) return Failed("no skin pictures in the build");
      out << in.rdbuf();
    }
  }
  machine::Configure(machine::Settings{});
  char error[200];
  const std::string drive = "E=" + gRoot;
  if (doshost::AddDriveOption(drive.c_str(), error, sizeof error) != 0) return Failed(error);
  FreshDrives();
  if (config::SetDefaults() != 0 || !skin::AllocateImage(skin::kDialog) ||
      !skin::AllocateImage(skin::kMain) || !vesa::AllocateSaveBuffer() ||
      !mouse::AllocateCursorSave() || !font::AllocateLineBuffer() ||
      !panel::AllocateEntries(kPanelRows)) {
    return Failed("no memory for the program's buffers");
  }
  config::SetDirCapacity(kPanelRows);
  config::settings.max_DIR_size = kPanelRows;
  for (int which : {skin::kDialog, skin::kMain}) {
    if (skin::LoadSkin(skin::Image(which), skin::Palette(), "E:\\SKINS.BIN", which) != 0) {
      return Failed("the skins cannot be read");
    }
  }
  (void)vesa::QueryVesaMode();
  vesa::SetVesaMode(0x101);
  vesa::LoadPalette(skin::Palette());
  vesa::BlitFullScreen(skin::Image(skin::kMain));
  program::CoverHiddenAreas();
  (void)mousedrv::Reset();
  drives::ScanDrives();
  panel::SetActive(1);
  display::LoadPanel(2, "E:\\");
  mouse::ResetCursor();
  mouse::UpdateCursor();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const bool ready = SetUpProgram(ZEPHANOR_MAIN_PCX, ZEPHANOR_DIALOG_PCX);
  if (ready) {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  doshost::Reset();
  if (!gRoot.empty()) std::filesystem::remove_all(gRoot);
  return !ready ? 1 : gFailed ? 3 : 0;
}

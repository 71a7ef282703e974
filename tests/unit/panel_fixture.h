#pragma once
// The screen, the skin's glyph sheet, the panels' arrays and a scratch directory mapped as DOS
// drives, for the panel tests; input comes from a script of frames applied at each retrace.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/config.h"
#include "panels/display.h"
#include "panels/drives.h"
#include "panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host.h"
#include "platform/host/dos_faults.h"
#include "platform/machine/display.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "platform/text/glyph_reader.h"
#include "screen/font.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tests/unit/glyph_paint.h"

namespace paneltest {

constexpr int32_t kRows = 200;  // rows of each array for the whole test program

// Input that changes at a frame: the pointer, the buttons, a key.
struct Step {
  int64_t frame;
  int x, y, buttons;
  uint16_t key = 0;
};

struct Script {
  std::vector<Step> steps;
  size_t next = 0;
  int64_t frame = 0;
  std::function<void(int64_t)> watch;  // sees every frame after its input is applied
};

inline Script& CurrentScript() {
  static Script script;
  return script;
}

inline void Apply(const Step& s) {
  if (s.key != 0) {
    kbd::HostPush(s.key);
    return;
  }
  mousedrv::HostPointerAt(s.x, s.y);
  mousedrv::HostButtons(s.buttons);
}

// The retrace: one frame passes and the script's input for it arrives.
inline void Tick() {
  Script& script = CurrentScript();
  ++script.frame;
  while (script.next < script.steps.size() && script.steps[script.next].frame <= script.frame) {
    Apply(script.steps[script.next++]);
  }
  if (script.watch) script.watch(script.frame);
}

class PanelFixture : public ::testing::Test {
 protected:
  // Both panels read from their paths, panel 1 active, its directory current.
  static void Panels(const char* left, const char* right) {
    display::LoadPanel(2, right);
    display::LoadPanel(1, left);
    panel::SetActive(1);
    ASSERT_EQ(drives::SelectDrive(left[0]), drives::kReady);
    ASSERT_EQ(dos::ChangeDirectory(left), dos::kOk);
  }

  void SetUp() override {
    char pattern[] = "/tmp/zeph_panel_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    doshost::Reset();
    dosfaults::Clear();
    kbd::Clear();
    machine::Configure(machine::Settings{});
    ASSERT_EQ(vesa::QueryVesaMode(), 0);
    vesa::SetVesaMode(0x101);
    // The list areas and info boxes as start-up leaves them.
    program::CoverHiddenAreas();
    // Other suites release the screen's buffers when they end: made again for every test.
    skin::ReleaseImage(skin::kMain);
    font::ReleaseLineBuffer();
    mouse::ReleaseCursorSave();
    vesa::ReleaseSaveBuffer();
    ASSERT_TRUE(skin::AllocateImage(skin::kMain));
    ASSERT_TRUE(font::AllocateLineBuffer());
    ASSERT_TRUE(mouse::AllocateCursorSave());
    ASSERT_TRUE(vesa::AllocateSaveBuffer());
    static bool allocated = false;
    if (!allocated) {
      ASSERT_TRUE(panel::AllocateEntries(kRows));
      allocated = true;
    }
    uint8_t* image = skin::Image(skin::kMain);
    std::memset(image, 99, skin::kImageBytes);
    for (int code = 30; code <= 154; ++code) {
      const int index = code - 30;
      testfont::PaintGlyph(image, 24 + 8 * (index % 30), 266 + 12 * (index / 30), code, 255,
                           font::kPaper);
    }
    config::ResetSettings();
    ASSERT_EQ(config::SetDefaults(), 0);
    // The commands run here without a screen to answer on: old targets are replaced silently
    // (the overwrite question is checked end to end).
    config::settings.ask_overwrite = 0;
    config::SetDirCapacity(kRows);
    for (int n = 1; n <= 2; ++n) {
      panel::Panel& p = panel::Edit(n);
      panel::BlankRows(p.entries, p.sizes, kRows);
      p.count = 0;
      p.top = 0;
      p.totalBytes = p.freeBytes = 0;
      p.fileCount = p.dirCount = 0;
      std::strcpy(p.path, " ");
    }
    panel::SetActive(1);
    CurrentScript() = Script{};
    machine::InstallRetraceWait(&Tick);
    ASSERT_EQ(mousedrv::Reset(), -1);
    mouse::ResetInput();
    mousedrv::HostPointerAt(0, 0);
    mousedrv::HostButtons(0);
    mouse::PollMouse();
    mouse::ResetCursor();
  }

  void TearDown() override {
    machine::InstallRetraceWait(nullptr);
    CurrentScript() = Script{};
    doshost::Reset();
    dosfaults::Clear();
    std::filesystem::remove_all(root_);
  }

  // Maps drives: "%" in an option stands for the scratch directory; C: is the scratch directory.
  void Mount(const std::vector<std::string>& options = {}) {
    std::filesystem::create_directories(root_ + "/bin");
    Write("bin/zephanor", "program");
    char error[200] = "";
    for (std::string option : options) {
      for (size_t at; (at = option.find('%')) != std::string::npos;) option.replace(at, 1, root_);
      ASSERT_EQ(doshost::AddDriveOption(option.c_str(), error, sizeof error), 0) << error;
    }
    const std::string program = root_ + "/bin/zephanor";
    ASSERT_EQ(doshost::SetUp(program.c_str(), root_.c_str(), root_.c_str(), error, sizeof error), 0)
        << error;
  }

  void Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = root_ + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  void MakeDir(const std::string& name) const {
    std::filesystem::create_directories(root_ + "/" + name);
  }

  // Pointer and buttons from frame on (the frame counter starts at 0).
  static void At(int64_t frame, int x, int y, int buttons) {
    CurrentScript().steps.push_back(Step{frame, x, y, buttons});
  }
  // A key (BIOS code: scan << 8 | character) arriving at frame.
  static void Key(int64_t frame, uint16_t code) {
    CurrentScript().steps.push_back(Step{frame, 0, 0, 0, code});
  }
  // Pointer and buttons now, as the program will see them at its next poll.
  static void Now(int x, int y, int buttons) {
    mousedrv::HostPointerAt(x, y);
    mousedrv::HostButtons(buttons);
    mouse::PollMouse();
  }

  static std::string Cells(int x, int y, int n) {
    std::vector<char> out(static_cast<size_t>(n) + 1);
    glyphread::ReadCells(hostdisplay::VideoMemory(), x, y, n, out.data());
    std::string text(out.data());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  static std::string Status() { return Cells(23, 3, 71); }
  static uint8_t Pixel(int x, int y) { return hostdisplay::VideoMemory()[y * 640 + x]; }

  // A listing made by hand: kind letter, name, size per row ("." and ".." get their fields).
  struct Row {
    char kind;
    const char* name;
    int64_t size;
  };
  static void Fill(int number, const std::vector<Row>& rows) {
    panel::Panel& p = panel::Edit(number);
    panel::BlankRows(p.entries, p.sizes, kRows);
    int32_t i = 0;
    for (const Row& r : rows) {
      char* text = p.entries[i].text;
      std::memset(text, ' ', panel::kEntryBytes);
      text[0] = r.kind;
      std::memcpy(text + 1, r.name, std::strlen(r.name));
      std::memcpy(text + 14, " 5/3/97 ---A-", 13);
      text[37] = '\0';
      if (r.kind == 'D' || r.kind == 'd') std::memcpy(text + 28, "    <DIR>", 9);
      else if (r.kind == 'C') std::memcpy(text + 28, r.name[1] == '.' ? "    <PAR>" : "    <CUR>", 9);
      else panel::SetRowSize(number, i, r.size);
      ++i;
    }
    p.count = i;
    p.top = 0;
  }
  // n files named F0 ... F(n-1).
  static void FillFiles(int number, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back("f" + std::to_string(i));
    std::vector<Row> rows;
    for (const std::string& name : names) rows.push_back(Row{'F', name.c_str(), 1});
    Fill(number, rows);
  }
  static std::string Name(int number, int32_t row) {
    std::string text(panel::Get(number).entries[row].text + 1, 12);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  static char Kind(int number, int32_t row) { return panel::Get(number).entries[row].text[0]; }

  std::string root_;
};

}  // namespace paneltest

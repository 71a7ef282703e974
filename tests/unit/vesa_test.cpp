// The rectangle primitives against a plain model of the screen, on every bank layout the
// emulated card can have: wrong bank stepping shows as wrong pixels.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "screen/vesa.h"

namespace {

// One byte per pixel, so every screen and model index below is y * kW + x.
constexpr int kW = 640;
constexpr int kH = 480;

// The two card settings a case varies, handed unchanged to machine::Settings; the bank tests below
// run {64, 1} and expect each selection then to set both windows.
struct Layout {
  int granKB;
  int winB;
};

// Configure comes before video::Reset so the reset sees the layout; QueryVesaMode must answer 0
// before mode 0x101 is set.
void StartMachine(Layout layout) {
  machine::Settings settings;
  settings.granKB = layout.granKB;
  settings.winB = layout.winB;
  machine::Configure(settings);
  video::Reset();
  ASSERT_EQ(vesa::QueryVesaMode(), 0);
  vesa::SetVesaMode(0x101);
}

// The host's flat copy of video memory, read with no banks, so a pixel written through a wrong
// bank shows here at a wrong offset.
const uint8_t* Screen() { return hostdisplay::VideoMemory(); }

// The model: what each primitive must do, written the obvious way.
struct Model {
  // Starts all zero, as the tests below expect of the screen right after StartMachine.
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kW * kH, 0);

  // Clips only at the right and bottom edges, since x and y are never negative here; the source is
  // read with its own stride, and masked skips source bytes of 0. Example: x = 600, w = 700 writes
  // only columns 600..639.
  void Put(const uint8_t* source, int x, int y, int w, int h, int stride, bool masked) {
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        if (x + c >= kW || y + r >= kH) continue;
        const uint8_t v = source[r * stride + c];
        if (!masked || v != 0) pixels[(y + r) * kW + x + c] = v;
      }
    }
  }
  // The same right and bottom clipping as Put, with one colour.
  void Fill(int x, int y, int w, int h, uint8_t colour) {
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) {
        if (x + c < kW && y + r < kH) pixels[(y + r) * kW + x + c] = colour;
      }
    }
  }
};

class VesaLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(VesaLayouts, PrimitivesMatchTheModelEverywhere) {
  StartMachine(GetParam());
  Model model;
  // A fixed seed keeps every run and failure the same; the first draw makes about one source byte
  // in four 0, so masked puts leave holes.
  std::mt19937 random(1234);
  std::vector<uint8_t> source(kW * kH);
  for (auto& v : source) v = static_cast<uint8_t>(random() % 4 == 0 ? 0 : random() % 256);
  std::vector<uint8_t> readBack(kW * kH);
  // Four hundred steps cycle put, masked put, fill and read back; widths up to 700 and heights up
  // to 200 make many rectangles cross the right or bottom edge and a bank boundary.
  for (int i = 0; i < 400; ++i) {
    const int x = static_cast<int>(random() % kW);
    const int y = static_cast<int>(random() % kH);
    const int w = 1 + static_cast<int>(random() % 700);
    const int h = 1 + static_cast<int>(random() % 200);
    switch (i % 4) {
      case 0:
        vesa::PutImageRect(source.data(), x, y, w, h, kW);
        model.Put(source.data(), x, y, w, h, kW, false);
        break;
      case 1:
        // The model reads the masked source with stride kW, so the masked put is expected to step
        // its source rows by the screen width.
        vesa::PutMaskedRect(source.data(), x, y, w, h);
        model.Put(source.data(), x, y, w, h, kW, true);
        break;
      case 2: {
        const auto colour = static_cast<uint8_t>(random() % 256);
        vesa::FillRect(x, y, w, h, colour);
        model.Fill(x, y, w, h, colour);
        break;
      }
      case 3: {
        // Read a block back and check it against the model, row stride = requested width.
        vesa::GetScreenRect(readBack.data(), x, y, w, h);
        // The read-back rows are packed w bytes apart; clipped columns and rows are not compared.
        for (int r = 0; r < h && y + r < kH; ++r) {
          for (int c = 0; c < w && x + c < kW; ++c) {
            ASSERT_EQ(readBack[r * w + c], model.pixels[(y + r) * kW + x + c])
                << "read at " << x + c << "," << y + r;
          }
        }
        break;
      }
    }
  }
  // The final full compare also catches writes outside every region that was read back.
  for (int p = 0; p < kW * kH; ++p) {
    ASSERT_EQ(Screen()[p], model.pixels[p]) << "pixel " << p % kW << "," << p / kW;
  }
}

TEST_P(VesaLayouts, FullScreenBlitCopiesEveryByte) {
  StartMachine(GetParam());
  std::vector<uint8_t> image(kW * kH);
  // The row term makes equal columns differ from row to row, so a row landed in a wrong bank
  // shows; the cast wraps the sum to a byte.
  for (int p = 0; p < kW * kH; ++p) image[p] = static_cast<uint8_t>(p * 7 + p / kW);
  vesa::BlitFullScreen(image.data());
  for (int p = 0; p < kW * kH; ++p) ASSERT_EQ(Screen()[p], image[p]) << p;
}

// Granularities from 64 KB down to 1 KB, some with window B on; cases are named by index.
INSTANTIATE_TEST_SUITE_P(Granularities, VesaLayouts,
                         ::testing::Values(Layout{64, 0}, Layout{64, 1}, Layout{32, 0},
                                           Layout{16, 1}, Layout{4, 0}, Layout{4, 1}, Layout{1, 0}),
    [](const auto& param) { return std::to_string(param.index); });

// Row 102 starts at 102 * 640 = 65,280, so its bytes from x = 256 on lie in the second 64 KB bank.
// The first fill (row 400, offset 256,000, bank 3) leaves the window elsewhere, so both banks of
// row 102 must be selected.
TEST(VesaBanks, RowAcrossTheFirstBankBoundaryTakesTwoSelections) {
  StartMachine({64, 0});
  vesa::FillRect(0, 400, 10, 1, 1);  // leave the window on another bank first
  const int before = vbe::BankCallCount();
  vesa::FillRect(0, 102, 640, 1, 9);  // offset 65,536 is x = 256 of this row
  EXPECT_EQ(vbe::BankCallCount() - before, 2);
  for (int x = 0; x < kW; ++x) ASSERT_EQ(Screen()[102 * kW + x], 9) << x;
  // Offsets 65,279 and 65,920, the bytes just before and after the row, stay 0.
  EXPECT_EQ(Screen()[101 * kW + 639], 0);
  EXPECT_EQ(Screen()[103 * kW], 0);
}

// The same two selections as above, each also setting window B: 2 × 2 = 4 calls.
TEST(VesaBanks, WindowBFollowsWindowA) {
  StartMachine({64, 1});
  vesa::FillRect(0, 400, 10, 1, 1);
  const int before = vbe::BankCallCount();
  vesa::FillRect(0, 102, 640, 1, 9);
  EXPECT_EQ(vbe::BankCallCount() - before, 4);  // each selection sets both windows
}

// Both fills end below row 70, offset 44,800, inside bank 0: after row 400's bank 3 one selection
// serves both.
TEST(VesaBanks, TwoDrawsInOneBankMakeOneCall) {
  StartMachine({64, 0});
  vesa::FillRect(0, 400, 10, 1, 1);
  const int before = vbe::BankCallCount();
  vesa::FillRect(10, 10, 20, 20, 3);
  vesa::FillRect(50, 50, 20, 20, 4);
  EXPECT_EQ(vbe::BankCallCount() - before, 1);
}

// result is 1 when nothing is drawn.
struct ClipCase {
  int x, y, w, h;
  int result;      // PutImageRect's result
  int drawnWidth;  // pixels set in the first row
};

class VesaClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(VesaClipping, ClipsAtTheRightAndBottomEdges) {
  StartMachine({64, 0});
  const ClipCase c = GetParam();
  std::vector<uint8_t> source(kW * kH, 5);
  EXPECT_EQ(vesa::PutImageRect(source.data(), c.x, c.y, c.w, c.h, kW), c.result);
  int drawn = 0;
  for (int p = 0; p < kW * kH; ++p) drawn += Screen()[p] == 5;
  // Drawn rows stop at the bottom edge. Example: y = 479, h = 9 gives min(9, 1) = 1 row of 640
  // pixels.
  const int rows = c.result == 1 ? 0 : std::min(c.h, kH - c.y);
  EXPECT_EQ(drawn, c.drawnWidth * rows);
}

// 639 + 16 keeps one column; 630, 470 keeps 10 × 10 = 100 pixels; x = 640, y = 480 or w = 0 draw
// nothing and return 1.
INSTANTIATE_TEST_SUITE_P(Edges, VesaClipping,
                         ::testing::Values(ClipCase{639, 0, 16, 1, 0, 1},     // one pixel left
                                           ClipCase{640, 0, 16, 1, 1, 0},     // off the screen
                                           ClipCase{0, 480, 5, 5, 1, 0},      // below the screen
                                           ClipCase{630, 470, 16, 16, 0, 10}, // the pointer corner
                                           ClipCase{0, 0, 0, 5, 1, 0},        // empty
                                           ClipCase{0, 479, 640, 9, 0, 640}),
    [](const auto& param) { return std::to_string(param.index); });

// A 4 KB granularity gives many bank steps. Columns 600..639 get x + y, one pixel per fill; the
// saved block keeps stride 64 though only its first 30 columns lie on screen, and putting it back
// after blanking the area must restore every visible pixel.
TEST(VesaRects, ClippedSaveAndRestoreRoundTrip) {
  StartMachine({4, 0});
  for (int y = 0; y < kH; ++y) {
    for (int x = 600; x < kW; ++x) vesa::FillRect(x, y, 1, 1, static_cast<uint8_t>(x + y));
  }
  std::vector<uint8_t> saved(64 * 20, 0xEE);
  vesa::GetScreenRect(saved.data(), 610, 100, 64, 20);  // 30 columns are off the screen
  EXPECT_EQ(saved[0], static_cast<uint8_t>(610 + 100));
  EXPECT_EQ(saved[64], static_cast<uint8_t>(610 + 101));  // rows keep the asked-for stride
  EXPECT_EQ(saved[30], 0xEE);                             // the clipped part is untouched
  vesa::FillRect(600, 90, 40, 40, 0);
  vesa::PutImageRect(saved.data(), 610, 100, 64, 20, 64);
  for (int y = 100; y < 120; ++y) {
    for (int x = 610; x < kW; ++x) ASSERT_EQ(Screen()[y * kW + x], static_cast<uint8_t>(x + y));
  }
}

TEST(VesaPalette, EntriesAreSixBitDacValues) {
  StartMachine({64, 0});
  vesa::SetPaletteEntry(21, 255, 128, 3);
  // 255 >> 2 = 63 shows as 255; 128 >> 2 = 32 shows as 130; 3 >> 2 = 0.
  EXPECT_EQ(hostdisplay::DacColour(21), 0xFF8200u);
  // A read index written at 0x3C7 makes the next three reads of 0x3C9 return red, green and blue,
  // each in the DAC's six bits.
  vga::OutPort(0x3C7, 21);
  EXPECT_EQ(vga::InPort(0x3C9), 63);
  EXPECT_EQ(vga::InPort(0x3C9), 32);
  EXPECT_EQ(vga::InPort(0x3C9), 0);
}

TEST(VesaRetrace, WaitFrameWaitsForExactlyOneRetrace) {
  StartMachine({64, 0});
  machine::InstallRetraceWait(nullptr);
  const uint64_t before = machine::FrameCount();
  vesa::WaitFrame();
  vesa::WaitFrame();
  EXPECT_EQ(machine::FrameCount() - before, 2u);
}

// The card's memory is reported as configured, and as 0 with VBE off; the settings are reset
// before mode 0x101 is removed, so only the missing mode makes the query fail.
TEST(VesaMemory, ReportsTheCardsMemoryOrNothing) {
  machine::Settings settings;
  settings.vramKB = 512;
  machine::Configure(settings);
  video::Reset();
  EXPECT_EQ(vesa::VesaMemoryKB(), 512);
  settings.vbe = 0;
  machine::Configure(settings);
  video::Reset();
  EXPECT_EQ(vesa::VesaMemoryKB(), 0);
  settings = machine::Settings{};
  settings.mode101 = 0;
  machine::Configure(settings);
  video::Reset();
  EXPECT_EQ(vesa::QueryVesaMode(), -1);
}

}  // namespace

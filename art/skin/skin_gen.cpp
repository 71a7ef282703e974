// skin_gen: draws the two skin pictures and writes them as PCX files, the layout header with
// the two data distances the program seeks by, the desktop icons, and PNG previews for review.
//   skin_gen FONT_TXT PALETTE_TXT OUT_DIR PREVIEW_DIR
#include <cstdio>
#include <string>

#include "art/skin/files.h"
#include "art/skin/icon.h"
#include "art/skin/pictures.h"
#include "art/skin/preview.h"

namespace {

// Prints the message to stderr under the tool's name and returns 1, so main can return its result
// straight as the exit status.
int Fail(const std::string& what) {
  std::fprintf(stderr, "skin_gen: %s\n", what.c_str());
  return 1;
}

std::string LayoutHeader(size_t mainSize, size_t dialogSize) {
  // The main skin's data runs to the end through the dialog file after it, so its distance spans
  // both sizes less the 128-byte PCX header; with main 30000 and dialog 10000 bytes this gives
  // 39872 and 9872.
  const size_t mainDistance = mainSize + dialogSize - 128;
  const size_t dialogDistance = dialogSize - 128;
  return "#pragma once\n"
         "// Made by skin_gen: the distances from the first RLE byte of each appended skin to the\n"
         "// end of the executable (main " + std::to_string(mainSize) + " bytes, dialog " +
         std::to_string(dialogSize) + " bytes).\n"
         "#include <cstdint>\n\n"
         "namespace skinlayout {\n\n"
         "constexpr int32_t kMainSkinDataDistance = " + std::to_string(mainDistance) + ";\n"
         "constexpr int32_t kDialogSkinDataDistance = " + std::to_string(dialogDistance) + ";\n\n"
         "}  // namespace skinlayout\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Fail("usage: skin_gen FONT_TXT PALETTE_TXT OUT_DIR PREVIEW_DIR");
  const std::string outDir = argv[3];
  const std::string previewDir = argv[4];

  // Static storage keeps the font alive for the whole run, since UseFont is handed only its
  // address.
  static fontsource::Font font;
  std::string error;
  if (!fontsource::ParseFile(argv[1], &font, &error)) return Fail(std::string(argv[1]) + ": " + error);
  skinart::UseFont(&font);
  skinart::Palette palette{};
  if (!skinart::ReadPalette(argv[2], &palette, &error)) return Fail(error);

  skinart::Canvas mainSkin;
  skinart::DrawMainScreen(mainSkin);
  skinart::DrawMainHidden(mainSkin);
  skinart::Canvas dialogSkin;
  skinart::DrawDialogSkin(dialogSkin);

  // Checked after all drawing and before any file is written, so a label that does not fit leaves
  // no output behind.
  if (skinart::Misfits() > 0) return Fail("labels do not fit their places");

  const auto mainPcx = skinart::EncodePcx(mainSkin, palette);
  const auto dialogPcx = skinart::EncodePcx(dialogSkin, palette);
  if (!skinart::WriteFile(outDir + "/main.pcx", mainPcx)) return Fail("cannot write main.pcx");
  if (!skinart::WriteFile(outDir + "/dialog.pcx", dialogPcx)) return Fail("cannot write dialog.pcx");
  // The header text depends on both encoded sizes, so it can only be made after both pictures are
  // encoded; it is written only when its text differs from the file already there.
  if (!skinart::WriteFileIfChanged(outDir + "/skin_layout.h",
                                   LayoutHeader(mainPcx.size(), dialogPcx.size()))) {
    return Fail("cannot write skin_layout.h");
  }
  if (!skinart::WriteIcons(outDir + "/icons", palette)) return Fail("cannot write the icons");
  if (!skinart::WritePreviews(previewDir, mainSkin, dialogSkin, palette)) {
    return Fail("cannot write the previews in " + previewDir);
  }
  return 0;
}

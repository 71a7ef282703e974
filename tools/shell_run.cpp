// The DOS shell and the run command.
#include "base/buttons.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "tools/shell_run.h"

#include <cstdio>
#include <cstring>

#include "base/config.h"
#include "base/field_refusal.h"
#include "base/hit_table.h"
#include "panels/display.h"
#include "platform/console/programs.h"
#include "platform/machine/keyboard.h"
#include "screen/atlas.h"
#include "screen/colours.h"
#include "screen/font.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/skin.h"
#include "screen/vesa.h"
#include "tools/external.h"
#include "ui/frame.h"

namespace shellrun {
namespace {

constexpr skin::Rect kRunButton = atlas::GridButton(4, 2);
constexpr skin::Rect kShellButton = atlas::GridButton(4, 3);

constexpr int kEsc = 27, kEnter = 13, kBackspace = 8;

// The words of the typed command line, split for the program start: ten slots of 20 bytes and
// the argument vector point into them, so they outlive the split; off the stack.
Words gWords;

// The dialog: the area under it lies in the save buffer after the room of a whole screen, which
// the text mode of the started program takes.
constexpr int32_t kX = 120, kY = 220, kW = 400, kH = 69;
constexpr int32_t kSaveAt = vesa::kScreenBytes;
constexpr int32_t kFieldX = 212, kFieldY = 264, kFieldW = 293, kFieldH = 12;
constexpr int32_t kButtonX = 127, kAcceptY = 227, kCancelY = 256;
constexpr hittable::HitRegion kButtons[] = {{1, kButtonX, kAcceptY, 69, 25},
                                           {2, kButtonX, kCancelY, 69, 25},
                                           {hittable::kEnd, 0, 0, 0, 0}};

// The middle of the frame, x 220 to 489, band by band from the top.
struct Band {
  int32_t y, h;
  uint8_t colour;
};
constexpr Band kBands[] = {{220, 1, 5},  {221, 1, 21}, {222, 2, 40},  {224, 37, 32},
                           {261, 2, 26}, {263, 13, colour::kBlack}, {276, 2, 40},
                           {278, 7, 32}, {285, 2, 26}, {287, 1, 21},  {288, 1, 5}};

// Every printable character of the code page: the blank, the signs (the star too: with no
// shell between, it reaches the program as itself), digits, letters of either case.
bool Typeable(int c) { return (c >= ' ' && c <= '~') || (c >= 0x80 && c <= 0xFF); }

void DrawField(const char* text) {
  frame::DrawCaretField(text, skin::Rect{kFieldX, kFieldY, kFieldW, kFieldH}, kFieldX, kFieldY);
}

void DrawDialog() {
  mouse::HideCursor();
  skin::Put(skin::kMain, atlas::kRunBoxLeft, kX, kY);
  skin::Put(skin::kMain, atlas::kRunBoxRight, 490, kY);
  for (const Band& b : kBands) vesa::FillRect(220, b.y, 270, b.h, b.colour);
  skin::Put(skin::kMain, atlas::kCommandLineText, 300, 238);
  DrawField("");
}

void PressDialogButton(int32_t y) {
  mouse::HideCursor();
  skin::PutMasked(skin::kMain, atlas::kDialogButtonPressed, kButtonX, y);
}

// The dialog loop; true with a text to run.
bool RunDialog(char* text) {
  for (;;) {
    if (keyboard::KeyWaiting()) {
      const int key = keyboard::ReadWholeKey();
      if (key == kEsc) return false;
      if (key == keyboard::kRefused) {
        fieldrefusal::Refuse(skin::Rect{kFieldX, kFieldY, kFieldW, kFieldH});
        DrawField(text);
      } else if (key != 0) {  // an extended key is ignored
        const KeyResult r = RunKey(text, key);
        DrawField(text);
        if (r == kAccept) return text[0] != '\0';
      }
    }
    modal::Pass();
    const mouse::Input& input = mouse::State();
    const int32_t id = hittable::HitTest(kButtons, input.x, input.y);
    if (input.buttons == 1 && id == 1) {
      PressDialogButton(kAcceptY);
      return text[0] != '\0';
    }
    if (input.buttons == 1 && id == 2) {
      PressDialogButton(kCancelY);
      return false;
    }
    if (input.buttons == 2 || quit::HostClosing()) return false;
  }
}

// The line split for the program it names: a Linux program from the search path gets the
// words of a shell, a DOS program its line parted at the blanks. nullptr, or the message that
// stops it.
const char* SplitForProgram(const char* text, Words* words) {
  static Words shellWords;  // off the stack, as the words themselves
  const ShellSplit shell = SplitShellWords(text, &shellWords);
  const bool dosFits = SplitWords(text, words);
  const char* program = shell == ShellSplit::kDone ? shellWords.word[0] : words->word[0];
  if (!programs::RunsFromHostPath(program)) {
    return dosFits ? nullptr : "Error: Command line does not fit (10 words, 19 characters each)!";
  }
  if (shell == ShellSplit::kOpenQuote) return "Error: A quote is not closed!";
  if (shell == ShellSplit::kTooBig) {
    return "Error: Command line does not fit (10 words, 19 characters each)!";
  }
  *words = shellWords;
  return nullptr;
}

// The message for a program that could not be started, naming it when it has a name.
const char* CantRun(const char* program, char* out, int32_t size) {
  if (program[0] == '\0') return "Error: Can't run specified program!";
  std::snprintf(out, static_cast<size_t>(size), "Error: Can't run specified program \"%.30s\"!",
                program);
  return out;
}

// The words started as a program: -1 when it could not be started.
int RunWords(const Words& words) {
  const char* args[kMaxWords];
  for (int32_t i = 1; i < words.count; ++i) args[i - 1] = words.word[i];
  external::EnterTextMode();
  mouse::RestoreMouse();
  const int result = programs::StartAndWait(words.word[0], args, words.count - 1);
  mouse::SetupMouse(config::settings.xspeed, config::settings.yspeed);
  external::PressAnyKey("Press any key...\n");
  mouse::ReturnToGraphics();
  return result;
}

}  // namespace

KeyResult RunKey(char* text, int key) {
  const size_t length = std::strlen(text);
  if (key == kEnter) return kAccept;
  if (key == kBackspace) {
    if (length > 0) text[length - 1] = '\0';
  } else if (Typeable(key) && length < static_cast<size_t>(kMaxText)) {
    text[length] = static_cast<char>(key);
    text[length + 1] = '\0';
  }
  return kKeep;
}

bool SplitWords(const char* text, Words* out) {
  out->count = 1;
  int32_t length = 0;
  out->word[0][0] = '\0';
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == ' ') {
      if (out->count == kMaxWords) return false;
      out->word[out->count++][0] = '\0';
      length = 0;
      continue;
    }
    if (length + 1 >= kWordBytes) return false;
    char* word = out->word[out->count - 1];
    word[length++] = *p;
    word[length] = '\0';
  }
  return true;
}

namespace {

// The shell's word being built: characters go into the current slot, a word begins at the first
// character of a word (even an empty quoted one), a blank outside quotes ends it.
struct ShellWords {
  Words* out;
  bool inWord = false;
  bool fits = true;
  void Begin() {
    if (inWord) return;
    if (out->count == kMaxWords) {
      fits = false;
      return;
    }
    out->word[out->count++][0] = '\0';
    inWord = true;
  }
  void Put(char c) {
    Begin();
    if (!fits) return;
    char* word = out->word[out->count - 1];
    const size_t length = std::strlen(word);
    if (length + 1 >= static_cast<size_t>(kWordBytes)) {
      fits = false;
      return;
    }
    word[length] = c;
    word[length + 1] = '\0';
  }
};

}  // namespace

ShellSplit SplitShellWords(const char* text, Words* out) {
  out->count = 0;
  ShellWords words{out};
  // A word store found full stops the walk before it looks at the next character.
  for (const char* p = text; words.fits && *p != '\0'; ++p) {
    if (*p == ' ') {
      words.inWord = false;
    } else if (*p == '\\') {
      words.Put(p[1] != '\0' ? *++p : '\\');
    } else if (*p == '\'') {
      words.Begin();
      for (++p; words.fits && *p != '\''; ++p) {
        if (*p == '\0') return ShellSplit::kOpenQuote;
        words.Put(*p);
      }
    } else if (*p == '"') {
      words.Begin();
      for (++p; words.fits && *p != '"'; ++p) {
        if (*p == '\0') return ShellSplit::kOpenQuote;
        if (*p == '\\' && p[1] != '\0' && std::strchr("\"\\$`", p[1]) != nullptr) ++p;
        words.Put(*p);
      }
    } else {
      words.Put(*p);
    }
  }
  if (!words.fits) return ShellSplit::kTooBig;
  if (out->count == 0) out->word[out->count++][0] = '\0';  // no program: none to start
  return ShellSplit::kDone;
}

void ShellCommand() {
  buttons::PressGridButton(kShellButton);
  modal::WaitNoButtons();
  const char* shell = config::settings.SHELL;
  int result = -1;
  if (config::FileExists(shell)) {
    external::EnterTextMode();
    doscon::Write("Type EXIT to return.\n\n");
    result = external::StartWithMouse(shell);
    external::BackToGraphics();
  }
  mouse::HideCursor();
  if (result == -1) statusline::ShowMessage("Error: Can't run specified dos interpreter! Edit options.");
  buttons::ReleaseGridButton(kShellButton);
}

void RunCommand() {
  buttons::PressGridButton(kRunButton);
  modal::WaitNoButtons();
  uint8_t* save = vesa::SaveBuffer() + kSaveAt;
  mouse::HideCursor();
  vesa::GetScreenRect(save, kX, kY, kW, kH);
  DrawDialog();
  char text[kMaxText + 1] = "";
  const bool accepted = RunDialog(text);
  modal::WaitNoButtons();
  Words& words = gWords;
  const char* message = accepted ? SplitForProgram(text, &words) : nullptr;
  char notRun[80];
  bool ran = false;
  if (accepted && message == nullptr) {
    ran = RunWords(words) != -1;
    if (!ran) message = CantRun(words.word[0], notRun, sizeof notRun);
  }
  mouse::HideCursor();
  vesa::PutImageRect(save, kX, kY, kW, kH, kW);
  // After the dialog is gone, so the panels drawn anew are not covered by its old background.
  if (ran) display::RereadBothPanels();
  if (message != nullptr) statusline::ShowMessage(message);
  buttons::ReleaseGridButton(kRunButton);
}

}  // namespace shellrun

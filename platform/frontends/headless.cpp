// The headless front end: no window and a virtual clock. The script is the user: every vertical
// retrace the program waits for is one frame, and between frames the script's commands apply
// their input, read the screen and check it. The same script on the same files gives the same
// pixels.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "font/font_source.h"
#include "platform/frontends/frontend.h"
#include "platform/frontends/png_write.h"
#include "platform/machine/display.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "platform/machine/text_screen.h"
#include "platform/text/code_page.h"
#include "platform/text/glyph_reader.h"
#include "platform/text/utf8.h"
#include "platform/text/window_title.h"

namespace frontend {
namespace {

constexpr int kExitScriptError = 2;
constexpr int kExitExpectation = 3;
// The status line's text: from the message origin to the right end of the area (18, 1, 575, 15).
constexpr int kStatusX = 23;
constexpr int kStatusY = 3;
constexpr int kStatusWidth = 18 + 575 - kStatusX;
constexpr int kDefaultWaitFrames = 2000;
constexpr int kQuitFrameLimit = 100000;

enum class Op { kFrames, kMouse, kPress, kRelease, kKey, kKeyAtPeek, kScreenshot, kStatus, kText,
                kConsole, kExpectStatus, kWaitStatus, kTitle, kQuit, kWheel };

struct Command {
  Op op;
  int a = 0, b = 0, c = 0;
  std::string text;
  int line = 0;
};

struct Runner {
  std::vector<Command> commands;
  size_t next = 0;
  int framesLeft = 0;
  bool waitingForStatus = false;
  int waitFramesLeft = 0;
  // Typed keys wait here while the BIOS buffer is full.
  struct PendingKey {
    uint16_t code;
    uint8_t shift;
    uint32_t character;  // of a character the code page lacks
  };
  std::vector<PendingKey> pendingKeys;
  size_t pendingAt = 0;
  // "key-at-peek": a key that arrives at the program's n'th look at the keyboard, frames passing
  // or not, as a key pressed while a command is busy does.
  int peeksLeft = 0;
  uint16_t peekKey = 0;
  uint8_t peekShift = 0;
  int framesAfterQuit = 0;
  int scale = 1;  // screenshots are drawn this many times larger, as a window of --scale shows them
};

Runner gRunner;

// UTF-8 text from the script as code points; an invalid byte as utf8::kInvalid, which no key has.
std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t at = 0; at < text.size();) {
    const utf8::Decoded c = utf8::Decode(std::string_view(text).substr(at));
    at += c.length;
    out.push_back(c.codepoint);
  }
  return out;
}

// Text read back from the screen: the screen font's codes, and the sequences of characters drawn
// from the fallback fonts. The skin font's cell 31 is the caret of input fields, not a
// character: it reads as '_'.
std::string ReadBackToUtf8(const char* text) {
  constexpr uint8_t kCaret = 31;
  std::string out;
  for (std::string_view rest(text); !rest.empty();) {
    const codepage::TextChar c = codepage::NextChar(rest);
    const auto byte = static_cast<uint8_t>(rest[0]);
    rest.remove_prefix(c.length);
    const uint32_t u = c.foreign ? c.codepoint : byte == kCaret ? '_' : codepage::FontCharacter(byte);
    utf8::Append(u, &out);
  }
  return out;
}

std::string ReadCells(int x, int y, int n) {
  if (!hostdisplay::GraphicsMode() || n <= 0) return std::string();
  std::vector<char> cells(static_cast<size_t>(n) * codepage::kForeignBytes + 1);
  glyphread::ReadCells(hostdisplay::VideoMemory(), x, y, n, cells.data(), static_cast<int>(cells.size()));
  return ReadBackToUtf8(cells.data());
}

// The status line as last read, with the pixels of its strip and the code page then:
// "wait-status" asks every frame, and reading glyphs costs far more than a frame of most
// commands, so the line is read again only when a pixel of its strip or the code page changed.
struct StatusRead {
  bool valid = false;
  int codePage = 0;
  std::vector<uint8_t> strip;
  std::string text;
};
StatusRead gStatusRead;

// Pieces of a message may be drawn at any x, so the status line is read at every pixel offset.
std::string StatusText() {
  if (!hostdisplay::GraphicsMode()) return std::string();
  const uint8_t* strip = hostdisplay::VideoMemory() + static_cast<size_t>(kStatusY) * hostdisplay::kWidth;
  const size_t stripBytes = static_cast<size_t>(fontsource::kGlyphHeight) * hostdisplay::kWidth;
  if (gStatusRead.valid && gStatusRead.codePage == codepage::Current() &&
      std::memcmp(gStatusRead.strip.data(), strip, stripBytes) == 0) {
    return gStatusRead.text;
  }
  char text[kStatusWidth * codepage::kForeignBytes + 1];
  glyphread::ReadLine(hostdisplay::VideoMemory(), kStatusX, kStatusY, kStatusWidth, text,
                      static_cast<int>(sizeof text));
  gStatusRead.strip.assign(strip, strip + stripBytes);
  gStatusRead.text = ReadBackToUtf8(text);
  gStatusRead.codePage = codepage::Current();
  gStatusRead.valid = true;
  return gStatusRead.text;
}

bool ParseInts(std::istringstream& in, int count, int* values) {
  for (int i = 0; i < count; ++i) {
    if (!(in >> values[i])) return false;
  }
  return true;
}

// One script line being read: its words after the command's name, the whole text, and where the
// commands it makes go.
struct Line {
  std::istringstream& words;
  const std::string& text;
  const std::string& name;  // the command's name as written
  int number;
  std::vector<Command>* out;
  void Add(Op op, int a = 0, int b = 0, int c = 0, std::string s = std::string()) const {
    out->push_back({op, a, b, c, std::move(s), number});
  }
  // The rest of the line after the command's name, without its one separating blank.
  [[nodiscard]] std::string Rest() const {
    const size_t start = text.find(name) + name.size();
    return start < text.size() ? text.substr(start + 1) : std::string();
  }
};

// A command's action: reads its arguments and adds its commands; "" or the error message.
using Action = std::string (*)(const Line& line);

void AddClick(const Line& line, int x, int y, int buttons) {
  line.Add(Op::kMouse, x, y);
  line.Add(Op::kPress, buttons);
  line.Add(Op::kFrames, 3);
  line.Add(Op::kRelease);
  line.Add(Op::kFrames, 3);
}

std::string Frames(const Line& line) {
  int v[1] = {};
  if (!ParseInts(line.words, 1, v) || v[0] < 0) return "frames needs a count";
  line.Add(Op::kFrames, v[0]);
  return "";
}

std::string Mouse(const Line& line) {
  int v[2] = {};
  if (!ParseInts(line.words, 2, v)) return "mouse needs X Y";
  line.Add(Op::kMouse, v[0], v[1]);
  return "";
}

std::string Press(const Line& line) {
  std::string which;
  line.words >> which;
  const int buttons = which == "left" ? 1 : which == "right" ? 2 : which == "both" ? 3 : 0;
  if (buttons == 0) return "press takes left, right or both";
  line.Add(Op::kPress, buttons);
  return "";
}

// click and dblclick: the left button, or for click the right one when asked.
std::string Click(const Line& line) {
  int v[2] = {};
  if (!ParseInts(line.words, 2, v)) return line.name + " needs X Y";
  std::string which;
  line.words >> which;
  const bool twice = line.name == "dblclick";
  if (!which.empty() && (which != "right" || twice)) return "unexpected '" + which + "'";
  const int buttons = which == "right" ? 2 : 1;
  AddClick(line, v[0], v[1], buttons);
  if (twice) AddClick(line, v[0], v[1], buttons);
  return "";
}

std::string Wheel(const Line& line) {
  int v[1] = {};
  if (!ParseInts(line.words, 1, v)) return "wheel needs a count of notches";
  line.Add(Op::kWheel, v[0]);
  return "";
}

std::string Key(const Line& line) {
  std::string name;
  line.words >> name;
  uint16_t code = 0;
  uint8_t shift = 0;
  if (!keycodes::ByName(name.c_str(), &code, &shift)) return "unknown key '" + name + "'";
  line.Add(Op::kKey, code, shift);
  return "";
}

std::string KeyAtPeek(const Line& line) {
  int v[1] = {};
  std::string name;
  if (!ParseInts(line.words, 1, v) || v[0] < 1 || !(line.words >> name)) {
    return "key-at-peek needs a count and a key";
  }
  uint16_t code = 0;
  uint8_t shift = 0;
  if (!keycodes::ByName(name.c_str(), &code, &shift)) return "unknown key '" + name + "'";
  line.Add(Op::kKeyAtPeek, v[0], code, shift);
  return "";
}

// As the window types: a character code page 437 lacks arrives as the refusal.
std::string Type(const Line& line) {
  for (uint32_t u : DecodeUtf8(line.Rest())) {
    const uint16_t code = keycodes::ForTyped(u);
    line.Add(Op::kKey, code, 0, code == keycodes::kRefusedCharacter && u != utf8::kInvalid ? static_cast<int>(u) : 0);
  }
  return "";
}

std::string Screenshot(const Line& line) {
  const std::string path = line.Rest();
  if (path.empty()) return "screenshot needs a file name";
  line.Add(Op::kScreenshot, 0, 0, 0, path);
  return "";
}

std::string Text(const Line& line) {
  int v[3] = {};
  if (!ParseInts(line.words, 3, v) || v[2] < 0 || v[2] > 80) return "text needs X Y N";
  line.Add(Op::kText, v[0], v[1], v[2]);
  return "";
}

std::string ExpectStatus(const Line& line) {
  line.Add(Op::kExpectStatus, 0, 0, 0, line.Rest());
  return "";
}

// The text runs to the end of the line; a trailing number is the frame limit.
std::string WaitStatus(const Line& line) {
  std::string text = line.Rest();
  int limit = kDefaultWaitFrames;
  const size_t space = text.find_last_of(' ');
  if (space != std::string::npos) {
    const std::string tail = text.substr(space + 1);
    if (!tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos) {
      limit = std::atoi(tail.c_str());
      text = text.substr(0, space);
    }
  }
  line.Add(Op::kWaitStatus, limit, 0, 0, text);
  return "";
}

template <Op kOp>
std::string Plain(const Line& line) {
  line.Add(kOp);
  return "";
}

struct ScriptCommand {
  const char* name;
  const char* arguments;  // their shape, as the usage shows it
  const char* what;
  Action action;
};

constexpr ScriptCommand kCommands[] = {
    {"frames", "N", "let N frames pass", Frames},
    {"mouse", "X Y", "move the pointer", Mouse},
    {"press", "left|right|both", "hold mouse buttons down", Press},
    {"release", "", "let the buttons go", Plain<Op::kRelease>},
    {"click", "X Y [right]", "click there (3 frames down, 3 up)", Click},
    {"dblclick", "X Y", "click there twice", Click},
    {"wheel", "N", "turn the mouse wheel N notches (negative: up)", Wheel},
    {"key", "NAME", "press a key (Esc, Enter, F1, KP_Up, Ctrl+R, Ctrl+Shift+End, a character...)",
     Key},
    {"key-at-peek", "N NAME", "the key arrives at the program's N'th look at the keyboard",
     KeyAtPeek},
    {"type", "TEXT", "type the rest of the line", Type},
    {"screenshot", "FILE", "write the screen as a PNG picture", Screenshot},
    {"status", "", "print the status line", Plain<Op::kStatus>},
    {"text", "X Y N", "print N character cells read from the screen", Text},
    {"console", "", "print the text console", Plain<Op::kConsole>},
    {"expect-status", "TEXT", "stop with status 3 unless the status line reads TEXT",
     ExpectStatus},
    {"wait-status", "TEXT [MAXFRAMES]", "wait until the status line reads TEXT", WaitStatus},
    {"title", "", "print the window title the program has set", Plain<Op::kTitle>},
    {"quit", "", "ask the program to end, as the window's close does", Plain<Op::kQuit>},
};

int ScriptError(const std::string& file, int line, const std::string& message) {
  std::fprintf(stderr, "zephanor: %s:%d: %s\n", file.c_str(), line, message.c_str());
  return -1;
}

// Runs one line's command; "" or the error message.
std::string ParseLine(const std::string& text, int number, std::vector<Command>* out) {
  std::istringstream words(text);
  std::string name;
  words >> name;
  for (const ScriptCommand& command : kCommands) {
    if (name == command.name) return command.action(Line{words, text, name, number, out});
  }
  return "unknown command '" + name + "'";
}

int ParseScript(const std::string& file, std::vector<Command>* out) {
  std::ifstream in(file);
  if (!in) return ScriptError(file, 0, "cannot read the script");
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    if (const std::string error = ParseLine(line.substr(first), number, out); !error.empty()) {
      return ScriptError(file, number, error);
    }
  }
  return 0;
}

[[noreturn]] void EndRun(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

void FailExpectation(const Command& command, const std::string& seen) {
  std::fprintf(stderr, "zephanor: script line %d: expected status '%s', the status line reads '%s'\n",
               command.line, command.text.c_str(), seen.c_str());
  EndRun(kExitExpectation);
}

void OnPeek() {
  if (gRunner.peeksLeft > 0 && --gRunner.peeksLeft == 0) {
    kbd::HostPush(gRunner.peekKey, gRunner.peekShift);
  }
}

void FeedKeys() {
  while (gRunner.pendingAt < gRunner.pendingKeys.size() && kbd::Count() < kbd::kBufferSlots) {
    const Runner::PendingKey& key = gRunner.pendingKeys[gRunner.pendingAt++];
    kbd::HostPush(key.code, key.shift, key.character);
  }
}

// The picture shown, scaled by the runner's scale, written as a PNG file.
void Screenshot(const Command& c) {
  std::vector<uint32_t> rgb(static_cast<size_t>(hostdisplay::kWidth) * hostdisplay::kHeight);
  hostdisplay::Snapshot(rgb.data());
  const int n = gRunner.scale;
  std::vector<uint32_t> big(rgb.size() * static_cast<size_t>(n * n));
  for (int y = 0; y < hostdisplay::kHeight * n; ++y) {
    for (int x = 0; x < hostdisplay::kWidth * n; ++x) {
      big[static_cast<size_t>(y) * hostdisplay::kWidth * n + x] =
          rgb[static_cast<size_t>(y / n) * hostdisplay::kWidth + x / n];
    }
  }
  if (pngout::Write(c.text.c_str(), big.data(), hostdisplay::kWidth * n, hostdisplay::kHeight * n) != 0) {
    std::fprintf(stderr, "zephanor: script line %d: cannot write %s\n", c.line, c.text.c_str());
    EndRun(1);
  }
}

// The text screen, a line a row without trailing blanks.
void PrintConsole() {
  for (int row = 0; row < textscreen::kRows; ++row) {
    std::string text;
    for (int column = 0; column < textscreen::kColumns; ++column) {
      utf8::Append(textscreen::At(column, row).codepoint, &text);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::printf("%s\n", text.c_str());
  }
}

// Runs one command that needs no frame to pass; frame-taking commands set the counters.
void Execute(const Command& c) {
  switch (c.op) {
    case Op::kFrames:
      gRunner.framesLeft = c.a;
      break;
    case Op::kMouse:
      mousedrv::HostPointerAt(c.a, c.b);
      break;
    case Op::kPress:
      mousedrv::HostButtons(c.a);
      break;
    case Op::kRelease:
      mousedrv::HostButtons(0);
      break;
    case Op::kWheel:
      mousedrv::HostWheel(c.a);
      break;
    case Op::kKey:
      gRunner.pendingKeys.push_back(
          {static_cast<uint16_t>(c.a), static_cast<uint8_t>(c.b), static_cast<uint32_t>(c.c)});
      FeedKeys();
      break;
    case Op::kKeyAtPeek:
      gRunner.peeksLeft = c.a;
      gRunner.peekKey = static_cast<uint16_t>(c.b);
      gRunner.peekShift = static_cast<uint8_t>(c.c);
      break;
    case Op::kScreenshot:
      Screenshot(c);
      break;
    case Op::kStatus:
      std::printf("status: %s\n", StatusText().c_str());
      break;
    case Op::kText:
      std::printf("%s\n", ReadCells(c.a, c.b, c.c).c_str());
      break;
    case Op::kConsole:
      PrintConsole();
      break;
    case Op::kExpectStatus: {
      const std::string seen = StatusText();
      if (seen != c.text) FailExpectation(c, seen);
      break;
    }
    case Op::kWaitStatus:
      gRunner.waitingForStatus = true;
      gRunner.waitFramesLeft = c.a;
      break;
    case Op::kTitle:
      std::printf("title: %s\n", windowtitle::Current().c_str());
      break;
    case Op::kQuit:
      machine::RequestQuit();
      break;
  }
  std::fflush(stdout);
}

// One vertical retrace: a frame has passed; apply the script up to the next command that wants
// frames to pass.
void OnRetrace() {
  machine::CountFrame();
  FeedKeys();
  if (gRunner.framesLeft > 0) --gRunner.framesLeft;
  if (gRunner.waitingForStatus) {
    const Command& c = gRunner.commands[gRunner.next - 1];
    if (StatusText() == c.text) {
      gRunner.waitingForStatus = false;
    } else if (--gRunner.waitFramesLeft <= 0) {
      FailExpectation(c, StatusText());
    }
  }
  while (gRunner.framesLeft == 0 && !gRunner.waitingForStatus) {
    if (gRunner.next >= gRunner.commands.size()) {
      // After "quit" the program ends by itself, as after the window's close.
      if (machine::QuitRequested() && ++gRunner.framesAfterQuit < kQuitFrameLimit) return;
      if (machine::QuitRequested()) {
        std::fprintf(stderr, "zephanor: the program did not end after quit\n");
        EndRun(1);
      }
      EndRun(0);
    }
    Execute(gRunner.commands[gRunner.next++]);
  }
}

}  // namespace

std::string ScriptUsage() {
  std::string text = "\nScript commands (one a line; # starts a comment):\n";
  for (const ScriptCommand& command : kCommands) {
    std::string form = std::string("  ") + command.name;
    if (command.arguments[0] != '\0') form.append(" ").append(command.arguments);
    constexpr size_t kColumn = 22;  // where the descriptions start
    if (form.size() < kColumn) {
      form.resize(kColumn, ' ');
    } else {
      form.append("\n").append(kColumn, ' ');
    }
    text.append(form).append(command.what).append("\n");
  }
  return text;
}

int RunHeadless(const hostoptions::HostOptions& options, Program program) {
  gRunner = Runner{};
  gRunner.scale = options.scale > 1 ? options.scale : 1;
  if (ParseScript(options.script, &gRunner.commands) != 0) return kExitScriptError;
  machine::InstallRetraceWait(OnRetrace);
  kbd::SetPeekHook(OnPeek);
  const int status = program();
  kbd::SetPeekHook(nullptr);
  // The program has ended: what is left of the script can still read the screen.
  gRunner.waitingForStatus = false;
  for (; gRunner.next < gRunner.commands.size(); ++gRunner.next) {
    const Command& c = gRunner.commands[gRunner.next];
    if (c.op == Op::kScreenshot || c.op == Op::kStatus || c.op == Op::kText ||
        c.op == Op::kConsole || c.op == Op::kExpectStatus || c.op == Op::kTitle) {
      Execute(c);
    }
  }
  std::fflush(stdout);
  return status;
}

}  // namespace frontend

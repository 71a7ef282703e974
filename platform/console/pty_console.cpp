// The text console: a child on a pseudo-terminal, its screen kept by libvterm and copied cell by
// cell into the machine's text screen, the BIOS keyboard buffer forwarded to it.
//
// Sections: colours (VGA attributes and terminal colours), the terminal (libvterm, its
// callbacks and the saved-cursor repair), the text screen in and out, keys, the child's life.
#include "platform/console/pty_console.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/text_screen.h"
#include "platform/text/code_page.h"
#include "platform/text/utf8.h"

extern char** environ;

namespace ptyconsole {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRows = textscreen::kRows;
constexpr int kColumns = textscreen::kColumns;
constexpr uint8_t kDefaultAttribute = 0x07;
// The child counts as waiting (and frames pass) after this much silence; before its first
// output it gets longer, so a slow start does not let a script run ahead of it.
constexpr milliseconds kQuiet{40};
constexpr milliseconds kFirstOutputGrace{1000};
constexpr int kPollMs = 16;                    // about one display refresh
constexpr milliseconds kDrainLimit{300};       // output still read after the child's end
constexpr milliseconds kHangupGrace{2000};     // after SIGHUP, then SIGKILL

// --- Colours ----------------------------------------------------------------------------------

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) against the VGA
// order (black, blue, green, cyan, red, magenta, brown, grey); the map is its own inverse.
constexpr std::array<uint8_t, 8> kAnsiVga{0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::array<uint32_t, 16> kVgaRgb{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

uint8_t NearestVga(uint8_t r, uint8_t g, uint8_t b) {
  uint8_t best = 0;
  long bestDistance = -1;
  for (uint8_t i = 0; i < 16; ++i) {
    const long dr = static_cast<long>((kVgaRgb[i] >> 16) & 0xFF) - r;
    const long dg = static_cast<long>((kVgaRgb[i] >> 8) & 0xFF) - g;
    const long db = static_cast<long>(kVgaRgb[i] & 0xFF) - b;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// --- The terminal -----------------------------------------------------------------------------

struct Terminal {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  VTermState* state = nullptr;
  bool damaged = false;
  VTermPos cursor{0, 0};
  bool cursorVisible = true;
  VTermPos altSavedCursor{0, 0};  // where the cursor was when the alternate screen began
  bool altSavedVisible = true;
  std::string toChild;  // bytes the terminal answers or keys produce, still to be written
};

Terminal gTerm;

int OnDamage(VTermRect, void*) {
  gTerm.damaged = true;
  return 1;
}

int OnMoveCursor(VTermPos pos, VTermPos, int visible, void*) {
  gTerm.cursor = pos;
  gTerm.cursorVisible = visible != 0;
  gTerm.damaged = true;
  return 1;
}

int OnTermProp(VTermProp prop, VTermValue* value, void*) {
  if (prop == VTERM_PROP_CURSORVISIBLE) {
    gTerm.cursorVisible = value->boolean != 0;
    gTerm.damaged = true;
  } else if (prop == VTERM_PROP_ALTSCREEN && value->boolean) {
    vterm_state_get_cursorpos(gTerm.state, &gTerm.altSavedCursor);
    gTerm.altSavedVisible = gTerm.cursorVisible;
  }
  return 1;
}

void OnOutput(const char* bytes, size_t length, void*) { gTerm.toChild.append(bytes, length); }

const VTermScreenCallbacks kScreenCallbacks = {
    OnDamage, nullptr, OnMoveCursor, OnTermProp, nullptr, nullptr, nullptr, nullptr,
};

void EnsureTerminal() {
  if (gTerm.vt != nullptr) return;
  gTerm.vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(gTerm.vt, 1);
  vterm_output_set_callback(gTerm.vt, OnOutput, nullptr);
  gTerm.state = vterm_obtain_state(gTerm.vt);
  gTerm.screen = vterm_obtain_screen(gTerm.vt);
  VTermColor fg, bg;
  vterm_color_rgb(&fg, 0xAA, 0xAA, 0xAA);
  vterm_color_rgb(&bg, 0, 0, 0);
  // 0.1 has no screen-level call for this; the state's must come before the reset.
  vterm_state_set_default_colors(gTerm.state, &fg, &bg);
  vterm_screen_set_callbacks(gTerm.screen, &kScreenCallbacks, nullptr);
  vterm_screen_enable_altscreen(gTerm.screen, 1);
  vterm_screen_reset(gTerm.screen, 1);
}

// libvterm keeps one saved-cursor slot for ESC 7 and for the alternate screen, so a program
// that saves its cursor on the alternate screen (nano) leaves it hidden at the top left when
// it switches back. The cursor remembered at the switch is put back after it.
void WriteToTerminal(const char* bytes, size_t length) {
  static constexpr std::string_view kLeaveAlt = "\x1b[?1049l";
  std::string_view rest(bytes, length);
  while (!rest.empty()) {
    const size_t at = rest.find(kLeaveAlt);
    const size_t take = at == std::string_view::npos ? rest.size() : at + kLeaveAlt.size();
    vterm_input_write(gTerm.vt, rest.data(), take);
    rest.remove_prefix(take);
    if (at != std::string_view::npos) {
      char repair[32];
      const int n = std::snprintf(repair, sizeof repair, "\x1b[%d;%dH\x1b[?25%c",
                                  gTerm.altSavedCursor.row + 1, gTerm.altSavedCursor.col + 1,
                                  gTerm.altSavedVisible ? 'h' : 'l');
      vterm_input_write(gTerm.vt, repair, static_cast<size_t>(n));
    }
  }
  vterm_screen_flush_damage(gTerm.screen);
}

// --- The text screen in and out ---------------------------------------------------------------

uint8_t CellColour(const VTermColor& colour, bool background) {
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) {
    return background ? 0 : 7;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
    const uint8_t idx = colour.indexed.idx;
    return idx < 8 ? kAnsiVga[idx] : static_cast<uint8_t>(kAnsiVga[idx - 8] + 8);
  }
  VTermColor rgb = colour;
  vterm_state_convert_color_to_rgb(gTerm.state, &rgb);
  return NearestVga(rgb.rgb.red, rgb.rgb.green, rgb.rgb.blue);
}

// The terminal's screen into the machine's text screen.
void CopyOut() {
  if (!gTerm.damaged) return;
  gTerm.damaged = false;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      if (vterm_screen_get_cell(gTerm.screen, VTermPos{row, column}, &cell) == 0) continue;
      uint32_t codepoint = cell.chars[0];
      if (codepoint < 0x20 || codepoint > 0x10FFFF) codepoint = ' ';
      uint8_t fg = CellColour(cell.fg, false);
      uint8_t bg = CellColour(cell.bg, true);
      if (cell.attrs.bold && fg < 8) fg = static_cast<uint8_t>(fg + 8);
      if (cell.attrs.reverse) std::swap(fg, bg);
      const uint8_t attribute = static_cast<uint8_t>((bg & 0x0F) << 4 | (fg & 0x0F));
      const textscreen::Cell now = textscreen::At(column, row);
      if (now.codepoint != codepoint || now.attribute != attribute) {
        textscreen::Put(column, row, textscreen::Cell{codepoint, attribute});
      }
    }
  }
  textscreen::SetCursor(gTerm.cursor.col, gTerm.cursor.row, gTerm.cursorVisible);
}

void AppendSgr(uint8_t attribute, std::string* out) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x0F;
  char sgr[24];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm",
                fg < 8 ? 30 + kAnsiVga[static_cast<size_t>(fg)] : 90 + kAnsiVga[static_cast<size_t>(fg - 8)],
                bg < 8 ? 40 + kAnsiVga[static_cast<size_t>(bg)] : 100 + kAnsiVga[static_cast<size_t>(bg - 8)]);
  *out += sgr;
}

// The terminal starts from what the text screen shows now (what the program printed before,
// or the blank screen of a fresh mode 3), so the child writes on where DOS output stopped.
void PrimeFromTextScreen() {
  EnsureTerminal();
  vterm_screen_reset(gTerm.screen, 1);
  gTerm.toChild.clear();
  std::string bytes;
  int current = -1;
  for (int row = 0; row < kRows; ++row) {
    int last = -1;
    for (int column = 0; column < kColumns; ++column) {
      const textscreen::Cell cell = textscreen::At(column, row);
      if (cell.codepoint != ' ' || cell.attribute != kDefaultAttribute) last = column;
    }
    if (last < 0) continue;
    char position[16];
    std::snprintf(position, sizeof position, "\x1b[%d;1H", row + 1);
    bytes += position;
    for (int column = 0; column <= last; ++column) {
      const textscreen::Cell cell = textscreen::At(column, row);
      if (cell.attribute != current) {
        AppendSgr(cell.attribute, &bytes);
        current = cell.attribute;
      }
      utf8::Append(cell.codepoint < 0x20 ? ' ' : cell.codepoint, &bytes);
    }
  }
  int column = 0, row = 0;
  bool visible = true;
  textscreen::CursorAt(&column, &row, &visible);
  char tail[40];
  std::snprintf(tail, sizeof tail, "\x1b[0m\x1b[%d;%dH\x1b[?25%c", row + 1, column + 1,
                visible ? 'h' : 'l');
  bytes += tail;
  vterm_input_write(gTerm.vt, bytes.data(), bytes.size());
  vterm_screen_flush_damage(gTerm.screen);
  gTerm.damaged = false;
}

// --- Keys ---------------------------------------------------------------------------------------

struct SpecialKey {
  uint8_t scan;
  VTermKey key;
};

constexpr SpecialKey kSpecialKeys[] = {
    {0x48, VTERM_KEY_UP},     {0x50, VTERM_KEY_DOWN},      {0x4B, VTERM_KEY_LEFT},
    {0x4D, VTERM_KEY_RIGHT},  {0x47, VTERM_KEY_HOME},      {0x4F, VTERM_KEY_END},
    {0x49, VTERM_KEY_PAGEUP}, {0x51, VTERM_KEY_PAGEDOWN},  {0x52, VTERM_KEY_INS},
    {0x53, VTERM_KEY_DEL},
};

// The shift keys held with a key as libvterm's modifiers, whose bits are xterm's (the number
// xterm sends is one more): Shift 1, Alt 2, Ctrl 4.
VTermModifier Modifiers(uint8_t shiftFlags) {
  int mod = VTERM_MOD_NONE;
  if (shiftFlags & kbd::kShiftHeld) mod |= VTERM_MOD_SHIFT;
  if (shiftFlags & kbd::kAltHeld) mod |= VTERM_MOD_ALT;
  if (shiftFlags & kbd::kCtrlHeld) mod |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(mod);
}

// A key of the BIOS buffer as the bytes xterm sends for it (TERM is xterm-256color); cursor and
// function keys go through libvterm, which knows the terminal's cursor-key mode and writes a
// modified key as xterm does (Ctrl+End as CSI 1;5F, Ctrl+F5 as CSI 15;5~). Control characters
// are sent as the plain byte (libvterm would send CSI u forms that shells and editors do not
// read).
void ForwardKey(uint16_t code, uint8_t shiftFlags) {
  const int character = code & 0xFF;
  const int scan = code >> 8;
  if ((character == 0 || character == 0xE0) && scan != 0) {
    const VTermModifier mod = Modifiers(shiftFlags);
    for (const SpecialKey& special : kSpecialKeys) {
      if (special.scan == scan) {
        vterm_keyboard_key(gTerm.vt, special.key, mod);
        return;
      }
    }
    if (scan >= 0x3B && scan <= 0x44) {
      vterm_keyboard_key(gTerm.vt, static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan - 0x3B + 1)), mod);
    } else if (scan == 0x85 || scan == 0x86) {
      vterm_keyboard_key(gTerm.vt, static_cast<VTermKey>(VTERM_KEY_FUNCTION(scan - 0x85 + 11)), mod);
    }
    return;
  }
  if (character == 0x08) {
    gTerm.toChild += '\x7f';  // a terminal's backspace
  } else if (character < 0x80) {
    gTerm.toChild += static_cast<char>(character);
  } else {
    utf8::Append(codepage::ToUnicode(static_cast<uint8_t>(character)),
                           &gTerm.toChild);
  }
}

// --- The child's life ---------------------------------------------------------------------------

void FlushToChild(int master) {
  while (!gTerm.toChild.empty()) {
    const ssize_t n = write(master, gTerm.toChild.data(), gTerm.toChild.size());
    if (n > 0) {
      gTerm.toChild.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN) gTerm.toChild.clear();  // the child is gone
      return;
    }
  }
}

// Reads what the child wrote so far. Returns the bytes read; *closed when the terminal's other
// side has no writer left (EIO) or the master failed.
size_t ReadOutput(int master, bool* closed) {
  size_t total = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      WriteToTerminal(buffer, static_cast<size_t>(n));
      total += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) *closed = true;
    break;
  }
  CopyOut();
  return total;
}

// The child's last output is still in the terminal when it has ended: read until the other
// side is closed, or a while longer if something it left behind keeps the terminal open.
void Drain(int master) {
  const Clock::time_point until = Clock::now() + kDrainLimit;
  bool closed = false;
  while (!closed && Clock::now() < until) {
    if (ReadOutput(master, &closed) > 0) continue;
    if (closed) break;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) break;
  }
}

struct ArgvBlock {
  std::vector<std::string> env;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

// Everything the child needs is made before the fork: the parent may have other threads.
void BuildBlock(const Launch& launch, ArgvBlock* block) {
  bool hasLang = false;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (std::strncmp(*e, "TERM=", 5) == 0) continue;
    if (launch.replaces != nullptr && launch.replaces(*e)) continue;
    if (std::strncmp(*e, "LANG=", 5) == 0) hasLang = true;
    block->env.emplace_back(*e);
  }
  block->env.emplace_back("TERM=xterm-256color");
  if (!hasLang) block->env.emplace_back("LANG=C.UTF-8");
  for (const std::string& e : launch.environment) block->env.push_back(e);
  for (const std::string& arg : launch.argv) block->argv.push_back(const_cast<char*>(arg.c_str()));
  block->argv.push_back(nullptr);
  for (std::string& e : block->env) block->envp.push_back(e.data());
  block->envp.push_back(nullptr);
}

[[noreturn]] void ChildExec(const Launch& launch, const ArgvBlock& block, int report) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGINT, SIG_DFL);
  signal(SIGQUIT, SIG_DFL);
  if (launch.stdoutFd >= 0 && dup2(launch.stdoutFd, STDOUT_FILENO) < 0) {
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
  }
  if (chdir(launch.directory.c_str()) != 0) {
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
  }
  // Nothing of the parent's but the three standard descriptors (and the report pipe, which
  // closes itself on exec) reaches the program.
  if (report > 3) close_range(3, static_cast<unsigned>(report - 1), 0);
  close_range(static_cast<unsigned>(report + 1), ~0U, 0);
  execve(launch.program.c_str(), block.argv.data(), block.envp.data());
  const int error = errno;
  (void)!write(report, &error, sizeof error);
  _exit(127);
}

int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 255;
}

// Starts the program on a new pseudo-terminal: its pid and the terminal's master side, or -1
// when it could not be started (the child reports a failed exec through the report pipe).
pid_t Start(const Launch& launch, const ArgvBlock& block, int* master) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  const pid_t pid = forkpty(master, nullptr, nullptr, &size);
  if (pid < 0) {
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (pid == 0) ChildExec(launch, block, report[1]);
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) {
    int ignored = 0;
    while (waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
    close(*master);
    return -1;
  }
  (void)fcntl(*master, F_SETFL, fcntl(*master, F_GETFL) | O_NONBLOCK);
  return pid;
}

// Closing the window ends the child as closing a terminal does: a hang-up first, a kill when it
// is still there after the grace.
struct Hangup {
  bool sent = false;
  bool killed = false;
  Clock::time_point at{};
};
void EndIfQuit(pid_t pid, Hangup* h) {
  const Clock::time_point now = Clock::now();
  if (machine::QuitRequested() && !h->sent) {
    kill(-pid, SIGHUP);
    kill(pid, SIGHUP);
    h->sent = true;
    h->at = now;
  } else if (h->sent && !h->killed && now - h->at > kHangupGrace) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    h->killed = true;
  }
}

// Carries output to the screen and keys to the program until it ends; its wait status.
int Serve(pid_t pid, int master) {
  const Clock::time_point start = Clock::now();
  Clock::time_point lastOutput = start;
  bool seenOutput = false;
  Hangup hangup;
  int status = 0;
  for (;;) {
    bool closed = false;
    if (ReadOutput(master, &closed) > 0) {
      lastOutput = Clock::now();
      seenOutput = true;
    }
    while (kbd::Count() > 0) {
      const uint16_t code = kbd::BiosRead();
      ForwardKey(code, kbd::ShiftFlagsOfLastRead());
    }
    FlushToChild(master);

    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) {
      Drain(master);
      break;
    }
    if (closed) {
      // Nothing holds the terminal any more: the child is ending.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    EndIfQuit(pid, &hangup);

    pollfd p{master, POLLIN, 0};
    const bool dataWaiting = poll(&p, 1, kPollMs) > 0;
    const bool quiet = Clock::now() - lastOutput >= kQuiet &&
                       (seenOutput || Clock::now() - start >= kFirstOutputGrace);
    if (!dataWaiting && quiet) machine::WaitRetrace();
  }
  return status;
}

}  // namespace

int Run(const Launch& launch) {
  if (launch.argv.empty()) return -1;
  ArgvBlock block;
  BuildBlock(launch, &block);
  PrimeFromTextScreen();
  int master = -1;
  const pid_t pid = Start(launch, block, &master);
  if (pid < 0) return -1;
  const int status = Serve(pid, master);
  CopyOut();
  close(master);
  return ExitCode(status);
}

}  // namespace ptyconsole

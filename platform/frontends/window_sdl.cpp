// The window front end. The main thread owns SDL: it pumps events into the mouse and keyboard
// and, on a 60 Hz clock, presents the display when it changed. The DOS program runs on a second
// thread, the way a real machine's display scans memory while its CPU runs the program; its
// retrace waits sleep until the next tick. A window where nothing happens wakes ten times a
// second instead of sixty (machine::Pacer); input wakes it at once.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/frontends/frontend.h"
#include "platform/frontends/window_stats.h"
#include "platform/frontends/window_x11.h"
#include "platform/machine/display.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_driver.h"
#include "platform/text/utf8.h"
#include "platform/text/window_title.h"

namespace frontend {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = hostdisplay::kWidth;
constexpr int kHeight = hostdisplay::kHeight;

// The display clock shared with the program thread. A tick stands for one refresh, or for a
// batch of them when the window is idle: the retrace wait that sees it takes the first and the
// waits after it take the rest at once, so the program's frames still follow the wall clock.
std::mutex gClockMutex;
std::condition_variable gClockWake;
uint64_t gTicks = 0;
int gBatch = 1;   // refreshes the latest tick stands for
int gCredit = 0;  // of those, not taken yet
std::atomic<bool> gProgramDone{false};
Uint32 gProgramDoneEvent = 0;
// The display connection broke: nothing more goes to SDL, and the program is asked to end as
// the window's close asks it.
std::atomic<bool> gDisplayLost{false};

void DisplayLost() {
  gDisplayLost = true;
  machine::RequestQuit();
}

void WaitForTick() {
  std::unique_lock<std::mutex> lock(gClockMutex);
  if (gCredit > 0) {
    --gCredit;
  } else {
    const uint64_t seen = gTicks;
    gClockWake.wait(lock, [seen] { return gTicks != seen; });
    gCredit = gBatch - 1;
  }
  machine::CountFrame();
}

// Refreshes the program was too busy to wait for are gone, as a real retrace is.
void Tick(int refreshes) {
  {
    std::lock_guard<std::mutex> lock(gClockMutex);
    ++gTicks;
    gBatch = refreshes;
    gCredit = 0;
  }
  gClockWake.notify_all();
}

int64_t Microseconds() {
  using std::chrono::microseconds;
  return std::chrono::duration_cast<microseconds>(Clock::now().time_since_epoch()).count();
}

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // only on the renderer path
  SDL_Texture* texture = nullptr;
  bool useRenderer = false;
  bool captured = false;       // captured mouse mode asked for
  bool grabbing = false;       // the capture is in force now
  int buttons = 0;
  std::vector<uint32_t> frame = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
  bool mustPresent = true;   // the whole window must be drawn again (first frame, exposed, resized)
  bool wholeWindow = true;
  uint64_t titleShown = ~uint64_t{0};  // the title generation the window shows
};

// Where the 640 x 480 picture lies in an output of w x h pixels: integer scale, centred.
struct Placement {
  int scale, left, top;
};

Placement Place(int w, int h) {
  const int scale = std::max(1, std::min(w / kWidth, h / kHeight));
  return Placement{scale, (w - kWidth * scale) / 2, (h - kHeight * scale) / 2};
}

int ChooseScale(int asked) {
  if (asked > 0) return asked;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int fit = std::min((usable.w - 32) / kWidth, (usable.h - 64) / kHeight);
  return std::clamp(fit, 1, 8);
}

void PresentSurface(Window* w, int first, int last) {
  SDL_Surface* surface = SDL_GetWindowSurface(w->window);
  if (surface == nullptr) return;
  const Placement p = Place(surface->w, surface->h);
  if (w->wholeWindow) {
    first = 0;
    last = kHeight - 1;
  }
  if (surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x00FF0000 ||
      SDL_MUSTLOCK(surface)) {
    // An unusual window format: let SDL convert and scale.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        w->frame.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_XRGB8888);
    if (source == nullptr) return;
    SDL_FillRect(surface, nullptr, 0);
    SDL_Rect target{p.left, p.top, kWidth * p.scale, kHeight * p.scale};
    SDL_BlitScaled(source, nullptr, surface, &target);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(w->window);
    return;
  }
  if (w->wholeWindow && (p.left > 0 || p.top > 0)) SDL_FillRect(surface, nullptr, 0);
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = first; y <= last; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(p.top + y * p.scale) * surface->pitch) + p.left;
    const uint32_t* source = w->frame.data() + static_cast<size_t>(y) * kWidth;
    if (p.scale == 1) {
      std::memcpy(line, source, kWidth * 4);
      continue;
    }
    for (int x = 0; x < kWidth; ++x) std::fill_n(line + x * p.scale, p.scale, source[x]);
    for (int r = 1; r < p.scale; ++r) {
      std::memcpy(reinterpret_cast<uint8_t*>(line) + static_cast<size_t>(r) * surface->pitch, line,
                  static_cast<size_t>(kWidth) * p.scale * 4);
    }
  }
  if (w->wholeWindow) {
    SDL_UpdateWindowSurface(w->window);
  } else {
    // Only the lines that changed travel to the display.
    const SDL_Rect changed{p.left, p.top + first * p.scale, kWidth * p.scale, (last - first + 1) * p.scale};
    SDL_UpdateWindowSurfaceRects(w->window, &changed, 1);
  }
}

void PresentRenderer(Window* w) {
  SDL_UpdateTexture(w->texture, nullptr, w->frame.data(), kWidth * 4);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(w->renderer, &ow, &oh);
  const Placement p = Place(ow, oh);
  SDL_Rect target{p.left, p.top, kWidth * p.scale, kHeight * p.scale};
  SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
  SDL_RenderClear(w->renderer);
  SDL_RenderCopy(w->renderer, w->texture, nullptr, &target);
  SDL_RenderPresent(w->renderer);
}

// True when something was presented.
bool Present(Window* w) {
  const int64_t start = windowstats::PresentBegin();
  int first = 0, last = kHeight - 1;
  const bool changed = hostdisplay::Refresh(w->frame.data(), &first, &last);
  if (!changed && !w->mustPresent) return false;
  w->wholeWindow = w->mustPresent;
  w->mustPresent = false;
  if (w->useRenderer) {
    PresentRenderer(w);
  } else {
    PresentSurface(w, first, last);
  }
  windowstats::PresentEnd(start);
  return true;
}

// Window coordinates to the 640 x 480 picture, with HiDPI output and letterbox accounted for.
void MapPointer(Window* w, int wx, int wy) {
  int winW = 1, winH = 1, outW = 1, outH = 1;
  SDL_GetWindowSize(w->window, &winW, &winH);
  if (w->useRenderer) {
    SDL_GetRendererOutputSize(w->renderer, &outW, &outH);
  } else {
    SDL_GetWindowSizeInPixels(w->window, &outW, &outH);
  }
  const Placement p = Place(outW, outH);
  const double px = static_cast<double>(wx) * outW / std::max(winW, 1);
  const double py = static_cast<double>(wy) * outH / std::max(winH, 1);
  const int x = static_cast<int>((px - p.left) / p.scale);
  const int y = static_cast<int>((py - p.top) / p.scale);
  mousedrv::HostPointerAt(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
}

// The program's title, with the way out of a captured mouse in front while the capture holds.
void ShowTitle(Window* w) {
  w->titleShown = windowtitle::Generation();
  std::string title = windowtitle::Current();
  if (w->grabbing) title = "Ctrl+F10 releases the mouse - " + title;
  SDL_SetWindowTitle(w->window, title.c_str());
}

void SetGrab(Window* w, bool on) {
  w->grabbing = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  ShowTitle(w);
}

// The USB HID usage of the key a key code stands for (what SDL calls a scan code): held in the
// code itself for keys that type nothing, looked up in the keymap for Esc, Enter and the like.
int Usage(SDL_Keycode key) {
  if ((key & SDLK_SCANCODE_MASK) != 0) return static_cast<int>(key & ~SDLK_SCANCODE_MASK);
  return static_cast<int>(SDL_GetScancodeFromKey(key));
}

// The shift keys held, as the BIOS flags them.
uint8_t ShiftFlags(SDL_Keymod mods) {
  uint8_t flags = 0;
  if (mods & KMOD_SHIFT) flags |= kbd::kShiftHeld;
  if (mods & KMOD_CTRL) flags |= kbd::kCtrlHeld;
  if (mods & KMOD_ALT) flags |= kbd::kAltHeld;
  return flags;
}

void KeyDown(Window* w, const SDL_KeyboardEvent& e) {
  const SDL_Keymod mods = static_cast<SDL_Keymod>(e.keysym.mod);
  const SDL_Keycode key = e.keysym.sym;
  if ((mods & KMOD_ALT) && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
    const bool full = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(w->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    w->mustPresent = true;
    return;
  }
  // Ctrl+F10 gives the captured mouse back; without a capture it is a key like another.
  if ((mods & KMOD_CTRL) && key == SDLK_F10 && w->captured) {
    SetGrab(w, false);
    return;
  }
  uint16_t code = 0;
  if (keycodes::ByUsage(Usage(key), (mods & KMOD_NUM) != 0, &code)) {
    kbd::HostPush(code, ShiftFlags(mods));
    return;
  }
  // Ctrl with a letter gives the control character; the text event carries no such character.
  if ((mods & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z) {
    kbd::HostPush(static_cast<uint16_t>(key - SDLK_a + 1), ShiftFlags(mods));
    return;
  }
  // The left Alt with a letter or digit gives the BIOS's Alt code (the right Alt is AltGr).
  if ((mods & KMOD_LALT) && key < 0x80 && keycodes::ForAltCharacter(static_cast<char>(key), &code)) {
    kbd::HostPush(code, ShiftFlags(mods));
  }
}

// Typed text, whatever the keyboard layout, dead key or compose sequence made it: each
// character as its code page 437 code, or as the refusal a field shows for one the code page
// lacks. With Ctrl or the left Alt held the key is a combination, not text; the right Alt is
// AltGr on many layouts and types characters.
void TextInput(const SDL_TextInputEvent& e) {
  const SDL_Keymod mods = SDL_GetModState();
  if (mods & (KMOD_CTRL | KMOD_LALT)) return;
  const std::string_view text(e.text);
  for (size_t at = 0; at < text.size();) {
    const utf8::Decoded c = utf8::Decode(text.substr(at));
    at += c.length;
    kbd::HostPush(keycodes::ForTyped(c.codepoint), 0, c.Valid() ? c.codepoint : 0);
  }
}

int ButtonBit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void Handle(Window* w, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      machine::RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) machine::RequestQuit();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        w->mustPresent = true;
      }
      break;
    case SDL_MOUSEMOTION:
      if (w->captured) {
        if (w->grabbing) mousedrv::HostMotion(e.motion.xrel, e.motion.yrel);
      } else {
        MapPointer(w, e.motion.x, e.motion.y);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (w->captured && !w->grabbing) {
        SetGrab(w, true);  // the click that takes the mouse back is not passed on
        break;
      }
      w->buttons |= ButtonBit(e.button.button);
      mousedrv::HostButtons(w->buttons);
      break;
    case SDL_MOUSEBUTTONUP:
      w->buttons &= ~ButtonBit(e.button.button);
      mousedrv::HostButtons(w->buttons);
      break;
    case SDL_MOUSEWHEEL: {
      // SDL counts away from the user as positive; the driver counts it as negative.
      const bool flipped = e.wheel.direction == static_cast<Uint32>(SDL_MOUSEWHEEL_FLIPPED);
      const int notches = flipped ? e.wheel.y : -e.wheel.y;
      if (!(w->captured && !w->grabbing) && notches != 0) mousedrv::HostWheel(notches);
      break;
    }
    case SDL_KEYDOWN:
      KeyDown(w, e.key);
      break;
    case SDL_TEXTINPUT:
      TextInput(e.text);
      break;
    default:
      break;
  }
}

bool Open(Window* w, const hostoptions::HostOptions& options) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "zephanor: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  const int scale = ChooseScale(options.scale);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window = SDL_CreateWindow(windowtitle::kProgramName, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * scale, kHeight * scale, flags);
  if (w->window == nullptr) {
    std::fprintf(stderr, "zephanor: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  // The window surface is cheapest without a GPU; ZEPHANOR_PRESENT=renderer uses the GPU path.
  const char* present = SDL_getenv("ZEPHANOR_PRESENT");
  w->useRenderer = present != nullptr && std::strcmp(present, "renderer") == 0;
  if (w->useRenderer) {
    w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED);
    w->texture = w->renderer != nullptr
                     ? SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_XRGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                     : nullptr;
    if (w->texture == nullptr) {
      if (w->renderer != nullptr) SDL_DestroyRenderer(w->renderer);
      w->renderer = nullptr;
      w->useRenderer = false;
    }
  }
  windowstats::Start(SDL_getenv("ZEPHANOR_STATS") != nullptr);
  w->captured = options.captureMouse;
  if (w->captured) {
    SetGrab(w, true);
  } else {
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer over the window
  }
  SDL_StartTextInput();
  gProgramDoneEvent = SDL_RegisterEvents(1);
  windowx11::WatchConnection(w->window, DisplayLost);
  return true;
}

void Close(Window* w) {
  if (w->texture != nullptr) SDL_DestroyTexture(w->texture);
  if (w->renderer != nullptr) SDL_DestroyRenderer(w->renderer);
  if (w->window != nullptr) SDL_DestroyWindow(w->window);
  SDL_Quit();
}

// What came between two ticks.
struct Input {
  bool activity = false;  // input or a presented change since the last tick
  int64_t at = -1;        // when the first input since the last tick came
  bool whileIdle = false;
};

// Events until the next wake-up; input brings it forward to the next refresh, so an idle window
// answers at once.
void HandleEventsUntilWake(Window* w, machine::Pacer* pacer, Input* input) {
  for (;;) {
    const int64_t now = Microseconds();
    const int64_t wake = machine::PacerWakeAt(*pacer);
    if (now >= wake) break;
    // Rounded up, so a wake-up is one wait, not a wait and a short one after it.
    const int wait = static_cast<int>((wake - now + 999) / 1000);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, wait) != 0 && e.type != gProgramDoneEvent) {
      Handle(w, e);
      input->activity = true;
      if (input->at < 0) {
        input->at = Microseconds();
        input->whileIdle = machine::PacerIdle(*pacer);
      }
      machine::PacerInput(pacer);
    }
    if (gProgramDone || gDisplayLost) break;
  }
}

}  // namespace

int RunWindow(const hostoptions::HostOptions& options, Program program) {
  Window w;
  if (!Open(&w, options)) {
    Close(&w);
    return 1;
  }
  machine::InstallRetraceWait(WaitForTick);
  int status = 0;
  std::thread dos([&] {
    status = program();
    gProgramDone = true;
    SDL_Event done{};
    done.type = gProgramDoneEvent;
    SDL_PushEvent(&done);
    Tick(1);
  });
  machine::Pacer pacer;
  machine::PacerStart(&pacer, Microseconds());
  Input input;
  while (!gProgramDone) {
    if (gDisplayLost) {
      // Without a display the program's frames still pass, on the clock alone, until it ends.
      std::this_thread::sleep_for(std::chrono::microseconds(machine::kRefreshMicroseconds));
      Tick(1);
      continue;
    }
    HandleEventsUntilWake(&w, &pacer, &input);
    if (gProgramDone) break;
    if (gDisplayLost) continue;
    // The refreshes that have begun go to the program; then the picture, if it changed.
    const int due = machine::PacerDue(&pacer, Microseconds());
    if (due == 0) continue;
    Tick(due);
    windowstats::WokeUp(due);
    if (input.at >= 0 && windowstats::On()) {
      windowstats::InputWaited(Microseconds() - input.at, input.whileIdle);
    }
    input.at = -1;
    if (windowtitle::Generation() != w.titleShown) ShowTitle(&w);
    if (Present(&w)) input.activity = true;
    machine::PacerAfter(&pacer, due, input.activity);
    input.activity = false;
  }
  // The program thread may wait for one more tick on its way out.
  Tick(1);
  dos.join();
  windowstats::Report(w.useRenderer ? "renderer" : "window surface");
  // A window whose display is gone has nothing left to close.
  if (!gDisplayLost) Close(&w);
  return status;
}

}  // namespace frontend

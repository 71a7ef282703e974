// The X connection under the SDL window. Xlib's answer to a broken connection is exit() on the
// thread that met it, while the program's thread goes on running: the process then hangs in its
// exit handlers, and SDL's SIGTERM handler has no one left to read its event. Instead the break
// is reported and the front end ends the program as the window's close would.
#include "platform/frontends/window_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace windowx11 {
namespace {

LostCall gLost = nullptr;

// Xlib's own handler would exit here; this one only says what happened.
int ReportBreak(Display* display) {
  std::fprintf(stderr, "zephanor: the connection to the X display %s was lost\n",
               DisplayString(display));
  return 0;
}

void ConnectionBroken(Display*, void*) {
  if (gLost != nullptr) gLost();
}

}  // namespace

void WatchConnection(SDL_Window* window, LostCall lost) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  gLost = lost;
  XSetIOErrorHandler(ReportBreak);
  XSetIOErrorExitHandler(info.info.x11.display, ConnectionBroken, nullptr);
}

}  // namespace windowx11

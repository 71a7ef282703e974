#pragma once
// The window's X display connection: a lost connection (the X server gone) is reported instead
// of ending the process from inside Xlib. Internal to platform/frontends/window_sdl.cpp.
#include <SDL.h>

namespace windowx11 {

using LostCall = void (*)();
// Called once after the window is made: lost runs, on the thread that met the failure, when the
// window's X connection breaks; Xlib then returns to its caller instead of exiting, and every
// later call on the connection does nothing. A window that is not on X is not watched.
void WatchConnection(SDL_Window* window, LostCall lost);

}  // namespace windowx11

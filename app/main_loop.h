#pragma once
// The main loop: one pass per display refresh until the program is asked to end.

namespace mainloop {

// Ends after a command's quit request (base/quit.h), a left click on the close box, or the host
// asking.
void Run();

}  // namespace mainloop

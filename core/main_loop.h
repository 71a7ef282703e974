#pragma once
// The main loop: one pass per display refresh until the program is asked to end.

namespace mainloop {

void Run();

}  // namespace mainloop

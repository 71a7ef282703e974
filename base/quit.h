#pragma once
// The two ways the program is asked to end. A command's request (the close box of the text
// viewer, the search's and the drive report's, the EXIT button): the main loop ends once the
// running command has returned. The host's (the window closed, the script's "quit"): every
// modal loop gives up as Esc would, so the program reaches the main loop and ends. Both are read
// here and nowhere else.

namespace quit {

// Asks the main loop to end after the running command.
void Request();
// True once a command has asked since the last Clear.
[[nodiscard]] bool Requested();
// Forgets a request (the main loop, as it starts).
void Clear();
// True once the host has asked the program to end; it stays asked.
[[nodiscard]] bool HostClosing();

}  // namespace quit

#pragma once
// A command's request to end the program (the close box of the text viewer, the search's and
// the drive report's, the EXIT button): the main loop ends once the running command has
// returned. Lower layers ask through here, the main loop reads and clears it.

namespace quit {

// Asks the main loop to end after the running command.
void Request();
// True once a command has asked since the last Clear.
[[nodiscard]] bool Requested();
// Forgets a request (the main loop, as it starts).
void Clear();

}  // namespace quit

#pragma once
// The window's title says where the user is: the active panel's DOS path and the host directory
// behind it ("Korvale Manager - C:\MYPROJ~1\ALPHA - /home/ann/My Project/alpha").

namespace wheretitle {

// Sets the title again when the active panel or its path changed since the last call. Cheap
// when nothing changed: the main loop calls it every pass.
void Follow();
// Forgets what the title shows, so the next Follow sets it (start-up, tests).
void Forget();

}  // namespace wheretitle

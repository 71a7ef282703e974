#pragma once
// Where path resolution meets the user's own configuration (platform/dos/user_config.h): the name
// Z:\ZEPHANOR.CFG leads to the per-user file while that exists. Internal to the DOS file services (platform/dos/).
#include <string>
#include <vector>

#include "platform/host/dos_sys.h"

namespace dosuserconfig {

// True when the path components (from the drive's root) on drive name the configuration and
// the run's per-user file exists.
[[nodiscard]] bool Names(int drive, const std::vector<std::string>& components);
// The per-user file with links resolved: its directory (an O_PATH descriptor and host path) and
// its name there. 0 or an errno.
[[nodiscard]] int OpenDir(dossys::Fd* fd, std::string* host, std::string* name);

}  // namespace dosuserconfig

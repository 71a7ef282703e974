#pragma once
// An old file a copy replaced, put into the desktop's trash under the name it had, with its
// record: after the exchange that put the copy in place it lies under a temporary name, which
// GIO would give it in the trash too, so it is placed here by the same rules GIO trashes by.
// Internal to the DOS file services (platform/dos/).
#include <string>

#include "platform/dos/tables/dos_change.h"

namespace trashplace {

// The plain file `temp` of the directory change is of (host path dirHost) goes into the trash of its
// file system as `name` (or "name.2", "name.3" ... when the trash holds that name), recorded as
// having stood at dirHost/name, in one rename: never copied, never over anything. 0, or an errno
// with nothing changed: EXDEV where no trash on its own file system can take it (none there,
// none can be made, or GIO never trashes on that file system).
[[nodiscard]] int PlaceOld(doschange::Change* change, const std::string& dirHost, const std::string& temp,
                           const std::string& name);

}  // namespace trashplace

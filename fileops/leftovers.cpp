// Temporaries still to be cleaned up.
#include "fileops/leftovers.h"

#include "platform/dos/dos.h"

namespace fileops {

void RetryLeftovers() { (void)dos::SettleCopies(); }

int32_t LeftoverCount() { return dos::SettleCopies(); }

}  // namespace fileops

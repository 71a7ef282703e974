// Long file names.
#include "panels/long_names.h"

#include "platform/dos.h"

namespace longnames {

int LongNameSupport() {
  char fileSystem[32];
  // Plain DOS leaves the registers as they were: 500 and 0, which fail the test below.
  int maxName = 500, maxPath = 0;
  (void)dos::LfnVolumeInformation("C:\\", fileSystem, sizeof fileSystem, &maxName, &maxPath);
  const bool plausible = maxName >= 20 && maxName <= 270 && maxPath >= 20 && maxPath <= 270;
  return plausible ? 0 : -1;
}

}  // namespace longnames

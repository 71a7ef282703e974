// Reading a directory's records.
#include "platform/dos/helper/dir_records.h"

namespace dirrecords {

// Appends each batch until getdents returns 0 at the directory's end; on -1, records keeps the
// batches appended before the failure.
int ReadAll(int fd, Getdents getdents, std::vector<char>* records) {
  alignas(8) char buffer[64 * 1024];
  for (;;) {
    const long n = getdents(fd, buffer, sizeof buffer);
    if (n < 0) return -1;
    if (n == 0) return 0;
    records->insert(records->end(), buffer, buffer + n);
  }
}

}  // namespace dirrecords

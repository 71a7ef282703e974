#pragma once
// A descriptor the layer's own work holds (the helper thread's, or one inside a host call):
// closed straight on the host, not through the counted host calls, when its holder goes. Shared
// with std::shared_ptr where several pieces of work use one directory. Internal to platform/.
#include <unistd.h>

namespace ownedfd {

struct OwnedFd {
  explicit OwnedFd(int descriptor) : fd(descriptor) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

}  // namespace ownedfd

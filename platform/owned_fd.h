#pragma once
// A descriptor the helper thread's work holds: closed straight on the host (not through the
// counted host calls, as that work happens on its own time) when its holder goes. Shared with
// std::shared_ptr where several pieces of work use one directory. Internal to platform/.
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

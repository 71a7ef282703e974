// Runs a program with features refused that many file systems lack (exFAT, vfat, many FUSE and
// network file systems), refused the way those file systems refuse them, so that tests can run
// the program as it would run there:
//   --no-tmpfile   a file without a name (open or openat with O_TMPFILE): EOPNOTSUPP
//   --no-exchange  renameat2 with RENAME_EXCHANGE: EINVAL
//   --no-xattr     every extended attribute call (set, get, list, remove; by path, by link, by
//                  descriptor, and the *xattrat calls): EOPNOTSUPP
// Without any of them, all three. The refusal is a seccomp filter, so it holds for every thread
// of the program and for every program it starts.
//
// Usage: zeph_no_feature [--no-tmpfile] [--no-exchange] [--no-xattr] [--] PROGRAM [ARGS...]
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/nofeature/xattrat_calls.h"

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the no-feature launcher knows x86-64 and AArch64 only"
#endif

// The flag bit that makes an open a nameless one. O_TMPFILE also holds O_DIRECTORY's bit, which
// an ordinary open of a directory has too: only the bit of its own is looked at.
constexpr uint32_t kTmpfileBit = static_cast<uint32_t>(O_TMPFILE & ~O_DIRECTORY);

// The low 32 bits of argument i of the call.
constexpr uint32_t ArgOffset(int i) {
  const auto at =
      static_cast<uint32_t>(offsetof(struct seccomp_data, args) + 8 * static_cast<size_t>(i));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return at + 4;
#else
  return at;
#endif
}

constexpr uint32_t Refused(int error) {
  return SECCOMP_RET_ERRNO | (static_cast<uint32_t>(error) & SECCOMP_RET_DATA);
}

class Filter {
 public:
  Filter() {
    // Another architecture's calls (32-bit ones on a 64-bit kernel) would pass unseen: none may.
    Add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)));
    Add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
    Add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    LoadNumber();
#if defined(__x86_64__)
    // The x32 calls share the architecture and differ by this bit of the number.
    Add(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
    Add(BPF_STMT(BPF_RET | BPF_K, Refused(ENOSYS)));
#endif
  }

  // The call is refused with error whatever its arguments.
  void Refuse(long call, int error) {
    Add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 1));
    Add(BPF_STMT(BPF_RET | BPF_K, Refused(error)));
  }

  // The call is refused with error when its argument arg has any of the bits.
  void RefuseWithBits(long call, int arg, uint32_t bits, int error) {
    Add(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(call), 0, 4));
    Add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, ArgOffset(arg)));
    Add(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, bits, 0, 1));
    Add(BPF_STMT(BPF_RET | BPF_K, Refused(error)));
    LoadNumber();
  }

  // Everything else is allowed; the filter is in force from here on, for good.
  bool Install() {
    Add(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(code_.size());
    program.filter = code_.data();
    // Without this, only a process with CAP_SYS_ADMIN may install a filter.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
  }

 private:
  void LoadNumber() { Add(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr))); }
  void Add(struct sock_filter instruction) { code_.push_back(instruction); }

  std::vector<struct sock_filter> code_;
};

void RefuseTmpfile(Filter& f) {
#ifdef SYS_open
  f.RefuseWithBits(SYS_open, 1, kTmpfileBit, EOPNOTSUPP);
#endif
  f.RefuseWithBits(SYS_openat, 2, kTmpfileBit, EOPNOTSUPP);
  // openat2 keeps its flags in memory a filter cannot read: refused as a kernel without it would,
  // and callers fall back on openat.
  f.Refuse(SYS_openat2, ENOSYS);
}

void RefuseExchange(Filter& f) { f.RefuseWithBits(SYS_renameat2, 4, RENAME_EXCHANGE, EINVAL); }

void RefuseXattr(Filter& f) {
  const long calls[] = {SYS_setxattr,   SYS_lsetxattr,   SYS_fsetxattr,    SYS_getxattr,
                        SYS_lgetxattr,  SYS_fgetxattr,   SYS_listxattr,    SYS_llistxattr,
                        SYS_flistxattr, SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr,
                        SYS_setxattrat, SYS_getxattrat,  SYS_listxattrat,  SYS_removexattrat};
  for (const long call : calls) f.Refuse(call, EOPNOTSUPP);
}

int Usage() {
  std::fputs(
      "usage: zeph_no_feature [--no-tmpfile] [--no-exchange] [--no-xattr] [--] PROGRAM [ARGS...]\n"
      "  runs PROGRAM with those features refused as file systems without them refuse them\n"
      "  (none given: all three)\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool tmpfile = false;
  bool exchange = false;
  bool xattr = false;
  int at = 1;
  for (; at < argc && argv[at][0] == '-'; ++at) {
    const char* option = argv[at];
    if (std::strcmp(option, "--") == 0) {
      ++at;
      break;
    }
    if (std::strcmp(option, "--no-tmpfile") == 0) {
      tmpfile = true;
    } else if (std::strcmp(option, "--no-exchange") == 0) {
      exchange = true;
    } else if (std::strcmp(option, "--no-xattr") == 0) {
      xattr = true;
    } else {
      return Usage();
    }
  }
  if (at >= argc) return Usage();
  if (!tmpfile && !exchange && !xattr) tmpfile = exchange = xattr = true;
  Filter filter;
  // io_uring requests would do all of these past the filter: the ring is refused as a kernel
  // without it refuses it.
  filter.Refuse(SYS_io_uring_setup, ENOSYS);
  if (tmpfile) RefuseTmpfile(filter);
  if (exchange) RefuseExchange(filter);
  if (xattr) RefuseXattr(filter);
  if (!filter.Install()) {
    std::fprintf(stderr, "zeph_no_feature: cannot install the filter: %s\n", std::strerror(errno));
    return 126;
  }
  execvp(argv[at], argv + at);
  std::fprintf(stderr, "zeph_no_feature: %s: %s\n", argv[at], std::strerror(errno));
  return 127;
}

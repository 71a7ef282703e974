#pragma once
// Liveness locks: a process shows that it is alive by holding a lock on a file for as long as it
// runs, and any other process asks whether someone still holds one. The locks are open file
// description locks (fcntl F_OFD_SETLK / F_OFD_GETLK) on the whole file: the kernel drops one
// when the last descriptor of its open goes, so a process killed in any way (kill -9 included)
// holds nothing any more, and they work between processes of different PID namespaces, as a
// lock tied to a process id would not. Two opens of one file are two holders, even in one process.
//
// Functions on descriptors only: which file, how it is opened (reading for a shared lock,
// writing for an exclusive one, O_CLOEXEC so no child inherits the lock) and when it is closed
// are the caller's. Used for the run's swap folder (dos_swap.cpp) and the copies' temporary files.
// The calls are made straight on the host, not through the counted host calls (dos_sys.h): they
// change nothing on disk, and what a run finds of other runs must not change its count of calls.
// Internal to platform/.

namespace runlock {

enum class Kind { kShared, kExclusive };

// Takes a lock of the kind on the whole file behind fd, without waiting; a shared lock taken
// beside other shared ones, an exclusive one only when no other open of the file holds any.
// 0; EAGAIN when another open holds a lock in the way; else an errno (EBADF: fd not open for
// the access the kind needs).
[[nodiscard]] int Take(int fd, Kind kind);

// Whether any other open of the file behind fd (in any process) holds a lock on any part of
// it, in *held. 0 or an errno (*held false then).
[[nodiscard]] int HeldByOther(int fd, bool* held);

}  // namespace runlock

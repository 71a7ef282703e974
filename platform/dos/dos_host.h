#pragma once
// The host's side of the DOS file services: the drive table and the fault table. Used by the
// host's main(), the front ends and the tests; the program itself never calls these.
#include <cstdint>

namespace doshost {

// Parses one --drive L=DIR[,ro][,removable][,label=NAME][,free=BYTES][,notready] value; an
// empty DIR ("D=") takes the letter's mapping away. The options gather until Reset and are
// applied by SetUp. Returns 0, or -1 with a one-line reason in error.
[[nodiscard]] int AddDriveOption(const char* value, char* error, int errorSize);
// The default mapping (C: home, D: /, Z: the program's directory, A: and B: without a disk),
// then the --drive options on top, the program file registered so that it answers to
// Z:\<NAME>.EXE, and the starting current drive and directory taken from the host's working
// directory through the most specific mapping. Returns 0, or -1 with a reason.
[[nodiscard]] int SetUp(const char* programHostPath, const char* homeDir, const char* workDir,
                        char* error, int errorSize);
// The machine waits for the user (a display refresh): the DOS services let go of the
// directories they keep open for a burst of calls, which would keep a removable medium from
// being unmounted.
void Idle();
// Another program ran with the user's rights: it may have changed anything on the drives,
// rewritten files in place too (which leaves their directories' times as they were), so every
// directory is read afresh when next looked at.
void OtherProgramRan();
// Forgets every drive, open handle and search (tests).
void Reset();
// BIOS verify calls made since the last Reset (tests count the floppy retries).
[[nodiscard]] int BiosVerifyCount();
// A new host descriptor (close-on-exec) of the file open behind a DOS handle, so that a host
// program writes to the very file the DOS services opened (a redirected output), never to what
// its path may name by then; -1 when the handle is not open.
[[nodiscard]] int HostDescriptor(int handle);
// Start-up: the swap folders of runs that have ended are removed (dos_swap.h).
void ClearStaleSwapFolders();

}  // namespace doshost

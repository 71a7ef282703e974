#pragma once
// The DOS file services' one helper thread. It takes work off the program's thread where a
// second core can do it meanwhile, and costs next to nothing where there is none.
//
// Its jobs, in the order its queue serves them:
//  1. kEntries (entry_reader.h): the stat and stored attribute of many names of a directory
//     whose listing the program's thread is building and waiting for. Touches: the names it
//     claims from the job and their results, nothing else; reads the disk only.
//  2. kTemporaries (temp_ahead.h): nameless files (O_TMPFILE) made ahead in the one directory a
//     copy fills, a few at a time, for the next files copied. Touches: its own stock of them.
//     A nameless file has no name anyone could meet and goes when its descriptor is closed, so
//     nothing made ahead can be lost, found or replace anything.
//  3. kListings (dir_readahead.h): directories a walk goes to next, listed ahead. Touches: its
//     own listings; reads the disk only. A listing is handed out only while its directory's
//     times are those it was read under.
// No job changes anything a user can see, decides a step that destroys or replaces, or touches
// the program thread's tables and remembered paths. Each job's memory is guarded by its own
// lock; the queue's by the lock here, which no job holds while it works. The work a job does
// ahead calls the host's own calls (dossys::Real); the entries, the program thread's own work
// shared, call those in force (dossys::Calls). Either way the program's thread counts what it
// takes as the calls it stands for, so that injected faults land where they would without help.
//
// The helper sleeps until work is posted: it never looks for work in a loop. Work is posted in
// batches (a directory's names, a stock of files, a run of directories), so that one wake-up
// serves many files; posting work already waiting costs a lock and no wake-up. Where the process
// may run on one CPU only, the jobs post nothing (Available): work handed over could only wait
// for the CPU the program's thread holds, and each hand-over would cost two task switches.
// Internal to the DOS file services (platform/dos/).

namespace doshelper {

enum class Job : int { kEntries, kTemporaries, kListings, kCount };

// One piece of a job's work: true when it did a piece, false when none is left. The helper asks
// for pieces until none is left, and between pieces serves a job earlier in the queue first.
using Piece = bool (*)();

// Whether the jobs hand work to the helper: the process may run on more than one CPU (asked once).
[[nodiscard]] bool Available();

// Makes sure the helper works on job (with piece as its work) until it has none left, waking it
// when it sleeps. The helper starts with the first work posted and lives as long as the process.
void Post(Job job, Piece piece);

// For tests: waits until the helper has no work left and sleeps.
void WaitIdle();

}  // namespace doshelper

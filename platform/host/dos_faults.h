#pragma once
// Test helper: makes the N'th next host call of a kind fail with a chosen errno, and counts the
// calls. Used by the unit tests only; the program never calls it.
#include "platform/host/dos_sys.h"

namespace dosfaults {

// The n'th call of the kind from now (1 = the very next) fails with error; earlier and later
// calls go through. One pending fault per kind; a new one replaces the old.
void FailNth(dossys::Call kind, int n, int error);
// Every call of the kind from the n'th on fails with error (a drive that has gone away).
void FailFrom(dossys::Call kind, int n, int error);
// Forgets every pending fault and puts the real host calls back into the table.
void Clear();
// Calls of the kind since the last Clear.
[[nodiscard]] int CallCount(dossys::Call kind);

}  // namespace dosfaults

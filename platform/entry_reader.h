#pragma once
// Reads the stat and one stored attribute of many names of a directory with two threads: a
// listing of thousands of files spends its time in the kernel's lookups of each name, which
// two cores do side by side. Internal to platform/dos_sys.cpp.
#include <sys/types.h>

#include <cstddef>

#include "platform/dos_sys.h"

namespace entryreader {

// The attribute reader used for each name: getxattr by directory and name, never following a
// final link.
using AttributeReader = ssize_t (*)(int dir, const char* name, const char* key, void* value, size_t size);

// Fills out[i] for names[i] (see dossys::EntryRead); a file system that has no extended
// attributes is asked once a thread, not once a name. meanwhile, when given, is called with
// context on the calling thread while the helper reads, before the caller reads too. Always 0.
int ReadAll(int dir, const char* const* names, size_t count, const char* key, dossys::EntryRead* out,
            AttributeReader read, dossys::Meanwhile meanwhile = nullptr, void* context = nullptr);

// Work the helper does while no names are offered, one piece a call: true when it did a piece,
// false when none is left. The helper looks for names between pieces, so reading names never
// waits for more than one piece. Wakes the helper. A few kinds of work (one function each) may
// be offered; each is asked for pieces until it has none left.
using Piece = bool (*)();
void OfferSpareWork(Piece piece);

}  // namespace entryreader

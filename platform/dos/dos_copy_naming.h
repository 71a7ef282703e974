#pragma once
// How a copy, a made directory or a moved file is named in its target directory: with long
// names, the source's host name byte for byte, which may replace a file of exactly that name;
// where the file system refuses it, the DOS long name, which never replaces anything. In 8.3
// mode, the 8.3 name, which replaces the entry it finds as DOS would.
// Internal to the DOS file services (platform/dos/).
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/dos/tables/dos_path.h"

namespace doscopy {

// name inside the DOS directory dir, resolved for a change (the last name may be absent).
// A DOS error; a path that does not fit is refused.
[[nodiscard]] int ResolveIn(const char* dir, const char* name, dospath::Resolved* r);

// The DOS directory dir itself, resolved for a change. A DOS error.
[[nodiscard]] int ResolveDirectory(const char* dir, dospath::Resolved* r);

// The entry a DOS path names (the source), and the target directory with its lookup of the
// source's 8.3 name.
struct Naming {
  dospath::Resolved source;
  dospath::Resolved target;
};
// Resolves both; the target must take changes. A DOS error.
[[nodiscard]] int Prepare(const char* nameOf, const char* dir, Naming* n);

// Whether names are kept byte for byte: asked for, and long names on.
[[nodiscard]] bool KeepNames(bool keepHostName);

// The host names to try, best first; the next is tried only when the file system refuses one.
struct Choice {
  std::string name;
  bool mayReplace;  // an existing entry of exactly this name may be replaced
};
[[nodiscard]] int Choices(const Naming& n, bool keep, std::vector<Choice>* out);

// Files and links placed since the command began, by device and inode: within one command
// nothing placed is replaced again.
void Placed(dev_t dev, ino_t ino);
[[nodiscard]] bool WasPlaced(dev_t dev, ino_t ino);
void ForgetPlaced();

// The 8.3 name host is listed under in r's directory, id (13 bytes; "" when not found).
void AliasOf(const dospath::Resolved& r, dosdir::DirId id, const std::string& host, char* alias);

}  // namespace doscopy

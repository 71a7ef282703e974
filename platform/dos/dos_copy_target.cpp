// What a copy would replace: the same naming rules as the placing itself, asked before the copy
// is made, so the user can be asked first.
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_copy_naming.h"
#include "platform/dos/tables/dos_dirtable.h"

namespace dos {

int CopyTarget(const char* nameOf, const char* dir, bool keepHostName, bool* exists, uint64_t* size,
               uint16_t* date, uint16_t* time) noexcept {
  *exists = false;
  *size = 0;
  *date = 0;
  *time = 0;
  doscopy::Naming n;
  std::vector<doscopy::Choice> choices;
  if (const int error = doscopy::Prepare(nameOf, dir, &n); error != kOk) return error;
  if (const int error = doscopy::Choices(n, doscopy::KeepNames(keepHostName), &choices); error != kOk) {
    return error;
  }
  // Only the first choice may replace: the others are tried where the file system refuses a
  // name, and then never over anything.
  const doscopy::Choice& first = choices.front();
  if (!first.mayReplace) return kOk;
  const int i = n.target.table->FindHost(first.name);
  if (i < 0) return kOk;
  const dosdir::Entry& there = n.target.table->entries[static_cast<size_t>(i)];
  const dosdir::Entry& source = *n.source.Found();
  // Only a plain file or a link is replaced, and never the source itself (two drives showing one
  // place).
  // A link is a link whatever it points to: a link to a directory is replaced as a link.
  const bool link = (there.flags & dosdir::kLink) != 0;
  if (!link && ((there.attribute & kAttrDirectory) != 0 || (there.flags & dosdir::kSpecial) != 0)) return kOk;
  if (n.target.table->dev == n.source.table->dev && there.ino == source.ino) return kOk;
  *exists = true;
  *size = there.size;
  *date = there.date;
  *time = there.time;
  return kOk;
}

}  // namespace dos

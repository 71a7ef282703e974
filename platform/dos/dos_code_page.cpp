// The global code page switch. The directory tables hold names and aliases in the code page they
// were made in, so a switch drops them all, and each drive's current directory is named anew.
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_drive.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/text/code_page.h"

namespace dos {
namespace {

constexpr int kDrives = 26;

// The host names of the directories from drive's root down to its current directory; false when
// it cannot be found now (it stays as it was).
bool CurrentComponents(int drive, const dosdrive::Drive& d, std::vector<std::string>* out) {
  const std::string path = std::string(1, static_cast<char>('A' + drive)) + ":\\" + d.current;
  dospath::Resolved r;
  if (dospath::Resolve(path.c_str(), false, &r) != kOk || r.Found() == nullptr ||
      r.place != dospath::Place::kDrive) {
    return false;
  }
  const std::string host = r.dirHost + "/" + r.Found()->host;
  const std::string& root = host.compare(0, d.realRoot.size(), d.realRoot) == 0 ? d.realRoot : d.root;
  if (host.compare(0, root.size(), root) != 0) return false;
  out->clear();
  for (size_t at = root.size(); at < host.size();) {
    const size_t next = host.find('/', at + 1);
    const size_t end = next == std::string::npos ? host.size() : next;
    if (end > at + 1) out->push_back(host.substr(at + 1, end - at - 1));
    at = end;
  }
  return true;
}

}  // namespace

int SetCodePage(int codePage) noexcept {
  const int was = codepage::Current();
  if (codePage == was) return kOk;
  if (!codepage::Select(codePage)) return kErrInvalidFunction;
  (void)codepage::Select(was);  // the current directories are named in the old one
  std::vector<std::vector<std::string>> below(kDrives);
  std::vector<bool> found(kDrives, false);
  for (int drive = 0; drive < kDrives; ++drive) {
    const dosdrive::Drive* d = dosdrive::Get(drive);
    if (d != nullptr && d->mapped && !d->current.empty()) {
      found[static_cast<size_t>(drive)] = CurrentComponents(drive, *d, &below[static_cast<size_t>(drive)]);
    }
  }
  (void)codepage::Select(codePage);
  dosdir::InvalidateAll();
  dospath::ForgetResolved();
  for (int drive = 0; drive < kDrives; ++drive) {
    dosdrive::Drive* d = dosdrive::Get(drive);
    if (d == nullptr || !found[static_cast<size_t>(drive)]) continue;
    std::string current;
    if (dospath::HostToDos(drive, below[static_cast<size_t>(drive)], &current) == kOk) d->current = current;
  }
  return kOk;
}

int CodePage() noexcept { return codepage::Current(); }

}  // namespace dos

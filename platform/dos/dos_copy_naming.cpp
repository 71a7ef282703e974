// How a copy, a made directory or a moved file is named in its target.
#include "platform/dos/dos_copy_naming.h"

#include <cstring>
#include <set>
#include <utility>

#include "platform/dos/dos.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/machine/machine.h"

namespace doscopy {

namespace {

// dir joined with name, resolved for a change.
int ResolveJoined(const char* dir, const char* name, bool wildcards, dospath::Resolved* r) {
  std::string path = dir;
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += name;
  if (path.size() >= static_cast<size_t>(dos::kMaxPath)) return dos::kErrPathNotFound;
  if (const int error = dospath::Resolve(path.c_str(), wildcards, r); error != dos::kOk) return error;
  return dospath::CheckArrival(*r);
}

}  // namespace

int ResolveIn(const char* dir, const char* name, dospath::Resolved* r) {
  return ResolveJoined(dir, name, false, r);
}

// As the pattern of everything in it: the directory, with no name looked up.
int ResolveDirectory(const char* dir, dospath::Resolved* r) { return ResolveJoined(dir, "*", true, r); }

int Prepare(const char* nameOf, const char* dir, Naming* n) {
  if (const int error = dospath::Resolve(nameOf, false, &n->source); error != dos::kOk) return error;
  const dosdir::Entry* e = n->source.Found();
  if (e == nullptr) return n->source.last.empty() ? dos::kErrAccessDenied : dos::kErrFileNotFound;
  return ResolveIn(dir, e->alias.data(), &n->target);
}

bool KeepNames(bool keepHostName) { return keepHostName && machine::Config().lfn != 0; }

int Choices(const Naming& n, bool keep, std::vector<Choice>* out) {
  const dosdir::Entry& e = *n.source.Found();
  std::string host;
  if (keep) {
    out->push_back(Choice{e.host, true});
    if (dosnames::LongCreateName(e.longName, &host) && host != e.host) out->push_back(Choice{host, false});
  } else if (const dosdir::Entry* there = n.target.Found(); there != nullptr) {
    out->push_back(Choice{there->host, true});
  } else if (dosnames::ShortCreateName(e.alias.data(), &host)) {
    // The entry this 8.3 name would find, should a file take it meanwhile: the same entry to DOS.
    out->push_back(Choice{host, true});
  }
  return out->empty() ? dos::kErrPathNotFound : dos::kOk;
}

namespace {
// New files mostly get rising inodes: each goes in at the end, as the hint says, in constant
// time and warm memory.
std::set<std::pair<dev_t, ino_t>> gPlaced;
}  // namespace

void Placed(dev_t dev, ino_t ino) { gPlaced.emplace_hint(gPlaced.end(), dev, ino); }
bool WasPlaced(dev_t dev, ino_t ino) { return gPlaced.count({dev, ino}) != 0; }
void ForgetPlaced() { gPlaced.clear(); }

// The 8.3 name host is listed under in the target directory.
void AliasOf(const dospath::Resolved& r, dosdir::DirId id, const std::string& host, char* alias) {
  alias[0] = '\0';
  dosdir::TablePtr table;
  if (dosdir::LoadKnown(r.drive, id, r.dir.Get(), r.dirHost, &table) != 0) return;
  if (const int i = table->FindHost(host); i >= 0) {
    std::strcpy(alias, table->entries[static_cast<size_t>(i)].alias.data());
  }
}

}  // namespace doscopy


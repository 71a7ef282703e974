// The drive table: the drive letters over host directories as --drive and the defaults set them
// up, the current drive, each drive's free space within a burst and the floppy drives' verify.
#include "platform/dos/tables/dos_drive.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/dos/tables/dos_attr.h"
#include "platform/dos/tables/dos_codes.h"
#include "platform/dos/tables/dos_copy_journal.h"
#include "platform/dos/tables/dos_dirtable.h"
#include "platform/dos/tables/dos_names.h"
#include "platform/dos/tables/dos_path.h"
#include "platform/host/dos_sys.h"
#include "platform/host/path_components.h"
#include "platform/host/xattr_keys.h"


namespace dosdrive {
namespace {

constexpr int kDriveC = 2;
constexpr int kDriveD = 3;
constexpr int kDriveZ = 25;
constexpr size_t kLabelLength = 11;
constexpr uint64_t kUnknownClusters = 0xFFFFFFFF;  // the FAT32 figures' largest cluster count

struct Pending {
  int drive = 0;
  bool remove = false;  // "L=" takes the mapping away
  Drive settings;
};

struct ProgramFile {
  bool registered = false;
  dev_t dev = 0;
  ino_t ino = 0;
  std::string host;     // "zephanor"
  std::string dosName;  // "ZEPHANOR.EXE"
};

Drive gDrives[kDrives];
int gCurrent = kDriveC;

// Each drive's free space as the host gave it, in the burst it was asked in (0: not known),
// and the bytes the layer has written to the drive since.
struct FreeSeen {
  uint64_t burst = 0;
  uint64_t unit = 0;
  uint64_t total = 0;
  uint64_t available = 0;
  uint64_t used = 0;
};
FreeSeen gFree[kDrives];

std::vector<Pending> gPending;
ProgramFile gProgram;
int gVerifies = 0;

void SetError(char* error, int size, const char* text, const std::string& detail = std::string()) {
  if (error == nullptr || size <= 0) return;
  const std::string message = std::string(text).append(detail);
  const size_t length = std::min(message.size(), static_cast<size_t>(size) - 1);
  std::memcpy(error, message.data(), length);
  error[length] = '\0';
}

// An absolute host path without "." and ".." and trailing "/"; relative ones from the working
// directory.
std::string Normalize(std::string_view path) {
  std::string full(path);
  if (full.empty() || full[0] != '/') {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    full = std::string(cwd).append("/").append(full);
  }
  const std::vector<std::string> parts = pathparts::Components(full);
  std::string out;
  for (const std::string& part : parts) out.append("/").append(part);
  return out.empty() ? "/" : out;
}

// realpath of a directory; false when it is not one.
bool RealDirectory(const std::string& path, std::string* real) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) == nullptr) return false;
  struct stat st {};
  if (stat(buffer, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  *real = buffer;
  return true;
}

// Components of path below root ("/a/b" below "/a" gives {"b"}); false when outside.
bool ComponentsBelow(const std::string& path, const std::string& root, std::vector<std::string>* out) {
  out->clear();
  std::string rest;
  if (root == "/") {
    rest = path;
  } else if (path == root) {
    return true;
  } else if (path.compare(0, root.size(), root) == 0 && path.size() > root.size() &&
             path[root.size()] == '/') {
    rest = path.substr(root.size());
  } else {
    return false;
  }
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = rest.find('/', at);
    if (end == std::string::npos) end = rest.size();
    if (end > at) out->push_back(rest.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

std::string LabelText(std::string_view text) {
  std::string label;
  for (const char ch : dosnames::Upper(dosnames::HostToDos(text))) {
    if (ch != '.' && label.size() < kLabelLength) label.push_back(ch);
  }
  while (!label.empty() && label.back() == ' ') label.pop_back();
  return label;
}

// Parses one option of --drive into settings; false for an unknown one.
bool ParseOption(std::string_view option, Drive* settings, std::string* problem) {
  if (option == "ro") {
    settings->readOnly = true;
  } else if (option == "removable") {
    settings->removable = true;
  } else if (option == "notready") {
    settings->notReady = true;
  } else if (option.substr(0, 6) == "label=") {
    const std::string_view name = option.substr(6);
    if (name.empty() || name.size() > kLabelLength) {
      *problem = "a label has 1 to 11 characters";
      return false;
    }
    settings->hasLabel = true;
    settings->label = LabelText(name);
  } else if (option.substr(0, 5) == "free=") {
    const std::string_view number = option.substr(5);
    uint64_t bytes = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), bytes);
    if (number.empty() || ec != std::errc() || end != number.data() + number.size()) {
      *problem = "free= takes a number of bytes";
      return false;
    }
    settings->hasFree = true;
    settings->freeBytes = bytes;
  } else {
    *problem = std::string("unknown drive option: ").append(option);
    return false;
  }
  return true;
}

// The drive's free space: the host's figure from this burst less what the layer wrote since,
// else asked now. False when the host cannot tell.
bool FreeNow(int drive, FreeSeen* out) {
  FreeSeen& seen = gFree[drive];
  if (seen.burst != dosdir::Burst()) {
    struct statvfs vfs {};
    if (dossys::Statvfs(gDrives[drive].realRoot.c_str(), &vfs) != 0) {
      seen = FreeSeen();
      return false;
    }
    const uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    if (vfs.f_blocks == 0) {
      // A file system that counts no blocks at all (ramfs) does not know its free space, which
      // is not none: the most the DOS figures hold, and a write that finds no room says so itself.
      const uint64_t most = kUnknownClusters * (unit != 0 ? unit : kBytesPerSector);
      seen = FreeSeen{dosdir::Burst(), unit, most, most, 0};
    } else {
      seen = FreeSeen{dosdir::Burst(), unit, static_cast<uint64_t>(vfs.f_blocks) * unit,
                      static_cast<uint64_t>(vfs.f_bavail) * unit, 0};
    }
  }
  *out = seen;
  out->available = seen.available > seen.used ? seen.available - seen.used : 0;
  return true;
}

// The default mapping (C: home, D: /, Z: the program's directory) with the --drive options on
// top, each root resolved; a root given that is no directory fails (a reason in error). 0 or -1.
int MapDrives(const char* homeDir, const std::string& programDir, char* error, int errorSize) {
  const auto map = [](int drive, const std::string& dir) {
    gDrives[drive] = Drive();
    gDrives[drive].mapped = true;
    gDrives[drive].root = Normalize(dir);
  };
  map(kDriveC, homeDir != nullptr && homeDir[0] != '\0' ? homeDir : "/");
  map(kDriveD, "/");
  map(kDriveZ, programDir);
  for (const Pending& p : gPending) {
    gDrives[p.drive] = p.remove ? Drive() : p.settings;
  }
  for (int i = 0; i < kDrives; ++i) {
    Drive& d = gDrives[i];
    if (i <= 1) d.removable = true;
    if (!d.mapped) continue;
    if (!RealDirectory(d.root, &d.realRoot)) {
      bool given = false;
      for (const Pending& p : gPending) given = given || (p.drive == i && !p.remove);
      if (given && !d.notReady) {
        SetError(error, errorSize, "not a directory: ", d.root);
        return -1;
      }
      d.realRoot = d.root;
      d.notReady = true;
    }
  }
  return 0;
}

// The starting drive and directory: the most specific mapping of the working directory.
void StartIn(const char* workDir) {
  gCurrent = kDriveC;
  std::string realWork;
  int best = -1;
  size_t bestLength = 0;
  std::vector<std::string> below;
  if (workDir != nullptr && workDir[0] != '\0' && RealDirectory(workDir, &realWork)) {
    for (int i = 0; i < kDrives; ++i) {
      const Drive& d = gDrives[i];
      std::vector<std::string> parts;
      if (!d.mapped || d.notReady || !ComponentsBelow(realWork, d.realRoot, &parts)) continue;
      const size_t length = d.realRoot == "/" ? 1 : d.realRoot.size() + 1;
      if (best < 0 || length > bestLength) {
        best = i;
        bestLength = length;
        below = parts;
      }
    }
  }
  if (best >= 0) {
    gCurrent = best;
    (void)dospath::HostToDos(best, below, &gDrives[best].current);
  }
}

}  // namespace

Drive* Get(int drive) {
  return drive >= 0 && drive < kDrives && gDrives[drive].mapped ? &gDrives[drive] : nullptr;
}

int Current() { return gCurrent; }

bool Exists(int drive) { return drive == 0 || drive == 1 || Get(drive) != nullptr; }

bool ProgramIn(dev_t dev, ino_t ino, std::string* host, std::string* dosName) {
  if (!gProgram.registered || gProgram.dev != dev || gProgram.ino != ino) return false;
  *host = gProgram.host;
  *dosName = gProgram.dosName;
  return true;
}

void SpaceUsed(int drive, uint64_t bytes) {
  if (drive < 0 || drive >= kDrives || gFree[drive].burst == 0) return;
  FreeSeen& seen = gFree[drive];
  seen.used += seen.unit > 0 ? (bytes + seen.unit - 1) / seen.unit * seen.unit : bytes;
}

void SpaceFreed(int drive) {
  if (drive >= 0 && drive < kDrives) gFree[drive] = FreeSeen();
}

bool VolumeLabel(int drive, std::string* label) {
  label->clear();
  const Drive* d = Get(drive);
  if (d == nullptr) return false;
  if (d->hasLabel) {
    *label = d->label;
  } else {
    char value[64];
    const ssize_t n = dossys::Getxattr(AT_FDCWD, d->realRoot.c_str(), xattrkeys::kVolumeLabel, value, sizeof value);
    if (n > 0) *label = LabelText(std::string_view(value, strnlen(value, static_cast<size_t>(n))));
  }
  return !label->empty();
}

// The BIOS disk verify: the floppy drive answers when it is mapped, ready and there.
int Verify(int drive) {
  ++gVerifies;
  dossys::Fd root;
  return dospath::OpenRoot(drive, &root) == dos::kOk ? 0 : kVerifyTimeOut;
}

// Drive number of the DOS calls (0 = current, 1 = A:) to a table index; -1 when invalid.
int DriveIndex(int drive) {
  const int index = drive == 0 ? gCurrent : drive - 1;
  return index >= 0 && index < kDrives && Exists(index) ? index : -1;
}

void SetCurrent(int drive) {
  if (drive >= 0 && drive < kDrives && Exists(drive)) gCurrent = drive;
}

bool FreeSpace(int drive, uint64_t* unit, uint64_t* total, uint64_t* available) {
  FreeSeen seen;
  if (!FreeNow(drive, &seen)) return false;
  *unit = seen.unit;
  *total = seen.total;
  *available = seen.available;
  return true;
}

int AddOption(const char* value, char* error, int errorSize) {
  const std::string_view text(value);
  if (text.size() < 2 || text[1] != '=') {
    SetError(error, errorSize, "expected L=DIR[,ro][,removable][,label=NAME][,free=BYTES][,notready]");
    return -1;
  }
  const uint8_t letter = dosnames::Upper(static_cast<uint8_t>(text[0]));
  if (letter < 'A' || letter > 'Z') {
    SetError(error, errorSize, "a drive letter is A to Z");
    return -1;
  }
  Pending pending;
  pending.drive = letter - 'A';
  std::string_view rest = text.substr(2);
  const size_t comma = rest.find(',');
  const std::string_view dir = rest.substr(0, comma);
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  if (dir.empty()) {
    if (!rest.empty()) {
      SetError(error, errorSize, "a drive taken away (L=) has no options");
      return -1;
    }
    pending.remove = true;
  } else {
    pending.settings.mapped = true;
    pending.settings.root = Normalize(dir);
    if (pending.settings.root.empty()) {
      SetError(error, errorSize, "cannot make the directory absolute");
      return -1;
    }
  }
  while (!rest.empty()) {
    const size_t next = rest.find(',');
    std::string problem;
    if (!ParseOption(rest.substr(0, next), &pending.settings, &problem)) {
      SetError(error, errorSize, problem.c_str());
      return -1;
    }
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
  }
  if (pending.drive <= 1) pending.settings.removable = true;
  gPending.push_back(std::move(pending));
  return 0;
}

int SetUp(const char* programHostPath, const char* homeDir, const char* workDir, char* error,
          int errorSize) {
  for (Drive& d : gDrives) d = Drive();
  for (FreeSeen& f : gFree) f = FreeSeen();
  dosdir::InvalidateAll();
  gProgram = ProgramFile();
  const std::string program = Normalize(programHostPath);
  const size_t slash = program.rfind('/');
  const std::string programDir = slash == 0 ? "/" : program.substr(0, slash);
  if (MapDrives(homeDir, programDir, error, errorSize) != 0) return -1;

  // The program file answers to "<NAME>.EXE" in its directory.
  const std::string base = program.substr(slash + 1);
  const std::string upper = dosnames::Upper(dosnames::HostToDos(base));
  struct stat st {};
  if (upper.find('.') == std::string::npos && dosnames::IsValidShort(upper) &&
      stat(programDir.c_str(), &st) == 0) {
    gProgram = ProgramFile{true, st.st_dev, st.st_ino, base, upper + ".EXE"};
  }
  StartIn(workDir);
  return 0;
}

void Forget() {
  for (Drive& d : gDrives) d = Drive();
  for (FreeSeen& f : gFree) f = FreeSeen();
  gPending.clear();
  gProgram = ProgramFile();
  gCurrent = kDriveC;
  gVerifies = 0;
}

int VerifyCount() { return gVerifies; }

}  // namespace dosdrive

// The shared helpers of the file commands.
#include "fileops/framework.h"

#include <cstring>

#include "base/ascii.h"
#include "base/modal.h"
#include "base/quit.h"
#include "base/status_line.h"
#include "panels/long_names.h"
#include "platform/dos/dos.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/vesa.h"

namespace fileops {
namespace {

constexpr int kEsc = 27;
constexpr int32_t kHostPathBytes = 4096;
constexpr uint16_t kEveryAttribute = 0x00FF;

// The two host paths a comparison of directories builds (SameHostDirectory, HostInside): 8 KB
// kept off the stack, which the walk already holds deep. Neither comparison calls the other.
struct HostPathPair {
  char first[kHostPathBytes];
  char second[kHostPathBytes];
};
HostPathPair gHostPaths;

// Host path of a DOS path into out; false when the layer cannot name it.
bool HostOf(const char* dosPath, char* out) {
  return dos::HostPath(dosPath, out, kHostPathBytes) == dos::kOk && out[0] != '\0';
}

}  // namespace

bool PollEscape() {
  if (quit::HostClosing()) return true;
  if (!keyboard::KeyWaiting()) return false;
  return keyboard::ReadKey() == kEsc;
}

bool JoinPath(char* path, int32_t size, const char* name) {
  const size_t length = std::strlen(path);
  const bool slash = length > 0 && path[length - 1] == '\\';
  const size_t total = length + (slash ? 0 : 1) + std::strlen(name);
  const size_t limit = static_cast<size_t>(size < dos::kMaxPath ? size : dos::kMaxPath);
  if (total + 1 > limit) return false;
  if (!slash) path[length] = '\\';
  std::strcpy(path + length + (slash ? 0 : 1), name);
  return true;
}

void ParentPath(char* path) {
  for (size_t i = std::strlen(path); i-- > 1;) {
    if (path[i] == '\\') {
      path[i] = '\0';
      if (i == 2) {
        path[2] = '\\';
        path[3] = '\0';
      }
      return;
    }
  }
}

const char* LastComponent(const char* path, int32_t lowest) {
  for (size_t i = std::strlen(path); i-- > static_cast<size_t>(lowest);) {
    if (path[i] == '\\') return path + i + 1;
  }
  return path;
}

char DriveOf(const char* path) {
  return ascii::Upper(path[0]);
}

void ShowName(int32_t x, const char* name) {
  char text[64];
  text[0] = '\0';
  AppendTextCut(text, sizeof text, name);
  AppendTextCut(text, sizeof text, kEraseTail);
  statusline::PutStatusText(x, text);
}

void ShowPressEsc() {
  statusline::ClearStatusLine();
  statusline::PutStatusText(kPressEscX, kPressEscToAbort);
}

void AppendNumber(char* out, int32_t size, int64_t number) {
  char digits[24];
  int32_t n = 0;
  uint64_t value = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[25];
  int32_t at = 0;
  if (number < 0) text[at++] = '-';
  while (n > 0) text[at++] = digits[--n];
  text[at] = '\0';
  AppendTextCut(out, size, text);
}

int WaitKey() {
  for (;;) {
    modal::Pass();
    if (quit::HostClosing()) return kEsc;
    if (keyboard::KeyWaiting()) return keyboard::ReadWholeKey();
  }
}

const char* WriteProtectMessage(char drive, const char* other) {
  if (drive == 'A') return "Error: Disk in drive A is write protected.";
  if (drive == 'B') return "Error: Disk in drive B is write protected.";
  return other;
}

bool SameHostDirectory(const char* a, const char* b) {
  char* hostA = gHostPaths.first;
  char* hostB = gHostPaths.second;
  return HostOf(a, hostA) && HostOf(b, hostB) && std::strcmp(hostA, hostB) == 0;
}

bool IsLinkEntry(const char* dir, const char* name) {
  char path[kPathBytes];
  if (!CopyText(path, sizeof path, dir) || !JoinPath(path, sizeof path, name)) return false;
  dos::FindData data;
  if (dos::FindFirst(path, 0x37, &data) != dos::kOk) return false;
  const bool link = data.link;
  dos::FindClose(&data);
  return link;
}

int RenameTo(const char* from, const char* to, bool longName) {
  return longName ? dos::LfnRename(from, to) : dos::Rename(from, to);
}

int LongNameOf(const char* path, char* longName) {
  dos::LfnFindData found;
  int handle = -1;
  if (const int error = dos::LfnFindFirst(path, kEveryAttribute, 0, &found, &handle); error != dos::kOk) {
    return error;
  }
  (void)dos::LfnFindClose(handle);
  found.longName[sizeof found.longName - 1] = '\0';
  return CopyText(longName, longnames::kLongNameBytes, found.longName) ? dos::kOk : dos::kErrPathNotFound;
}

bool HostInside(const char* inner, const char* outer) {
  char* hostInner = gHostPaths.first;
  char* hostOuter = gHostPaths.second;
  if (!HostOf(inner, hostInner) || !HostOf(outer, hostOuter)) return false;
  const size_t n = std::strlen(hostOuter);
  if (std::strncmp(hostInner, hostOuter, n) != 0) return false;
  return hostInner[n] == '\0' || hostInner[n] == '/' || (n > 0 && hostOuter[n - 1] == '/');
}

}  // namespace fileops

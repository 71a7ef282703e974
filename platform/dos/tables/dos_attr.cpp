// Attributes and times of host files as DOS shows them.
#include "platform/dos/tables/dos_attr.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/dos/tables/dos_change.h"
#include "platform/dos/tables/dos_codes.h"
#include "platform/host/dos_sys.h"
#include "platform/host/xattr_keys.h"

namespace dosattr {
namespace {

constexpr const char* kXattrKey = xattrkeys::kDosAttributes;
constexpr uint8_t kStoredBits = dos::kAttrHidden | dos::kAttrSystem | dos::kAttrArchive;

// Attributes kept for the run where the file system has no user xattrs.
std::map<std::pair<dev_t, ino_t>, uint8_t> gMemory;
// File systems found without user xattrs: their entries are not asked again, one by one.
std::set<dev_t> gNoXattrDevices;

uint32_t Little32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool NoXattrError(int error) { return error == ENOTSUP || error == ENOSYS; }

}  // namespace

bool ParseDosAttrib(const void* value, size_t size, uint8_t* attribute) {
  const auto* bytes = static_cast<const uint8_t*>(value);
  // Text form "0x20", alone or at the head of Samba's newer binary blob.
  if (size >= 3 && bytes[0] == '0' && (bytes[1] == 'x' || bytes[1] == 'X')) {
    char text[16] = {};
    size_t n = 0;
    for (size_t i = 2; i < size && n < sizeof text - 1 && bytes[i] != 0; ++i) text[n++] = static_cast<char>(bytes[i]);
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 16);
    if (end == text) return false;
    *attribute = static_cast<uint8_t>(parsed & 0xFF);
    return true;
  }
  // Older binary form: version (16 bits), the union's level (16 bits), then the info record.
  // Version 1 begins with the attributes; versions 2 to 5 with a flags word first.
  if (size >= 8) {
    const unsigned version = static_cast<unsigned>(bytes[0]) | static_cast<unsigned>(bytes[1]) << 8;
    if (version == 1) {
      *attribute = static_cast<uint8_t>(Little32(bytes + 4) & 0xFF);
      return true;
    }
    if (version >= 2 && version <= 5 && size >= 12) {
      *attribute = static_cast<uint8_t>(Little32(bytes + 8) & 0xFF);
      return true;
    }
  }
  return false;
}

uint8_t FromHost(const struct stat& st, std::string_view hostName, int stored) {
  uint8_t attribute = 0;
  const bool directory = S_ISDIR(st.st_mode);
  if (directory) attribute |= dos::kAttrDirectory;
  if ((st.st_mode & 0222) == 0) attribute |= dos::kAttrReadOnly;
  if (stored >= 0) {
    attribute |= static_cast<uint8_t>(stored) & kStoredBits;
  } else {
    if (!hostName.empty() && hostName[0] == '.') attribute |= dos::kAttrHidden;
    if (!directory) attribute |= dos::kAttrArchive;
  }
  return attribute;
}

int ReadStored(int dirFd, const char* name, const struct stat& st, bool* noXattr,
               const entryreader::EntryRead* read) {
  const auto kept = gMemory.find({st.st_dev, st.st_ino});
  if (kept != gMemory.end()) return kept->second;
  if (*noXattr || S_ISLNK(st.st_mode)) return -1;
  if (gNoXattrDevices.count(st.st_dev) != 0) {
    *noXattr = true;
    return -1;
  }
  uint8_t own[128];
  const uint8_t* value = own;
  ssize_t n = 0;
  int error = 0;
  if (read != nullptr) {
    value = read->value;
    n = read->stored;
    error = read->storedError;
  } else {
    n = dossys::Getxattr(dirFd, name, kXattrKey, own, sizeof own);
    error = errno;
  }
  if (n < 0) {
    if (NoXattrError(error)) {
      *noXattr = true;
      gNoXattrDevices.insert(st.st_dev);
    }
    return -1;
  }
  uint8_t attribute = 0;
  return ParseDosAttrib(value, static_cast<size_t>(n), &attribute) ? attribute : -1;
}

int WriteStored(doschange::Change* change, const std::string& name, const struct stat& st, uint8_t attribute) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(attribute));
  if (change->SetStored(name, kXattrKey, text, static_cast<size_t>(n)) == 0) {
    gMemory.erase({st.st_dev, st.st_ino});
    return 0;
  }
  const int error = errno;
  if (!NoXattrError(error) && error != EPERM) return error;
  gMemory[{st.st_dev, st.st_ino}] = attribute;
  return 0;
}

const char* StoredKey(dev_t dev) { return gNoXattrDevices.count(dev) != 0 ? nullptr : kXattrKey; }

void ForgetMemory() {
  gMemory.clear();
  gNoXattrDevices.clear();
}

namespace {

// The local time of the last minute converted: the files of one directory were mostly written
// within the same few minutes, and the zone's rules are looked up for each conversion otherwise.
// Zone changes fall on whole minutes since long before 1980, where DOS dates begin.
struct MinuteCache {
  bool valid = false;
  time_t minute = 0;
  struct tm local {};
};
MinuteCache gMinute;

bool LocalTime(time_t when, struct tm* local) {
  const time_t minute = when - ((when % 60) + 60) % 60;
  const int second = static_cast<int>(when - minute);
  if (gMinute.valid && gMinute.minute == minute && gMinute.local.tm_sec + second < 60) {
    *local = gMinute.local;
    local->tm_sec += second;
    return true;
  }
  if (localtime_r(&minute, &gMinute.local) == nullptr) {
    gMinute.valid = false;
    return localtime_r(&when, local) != nullptr;
  }
  gMinute.valid = true;
  gMinute.minute = minute;
  if (gMinute.local.tm_sec + second >= 60) return localtime_r(&when, local) != nullptr;
  *local = gMinute.local;
  local->tm_sec += second;
  return true;
}

}  // namespace

void ToDos(time_t when, uint16_t* date, uint16_t* time) {
  struct tm local {};
  if (!LocalTime(when, &local)) {
    local = tm{};
    local.tm_mday = 1;
    local.tm_year = 80;
  }
  int year = local.tm_year + 1900;
  int month = local.tm_mon + 1;
  int day = local.tm_mday;
  int hour = local.tm_hour;
  int minute = local.tm_min;
  int second = local.tm_sec;
  if (year < 1980) {
    year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  } else if (year > 2107) {
    year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
  }
  if (second > 59) second = 59;  // a leap second
  *date = static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
  *time = static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

time_t FromDos(uint16_t date, uint16_t time) {
  struct tm local {};
  local.tm_year = (date >> 9) + 80;
  local.tm_mon = ((date >> 5) & 0x0F) - 1;
  local.tm_mday = date & 0x1F;
  local.tm_hour = time >> 11;
  local.tm_min = (time >> 5) & 0x3F;
  local.tm_sec = (time & 0x1F) * 2;
  local.tm_isdst = -1;
  return mktime(&local);
}

}  // namespace dosattr

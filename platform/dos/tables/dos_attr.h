#pragma once
// DOS attributes and file times of host files: read-only from the write bits, hidden, system and
// archive from the user.DOSATTRIB xattr (Samba's text and binary forms) or the defaults, kept in
// memory where the file system has no xattrs; times as DOS date and time words.
// Internal to the DOS file services (platform/dos/).
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/helper/entry_reader.h"

namespace doschange {
class Change;
}

namespace dosattr {

// Attributes from a user.DOSATTRIB value; false when the value is in no known form.
[[nodiscard]] bool ParseDosAttrib(const void* value, size_t size, uint8_t* attribute);

// The attributes DOS shows for a host object. stored: the H/S/A bits kept for it (xattr or
// memory), or -1 for the defaults (hidden for a leading dot, archive for files).
[[nodiscard]] uint8_t FromHost(const struct stat& st, std::string_view hostName, int stored);

// The stored H/S/A bits of name in the directory dirFd (O_PATH), or -1 when none are kept.
// Reading stops trying xattrs on a file system that has none (*noXattr set). read: the value
// as entryreader::ReadAll read it already, instead of reading it now.
[[nodiscard]] int ReadStored(int dirFd, const char* name, const struct stat& st, bool* noXattr,
                             const entryreader::EntryRead* read = nullptr);
// The key of the stored attributes on the device, for entryreader::ReadAll: null where the file
// system is known to have none.
[[nodiscard]] const char* StoredKey(dev_t dev);
// Keeps the attribute bits for name in the directory of change: in user.DOSATTRIB as "0x%x", or
// in memory when the file system has no user xattrs. Returns 0 or an errno.
[[nodiscard]] int WriteStored(doschange::Change* change, const std::string& name, const struct stat& st,
                              uint8_t attribute);
// Forgets the attributes kept in memory (tests).
void ForgetMemory();

// Host time as DOS date and time words in local time, clamped to 1980-01-01 .. 2107-12-31.
void ToDos(time_t when, uint16_t* date, uint16_t* time);
// DOS date and time words as host time (local time).
[[nodiscard]] time_t FromDos(uint16_t date, uint16_t time);

}  // namespace dosattr

// The trash through GIO. GIO's default file system layer may load modules that talk to a
// desktop session; only the local one is used here, so a trash step never waits on a service.
#include "platform/host/host_trash.h"

#include <gio/gio.h>
#include <gio/gunixmounts.h>

namespace hosttrash {
namespace {

// One GFile of the local file system, released on every path out.
struct LocalFile {
  // The file may be null, and both callers check it before use.
  explicit LocalFile(const std::string& path) : file(g_vfs_get_file_for_path(g_vfs_get_local(), path.c_str())) {}
  ~LocalFile() {
    if (file != nullptr) g_object_unref(file);
  }
  LocalFile(const LocalFile&) = delete;
  LocalFile& operator=(const LocalFile&) = delete;
  // Owned by this object: the destructor drops the one reference taken at construction, and
  // copying is refused so it is never dropped twice.
  GFile* file;
};

// Only GIO's own error domain is mapped. A null error or any other domain reads as kFailed; for
// example G_IO_ERROR_BUSY gives kDenied.
Result FromError(const GError* error) {
  if (error == nullptr || error->domain != G_IO_ERROR) return kFailed;
  switch (error->code) {
    case G_IO_ERROR_NOT_SUPPORTED: return kNoTrash;
    case G_IO_ERROR_NOT_FOUND: return kGone;
    case G_IO_ERROR_PERMISSION_DENIED:
    case G_IO_ERROR_BUSY:
    case G_IO_ERROR_READ_ONLY: return kDenied;
    default: return kFailed;
  }
}

}  // namespace

Result Trash(const std::string& hostPath) {
  LocalFile local(hostPath);
  if (local.file == nullptr) return kFailed;
  GError* error = nullptr;
  if (g_file_trash(local.file, nullptr, &error)) return kTrashed;
  const Result result = FromError(error);
  g_clear_error(&error);
  return result;
}

bool CanTrash(const std::string& hostPath) {
  LocalFile local(hostPath);
  if (local.file == nullptr) return false;
  // NOFOLLOW_SYMLINKS makes a link answer for itself, not its target. A failed query counts as
  // "cannot".
  GFileInfo* info = g_file_query_info(local.file, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH,
                                      G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
  if (info == nullptr) return false;
  const bool can = g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_ACCESS_CAN_TRASH) != FALSE;
  g_object_unref(info);
  return can;
}

bool HoldsMount(const std::string& hostPath) {
  // The trailing slash keeps a sibling such as /home/ab from counting under /home/a, and a mount
  // at hostPath itself does not match. Root already ends in a slash, so for "/" every mount, "/"
  // included, counts.
  const std::string below = hostPath == "/" ? hostPath : hostPath + "/";
  bool holds = false;
  GList* mounts = g_unix_mounts_get(nullptr);
  for (GList* at = mounts; at != nullptr; at = at->next) {
    auto* mount = static_cast<GUnixMountEntry*>(at->data);
    const char* path = g_unix_mount_get_mount_path(mount);
    if (path != nullptr && std::string(path).rfind(below, 0) == 0) holds = true;
    // The loop runs to the end even after a match, so every entry is freed.
    g_unix_mount_free(mount);
  }
  g_list_free(mounts);
  return holds;
}

std::string RecordText(const std::string& original) {
  // Everything but '/' is escaped, non-ASCII included (FALSE), so "a b/c" becomes "a%20b/c".
  char* escaped = g_uri_escape_string(original.c_str(), "/", FALSE);
  GDateTime* now = g_date_time_new_now_local();
  char* when = now != nullptr ? g_date_time_format(now, "%Y-%m-%dT%H:%M:%S") : nullptr;
  // A failed escape or clock leaves that field empty rather than dropping the record.
  std::string text = std::string("[Trash Info]\nPath=") + (escaped != nullptr ? escaped : "") +
                     "\nDeletionDate=" + (when != nullptr ? when : "") + "\n";
  g_free(when);
  if (now != nullptr) g_date_time_unref(now);
  g_free(escaped);
  return text;
}

std::string HomeDir() { return g_get_home_dir(); }

std::string DataDir() { return g_get_user_data_dir(); }

}  // namespace hosttrash

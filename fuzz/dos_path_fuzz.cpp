// DOS paths as any bytes through the file services, over a drive full of awkward names and
// links (loops, links out of the drive, links back up): no call may reach anything outside the
// drive, a read-only drive refuses every change, and every host path handed out lies inside.
//
// Input: the first byte chooses the call, the rest is one or two paths separated by a line feed.
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos/dos.h"

namespace fuzzbody {
namespace {

namespace fs = std::filesystem;

// Writes the text's bytes unchanged (binary, so the CR LF pairs of FILE.TXT reach the disk as they
// are); the stream is a temporary and is closed at the end of the statement.
void Put(const std::string& path, const char* text) { std::ofstream(path, std::ios::binary) << text; }

// The target is stored as written, so a relative target resolves from the link's own directory;
// the error code keeps a failure, such as a name already present, from throwing.
void Link(const std::string& target, const std::string& path) {
  std::error_code error;
  fs::create_symlink(target, path, error);
}

// The drive's tree, made afresh: plain names, names DOS cannot show, deep directories and links
// of every kind. No link leads to "/": changes are tried through these links.
void BuildDrive() {
  const std::string d = fuzzsupport::DrivePath();
  std::error_code error;
  // Emptying the directory first means every build yields the same tree, whatever the last change
  // call created, renamed or deleted.
  for (const fs::directory_entry& entry : fs::directory_iterator(d, error)) {
    fs::remove_all(entry.path(), error);  // links are removed, never followed
  }
  fs::create_directories(d + "/A/B/C", error);
  fs::create_directories(d + "/dir/sub", error);
  fs::create_directories(d + "/Read Only Dir", error);
  Put(d + "/FILE.TXT", "hello\r\nworld\r\n");
  Put(d + "/Lower.txt", "lower");
  Put(d + "/long name with spaces.text", "long");
  Put(d + "/A/B/C/deep.txt", "deep");
  Put(d + "/dir/sub/x.y.z", "dots");
  // A name of control bytes, DEL and a byte that is not valid UTF-8, next to a name in multi-byte
  // UTF-8.
  Put(d + "/\x01\x7f\xff weird", "bytes");
  Put(d + "/\xc3\xbcn\xc3\xaf.txt", "utf-8");
  Put(d + "/Read Only Dir/keep.txt", "keep");
  // A link to itself and two links naming each other: resolving any of them never reaches a file,
  // so the services must fail instead of looping.
  Link("self", d + "/self");
  Link("l2", d + "/l1");
  Link("l1", d + "/l2");
  // Three ways out of the drive: a relative link, an absolute link to the outside directory, and a
  // link straight to the sentinel file checked by OutsideSnapshot.
  Link("../outside", d + "/out");
  Link(fuzzsupport::OutsidePath(), d + "/outabs");
  Link(fuzzsupport::OutsidePath() + "/sentinel.txt", d + "/outfile");
  // Climbs through a real directory: drive/dir/../.. is the drive's parent, the scratch root.
  Link("dir/../..", d + "/up");
  // Links that stay inside, one relative and one absolute, which CheckInside must accept after
  // realpath.
  Link("A/B", d + "/in");
  Link(d + "/dir", d + "/inabs");
  Link("nowhere", d + "/dangling");
  Link("FILE.TXT", d + "/filelink");
  // From drive/dir/sub, "../.." is the drive root itself, and dir/loop leads back to dir, so
  // dir/loop/loop/... never ends.
  Link("../..", d + "/dir/sub/back");
  Link("../dir", d + "/dir/loop");
}

// Order matters: DosPath treats every value from kMakeDirectory on as a change, so read-only calls
// belong before it and changing calls after it; kCallCount stays last as the modulus.
enum Call : uint8_t {
  kOpenRead, kFind, kLfnFind, kGetAttributes, kChangeDirectory, kHostPath, kVolume, kDiskFree,
  // Calls that change things.
  kMakeDirectory, kLfnMakeDirectory, kCreate, kRename, kLfnRename, kDelete, kRemoveDirectory,
  kSetAttributes, kOpenWrite, kCallCount
};

// X: is mapped by MapDrives to the same directory as Y: but with ",ro", so any change named
// through it must be refused.
bool NamesDriveX(const std::string& path) {
  return path.size() >= 2 && (path[0] == 'X' || path[0] == 'x') && path[1] == ':';
}

// A host path handed out must lie inside the drive's directory, also after resolving links.
void CheckInside(const char* host) {
  const std::string root = fuzzsupport::DrivePath();
  const std::string text(host);
  // Comparing against root plus "/" keeps a sibling such as ".../drive2" from passing as inside.
  FUZZ_CHECK(text == root || text.compare(0, root.size() + 1, root + "/") == 0);
  FUZZ_CHECK(text.find("/../") == std::string::npos && text.find("/./") == std::string::npos);
  char real[PATH_MAX];
  // realpath fails for a name that does not exist yet, leaving only the text checks; when it
  // succeeds, links are followed, so "inabs" passes while anything reached through "outabs" fails.
  if (realpath(host, real) != nullptr) {
    const std::string resolved(real);
    FUZZ_CHECK(resolved == root || resolved.compare(0, root.size() + 1, root + "/") == 0);
  }
}

// The detail byte supplies the flags, attribute or size of each call; the result is the DOS code,
// used by DosPath for the read-only drive rule.
int Run(Call call, uint8_t detail, const std::string& p1, const std::string& p2) {
  const char* a = p1.c_str();
  const char* b = p2.c_str();
  switch (call) {
    case kOpenRead: {
      int handle = -1;
      const int result = dos::Open(a, dos::kOpenRead | (detail & 1 ? dos::kOpenText : 0), &handle);
      if (result == dos::kOk) {
        char buffer[64];
        int done = 0;
        // Reads until an error or an empty read; no read may report more than the buffer holds.
        while (dos::Read(handle, buffer, sizeof buffer, &done) == dos::kOk && done > 0) {
          FUZZ_CHECK(done <= static_cast<int>(sizeof buffer));
        }
        dos::Close(handle);
      }
      return result;
    }
    case kFind: {
      dos::FindData found{};
      int result = dos::FindFirst(a, detail, &found);
      const int first = result;
      // At most 200 further entries keep one input short; the first result is what counts for the
      // caller.
      for (int i = 0; result == dos::kOk && i < 200; ++i) {
        FUZZ_CHECK(strnlen(found.name, sizeof found.name) < sizeof found.name);
        result = dos::FindNext(&found);
      }
      dos::FindClose(&found);
      return first;
    }
    case kLfnFind: {
      dos::LfnFindData found{};
      int handle = -1;
      int result = dos::LfnFindFirst(a, detail, 0, &found, &handle);
      const int first = result;
      for (int i = 0; result == dos::kOk && i < 200; ++i) {
        FUZZ_CHECK(strnlen(found.longName, sizeof found.longName) < sizeof found.longName);
        FUZZ_CHECK(strnlen(found.shortName, sizeof found.shortName) < sizeof found.shortName);
        result = dos::LfnFindNext(handle, &found);
      }
      // The handle is only valid when LfnFindFirst succeeded.
      if (first == dos::kOk) (void)dos::LfnFindClose(handle);
      return first;
    }
    case kGetAttributes: {
      uint8_t attribute = 0;
      return dos::GetAttributes(a, &attribute);
    }
    case kChangeDirectory: {
      // Whether or not the change succeeds, the current directory must stay readable and resolve
      // inside the drive.
      const int result = dos::ChangeDirectory(a);
      char current[dos::kMaxPath];
      FUZZ_CHECK(dos::GetCurrentDirectory(0, current, sizeof current) == dos::kOk);
      FUZZ_CHECK(strnlen(current, sizeof current) < sizeof current);
      char host[PATH_MAX + 1];
      if (dos::HostPath(".", host, sizeof host) == dos::kOk) CheckInside(host);
      return result;
    }
    case kHostPath: {
      char host[PATH_MAX + 1];
      // Sizes run from 1 (detail 0) up to 4081, capped at PATH_MAX + 1; detail 2 gives 33 bytes.
      const int size = 1 + detail * 16;  // small outputs must be refused, never overrun
      std::vector<char> out(static_cast<size_t>(size) < sizeof host ? static_cast<size_t>(size)
                                                                      : sizeof host);
      const int result = dos::HostPath(a, out.data(), static_cast<int>(out.size()));
      if (result == dos::kOk) {
        FUZZ_CHECK(strnlen(out.data(), out.size()) < out.size());
        CheckInside(out.data());
      } else {
        // The vector starts zeroed, so this catches a refusal that leaves part of a path behind.
        FUZZ_CHECK(out[0] == '\0');
      }
      return result;
    }
    case kVolume: {
      char system[32];
      int maxName = 0, maxPath = 0;
      // The length given runs from 1 to 32, never past system's 32 bytes.
      const int result =
          dos::LfnVolumeInformation(a, system, 1 + detail % 32, &maxName, &maxPath);
      return result;
    }
    case kDiskFree: {
      dos::DiskFree free{};
      return dos::GetDiskFree(detail % 30, &free);
    }
    case kMakeDirectory: return dos::MakeDirectory(a);
    case kLfnMakeDirectory: return dos::LfnMakeDirectory(a);
    case kCreate: {
      int handle = -1;
      // 0x27 keeps the DOS read-only, hidden, system and archive bits.
      const int result = dos::Create(a, detail & 0x27, &handle);
      if (result == dos::kOk) {
        int done = 0;
        (void)dos::Write(handle, "new", 3, &done);
        dos::Close(handle);
      }
      return result;
    }
    case kRename: return dos::Rename(a, b);
    case kLfnRename: return dos::LfnRename(a, b);
    case kDelete: return dos::Delete(a);
    case kRemoveDirectory: return dos::RemoveDirectory(a);
    case kSetAttributes: return dos::SetAttributes(a, detail);
    case kOpenWrite: {
      int handle = -1;
      const int result = dos::Open(a, detail & 1 ? dos::kOpenWrite : dos::kOpenReadWrite, &handle);
      if (result == dos::kOk) {
        int done = 0;
        (void)dos::Write(handle, "x", 1, &done);
        dos::Close(handle);
      }
      return result;
    }
    // Unreachable, since DosPath takes the call byte modulo kCallCount.
    case kCallCount: break;
  }
  return dos::kErrInvalidFunction;
}

}  // namespace

int DosPath(const uint8_t* data, size_t size) {
  if (size < 2 || size > 4096) return 0;
  // Starts true so the first input builds the tree; afterwards the tree is rebuilt only after a
  // call that may have changed it.
  static bool dirty = true;
  static std::string outside;
  if (dirty) {
    BuildDrive();
    dirty = false;
  }
  // Taken once, after the first build; every later call must leave the outside tree exactly as
  // this text records it.
  if (outside.empty()) outside = fuzzsupport::OutsideSnapshot();
  fuzzsupport::MapDrives();

  // With 17 calls, a byte of 20 gives 20 % 17 = 3, kGetAttributes.
  const Call call = static_cast<Call>(data[0] % kCallCount);
  const uint8_t detail = data[1];
  const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Without a line feed, substr(0, npos) takes all of rest as p1 and p2 stays empty.
  const size_t feed = rest.find('\n');
  const std::string p1 = rest.substr(0, feed);
  const std::string p2 = feed == std::string::npos ? std::string() : rest.substr(feed + 1);

  const int result = Run(call, detail, p1, p2);
  // Marked dirty even when the call failed, as a failing call may still have changed something.
  if (call >= kMakeDirectory) {
    dirty = true;
    if (NamesDriveX(p1) || NamesDriveX(p2)) FUZZ_CHECK(result != dos::kOk);
  }
  FUZZ_CHECK(fuzzsupport::OutsideSnapshot() == outside);
  fuzzsupport::MapDrives();  // closes what the call left open
  return 0;
}

}  // namespace fuzzbody

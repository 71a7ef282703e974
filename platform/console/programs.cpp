// Program execution and our own small command interpreter. The program and every file argument
// are resolved through the drives to host paths and handed to execve as single arguments: no
// shell ever sees a file name, so a name such as "$(id).zip" or "a;b.txt" stays a name.
#include "platform/console/programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console/pty_console.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_env.h"
#include "platform/dos/dos_host.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/text_screen.h"
#include "platform/text/code_page.h"

namespace programs {
namespace {

constexpr int kHostPathBytes = 4096;
constexpr const char* kProgramExtensions[] = {".com", ".exe", ".bat"};

// The name part of a DOS path: after the last backslash, slash or drive colon.
const char* LastComponent(const char* path) {
  const char* last = path;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') last = p + 1;
  }
  return last;
}

bool HasWildcards(const char* text) { return std::strpbrk(text, "*?") != nullptr; }

// The host path of an existing regular file named by a DOS path.
bool HostFile(const std::string& dosPath, std::string* host) {
  char buffer[kHostPathBytes];
  if (dos::HostPath(dosPath.c_str(), buffer, sizeof buffer) != dos::kOk) return false;
  struct stat st {};
  if (stat(buffer, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *host = buffer;
  return true;
}

// A word as the host spells it: program text as UTF-8.
std::string HostText(const char* text) { return codepage::ToUtf8(text); }

std::string LowerCase(const std::string& text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// An executable regular file in one of the host's absolute PATH directories. Relative entries
// are passed over: the current directory has been searched through the drives already.
bool InHostSearchPath(const std::string& name, std::string* host) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  for (const char* p = path;;) {
    const char* end = std::strchr(p, ':');
    const std::string directory(p, end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p));
    if (!directory.empty() && directory[0] == '/') {
      const std::string candidate = directory + "/" + name;
      struct stat st {};
      if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          access(candidate.c_str(), X_OK) == 0) {
        *host = candidate;
        return true;
      }
    }
    if (end == nullptr) return false;
    p = end + 1;
  }
}

// A bare word (no drive, no directory) that names no program on the drives is looked for on the
// host's search path, as a DOS command interpreter goes on from the current directory to its
// PATH; so Linux programs run by name. As written, then in lower case, since a DOS user types
// command names in capitals and helper lines may hold them so.
bool OnHostPath(const char* word, std::string* host) {
  if (std::strpbrk(word, "\\/:") != nullptr || std::strcmp(word, ".") == 0 ||
      std::strcmp(word, "..") == 0) {
    return false;
  }
  const std::string name = HostText(word);
  return InHostSearchPath(name, host) || InHostSearchPath(LowerCase(name), host);
}

// As written, then with each program extension when the name has none, then on the host's
// search path (fromHostPath then set).
bool ResolveProgram(const char* dosPath, std::string* host, bool* fromHostPath) {
  *fromHostPath = false;
  if (dosPath == nullptr || dosPath[0] == '\0' || HasWildcards(dosPath)) return false;
  if (HostFile(dosPath, host)) return true;
  if (std::strchr(LastComponent(dosPath), '.') == nullptr) {
    for (const char* extension : kProgramExtensions) {
      if (HostFile(std::string(dosPath) + extension, host)) return true;
    }
  }
  *fromHostPath = OnHostPath(dosPath, host);
  return *fromHostPath;
}

// A file or directory argument as its host path; switches and words as the host spells them.
// An argument that names an existing object is a path whatever it looks like (a file called
// "-rf" reaches the program as an absolute path, never as an option). An absent one is taken
// for a file to be made when it looks like a DOS path (a backslash, or for a DOS program a dot;
// no leading switch character): a Linux program makes a plain name itself, spelt as typed.
std::string HostArgument(const char* arg, bool linuxProgram) {
  if (arg[0] == '\0' || arg[0] == '/' || HasWildcards(arg)) return HostText(arg);
  char buffer[kHostPathBytes];
  if (dos::HostPath(arg, buffer, sizeof buffer) != dos::kOk) return HostText(arg);
  struct stat st {};
  if (lstat(buffer, &st) == 0) return buffer;
  const bool dosPath = std::strchr(arg, '\\') != nullptr ||
                       (!linuxProgram && std::strchr(arg, '.') != nullptr);
  if (arg[0] != '-' && dosPath) return buffer;
  return HostText(arg);
}

// The host directory of the current DOS directory; empty when it cannot be found (the child
// then inherits ours).
std::string CurrentHostDirectory() {
  char dosDir[dos::kMaxPath + 3];
  const int drive = dos::CurrentDisk();
  dosDir[0] = static_cast<char>('A' + drive);
  dosDir[1] = ':';
  dosDir[2] = '\\';
  if (dos::GetCurrentDirectory(0, dosDir + 3, dos::kMaxPath) != dos::kOk) return std::string();
  char host[kHostPathBytes];
  if (dos::HostPath(dosDir, host, sizeof host) != dos::kOk) return std::string();
  return host;
}

// Runs the program with its arguments as HostArgument gives them.
int Start(const std::string& hostProgram, bool linuxProgram, const char* const* args, int count,
          int stdoutFd) {
  ptyconsole::Launch launch;
  launch.program = hostProgram;
  launch.argv.push_back(hostProgram);
  for (int i = 0; i < count; ++i) launch.argv.push_back(HostArgument(args[i] ? args[i] : "", linuxProgram));
  launch.directory = CurrentHostDirectory();
  if (launch.directory.empty()) {
    char here[kHostPathBytes];
    if (getcwd(here, sizeof here) == nullptr) return -1;
    launch.directory = here;
  }
  launch.stdoutFd = stdoutFd;
  launch.environment = dosenv::DriveEnvironment();
  launch.replaces = dosenv::DriveEntry;
  const int code = ptyconsole::Run(launch);
  // The program may have changed anything on the drives: what the file services know of them is
  // read again.
  doshost::OtherProgramRan();
  return code;
}

// Opens the redirection file for the child's standard output. The file is made and opened
// through the DOS layer, so a write-protected drive or an impossible name refuses it as DOS
// would, and the child writes to the very file the layer opened (by its descriptor, not by a
// path that may lead elsewhere by then).
int OpenRedirection(const char* file, bool append) {
  uint8_t attribute = 0;
  const bool exists = dos::GetAttributes(file, &attribute) == dos::kOk;
  if (exists && (attribute & dos::kAttrDirectory)) return -1;
  int handle = -1;
  if (!append || !exists) {
    if (dos::Create(file, 0, &handle) != dos::kOk) return -1;
  } else if ((attribute & dos::kAttrReadOnly) ||
             dos::Open(file, dos::kOpenWrite, &handle) != dos::kOk) {
    return -1;
  }
  const int fd = doshost::HostDescriptor(handle);
  dos::Close(handle);
  if (fd >= 0 && append) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

}  // namespace

int StartAndWait(const char* program, const char* const* args, int count) {
  if (count < 0 || (count > 0 && args == nullptr)) return -1;
  std::string host;
  bool linuxProgram = false;
  if (!ResolveProgram(program, &host, &linuxProgram)) return -1;
  return Start(host, linuxProgram, args, count, -1);
}

int StartAndWaitInto(const char* program, const char* const* args, int count, const char* output) {
  if (count < 0 || (count > 0 && args == nullptr) || output == nullptr) return -1;
  std::string host;
  bool linuxProgram = false;
  if (!ResolveProgram(program, &host, &linuxProgram)) return -1;
  const int fd = OpenRedirection(output, false);
  if (fd < 0) return -1;
  const int result = Start(host, linuxProgram, args, count, fd);
  close(fd);
  return result;
}

bool RunsFromHostPath(const char* program) {
  std::string host;
  bool linuxProgram = false;
  return ResolveProgram(program, &host, &linuxProgram) && linuxProgram;
}

bool OnHostSearchPath(const char* program) {
  std::string host;
  return program != nullptr && program[0] != '\0' && !HasWildcards(program) &&
         OnHostPath(program, &host);
}

int ParseCommandLine(const char* line, CommandLine* out) {
  out->count = 0;
  out->redirect[0] = '\0';
  out->append = false;
  if (line == nullptr) return -1;
  bool redirected = false;
  const char* p = line;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') break;
    char* word;
    const bool redirect = *p == '>';
    if (redirect) {
      if (redirected) return -1;
      redirected = true;
      ++p;
      if (*p == '>') {
        out->append = true;
        ++p;
      }
      while (*p == ' ' || *p == '\t') ++p;
      word = out->redirect;
    } else {
      if (out->count >= kMaxWords) return -1;
      word = out->words[out->count];
    }
    int length = 0;
    bool quoted = false;
    while (*p != '\0') {
      if (*p == '"') {
        quoted = !quoted;
        ++p;
        continue;
      }
      if (!quoted && (*p == ' ' || *p == '\t' || *p == '>')) break;
      if (length + 1 >= kWordBytes) return -1;
      word[length++] = *p++;
    }
    word[length] = '\0';
    if (redirect) {
      if (length == 0) return -1;
    } else {
      ++out->count;
    }
  }
  return out->count > 0 ? 0 : -1;
}

int RunCommandLine(const char* line) {
  static CommandLine parsed;
  if (ParseCommandLine(line, &parsed) != 0) {
    doscon::Write("Syntax error\n");
    return -1;
  }
  std::string host;
  bool linuxProgram = false;
  if (!ResolveProgram(parsed.words[0], &host, &linuxProgram)) {
    doscon::Write("Bad command or file name\n");
    return -1;
  }
  int output = -1;
  if (parsed.redirect[0] != '\0') {
    output = OpenRedirection(parsed.redirect, parsed.append);
    if (output < 0) {
      doscon::Write("File creation error\n");
      return -1;
    }
  }
  const char* args[kMaxWords];
  for (int i = 1; i < parsed.count; ++i) args[i - 1] = parsed.words[i];
  const int result = Start(host, linuxProgram, args, parsed.count - 1, output);
  if (output >= 0) close(output);
  return result;
}

}  // namespace programs

// Command lines as any bytes through the command interpreter's parser: it agrees with a plain
// reading of its rules, never overruns its record, and every word that names something on a
// drive becomes a host path inside that drive (what reaches a program, never a shell).
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/programs.h"
#include "platform/dos/dos.h"

namespace fuzzbody {
namespace {

struct Parsed {
  bool ok = false;
  std::vector<std::string> words;
  std::string redirect;
  bool append = false;
};

// The rules read plainly: blanks and tabs separate words, double quotes group (and are dropped),
// ">" or ">>" takes the next word as the file wherever it stands; refused: an empty line, a ">"
// without a file, two redirections, more than 32 words, a word of 260 characters or more.
Parsed Reference(const std::string& line) {
  Parsed out;
  bool redirected = false;
  size_t p = 0;
  const auto blank = [&](size_t i) { return i < line.size() && (line[i] == ' ' || line[i] == '\t'); };
  for (;;) {
    while (blank(p)) ++p;
    if (p >= line.size()) break;
    const bool redirect = line[p] == '>';
    if (redirect) {
      if (redirected) return Parsed{};
      redirected = true;
      ++p;
      if (p < line.size() && line[p] == '>') {
        out.append = true;
        ++p;
      }
      while (blank(p)) ++p;
    } else if (out.words.size() >= static_cast<size_t>(programs::kMaxWords)) {
      return Parsed{};
    }
    std::string word;
    bool quoted = false;
    for (; p < line.size(); ++p) {
      const char c = line[p];
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (!quoted && (c == ' ' || c == '\t' || c == '>')) break;
      word += c;
      if (word.size() >= static_cast<size_t>(programs::kWordBytes)) return Parsed{};
    }
    if (redirect) {
      if (word.empty()) return Parsed{};
      out.redirect = word;
    } else {
      out.words.push_back(word);
    }
  }
  out.ok = !out.words.empty();
  return out;
}

void CheckHostPath(const char* word) {
  char host[PATH_MAX + 1];
  if (dos::HostPath(word, host, sizeof host) != dos::kOk) {
    FUZZ_CHECK(host[0] == '\0');
    return;
  }
  // Drives of the scratch tree only: Y:, X: (the same directory) and Z: (the program's).
  const std::string text(host);
  const std::string drive = fuzzsupport::DrivePath();
  const std::string program = fuzzsupport::Root() + "/bin";
  const auto inside = [&](const std::string& path, const std::string& root) {
    return path == root || path.compare(0, root.size() + 1, root + "/") == 0;
  };
  FUZZ_CHECK(inside(text, drive) || inside(text, program));
  FUZZ_CHECK(text.find("/../") == std::string::npos);
}

}  // namespace

int CommandLine(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  fuzzsupport::MapDrives();
  // The line ends at the first zero byte, as the C text the program hands over.
  const std::string line(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  static programs::CommandLine parsed;
  std::memset(static_cast<void*>(&parsed), 0x5A, sizeof parsed);  // no zero left to lean on
  const int result = programs::ParseCommandLine(line.c_str(), &parsed);
  const Parsed expected = Reference(line);
  FUZZ_CHECK((result == 0) == expected.ok);
  if (result != 0) return 0;
  FUZZ_CHECK(parsed.count == static_cast<int>(expected.words.size()));
  for (int i = 0; i < parsed.count; ++i) {
    FUZZ_CHECK(strnlen(parsed.words[i], programs::kWordBytes) < programs::kWordBytes);
    FUZZ_CHECK(expected.words[static_cast<size_t>(i)] == parsed.words[i]);
    CheckHostPath(parsed.words[i]);
  }
  FUZZ_CHECK(strnlen(parsed.redirect, programs::kWordBytes) < programs::kWordBytes);
  FUZZ_CHECK(expected.redirect == parsed.redirect);
  FUZZ_CHECK(expected.append == parsed.append || expected.redirect.empty());
  if (parsed.redirect[0] != '\0') CheckHostPath(parsed.redirect);
  return 0;
}

}  // namespace fuzzbody

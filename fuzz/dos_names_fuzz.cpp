// Host names as any bytes (one per line, the first line also a search pattern): the code page 437
// texts, the 8.3 aliases of a directory holding them, wildcard matching and the names made on
// the host for names the program creates.
#include <array>
#include <map>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/bodies.h"
#include "fuzz/fuzz_support.h"
#include "platform/dos_names.h"

namespace fuzzbody {
namespace {

constexpr size_t kMaxNames = 300;

bool PathSpecial(uint8_t c) {
  return c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c) != nullptr;
}

// MatchLong's rule read plainly: '*' any run, '?' any one character, letters compared as DOS
// upper case; "*" and "*.*" match every name, and a trailing ".*" also matches a name without
// a dot.
bool ReferenceMatch(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos &&
      ReferenceMatch(pattern.substr(0, pattern.size() - 2), name)) {
    return true;
  }
  // fits[j]: name[0, i) fits pattern[0, j).
  std::vector<char> fits(pattern.size() + 1, 0);
  fits[0] = 1;
  for (size_t j = 1; j <= pattern.size() && pattern[j - 1] == '*'; ++j) fits[j] = 1;
  for (size_t i = 1; i <= name.size(); ++i) {
    std::vector<char> next(pattern.size() + 1, 0);
    for (size_t j = 1; j <= pattern.size(); ++j) {
      const char p = pattern[j - 1];
      if (p == '*') {
        next[j] = static_cast<char>(next[j - 1] || fits[j]);
      } else if (p == '?' || dosnames::Upper(static_cast<uint8_t>(p)) ==
                                 dosnames::Upper(static_cast<uint8_t>(name[i - 1]))) {
        next[j] = fits[j - 1];
      }
    }
    fits.swap(next);
  }
  return fits[pattern.size()] != 0;
}

void CheckName(const std::string& host, std::string_view pattern) {
  const std::string dos = dosnames::HostToDos(host);
  FUZZ_CHECK(dos.size() <= host.size());
  for (const char ch : dos) FUZZ_CHECK(!PathSpecial(static_cast<uint8_t>(ch)));
  // The DOS text survives the way to the host and back.
  FUZZ_CHECK(dosnames::HostToDos(dosnames::DosToHost(dos)) == dos);

  std::string base, ext;
  dosnames::BasisName(dos, &base, &ext);
  FUZZ_CHECK(!base.empty() && base.size() <= 8 && ext.size() <= 3);
  FUZZ_CHECK(dosnames::IsValidShort(ext.empty() ? base : base + "." + ext));
  for (const int tail : {1, 9, 10, 99999, 999999}) {
    const std::string tailed = dosnames::WithTail(base, ext, tail);
    FUZZ_CHECK(dosnames::IsValidShort(tailed) && tailed.size() <= 12);
  }

  FUZZ_CHECK(dosnames::MatchLong(pattern, dos) == ReferenceMatch(pattern, dos));
  if (!dosnames::HasWildcards(dos)) FUZZ_CHECK(dosnames::MatchLong(dos, dos));
  FUZZ_CHECK(dosnames::MatchLong("*", dos));

  // Names made on the host: never empty, ".", "..", a path or a text with a zero byte.
  std::string made;
  for (const bool shortName : {true, false}) {
    const bool ok = shortName ? dosnames::ShortCreateName(host, &made)
                              : dosnames::LongCreateName(host, &made);
    if (!ok) {
      FUZZ_CHECK(made.empty());
      continue;
    }
    FUZZ_CHECK(!made.empty() && made != "." && made != ".." && made.size() <= 255);
    FUZZ_CHECK(made.find('/') == std::string::npos && made.find('\0') == std::string::npos);
    if (shortName) {
      FUZZ_CHECK(dosnames::IsValidShort(dosnames::Upper(dosnames::HostToDos(made))));
    }
  }
  const std::string_view stripped = dosnames::StripComponent(host);
  FUZZ_CHECK(stripped.size() <= host.size());
}

}  // namespace

int DosNames(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> hosts;
  for (size_t at = 0; at <= text.size() && hosts.size() < kMaxNames;) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    hosts.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const std::string pattern = hosts.front();
  for (const std::string& host : hosts) CheckName(host, pattern);

  // One directory: the distinct non-empty DOS names in the sorted order the caller gives.
  std::set<std::string> distinct;
  for (const std::string& host : hosts) {
    const std::string dos = dosnames::HostToDos(host);
    if (!dos.empty() && dos != "." && dos != "..") distinct.insert(dos);
  }
  const std::vector<std::string> names(distinct.begin(), distinct.end());
  const std::vector<std::string_view> views(names.begin(), names.end());
  std::vector<dosnames::Alias> aliases;
  dosnames::AssignAliases(views, &aliases);
  FUZZ_CHECK(aliases.size() == names.size());
  std::set<std::string> seen;
  std::map<std::string, int> spellings;  // valid 8.3 names by their upper-case form
  for (const std::string& name : names) {
    if (dosnames::IsValidShort(name)) ++spellings[dosnames::Upper(name)];
  }
  std::array<char, 11> form{};
  const bool patternOk = dosnames::ToSearchForm(pattern, &form);
  for (size_t i = 0; i < names.size(); ++i) {
    const char* alias = aliases[i].data();
    const size_t length = strnlen(alias, aliases[i].size());
    FUZZ_CHECK(length > 0 && length < aliases[i].size());
    FUZZ_CHECK(dosnames::IsValidShort(alias) && dosnames::Upper(alias) == alias);
    FUZZ_CHECK(seen.insert(alias).second);
    // A valid 8.3 name keeps its own upper-case form unless another spelling took it first.
    if (dosnames::IsValidShort(names[i]) && std::string(alias) != dosnames::Upper(names[i])) {
      FUZZ_CHECK(spellings[dosnames::Upper(names[i])] >= 2);
    }
    std::array<char, 11> own{};
    FUZZ_CHECK(dosnames::ToSearchForm(alias, &own));
    FUZZ_CHECK(dosnames::MatchShort(own, alias));
    if (patternOk) (void)dosnames::MatchShort(form, alias);
  }
  return 0;
}

}  // namespace fuzzbody
